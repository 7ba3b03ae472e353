#!/usr/bin/env python3
# Makes the small one-page PDFs of the sample installation: catalogue pages, price lists,
# option and reference sheets named by the tables in ../quarndb and by the program (catalogue
# page "P" + page, price page "P" + page + "-P"), the guide of the main menu, and the forms
# and manuals of ../pdf that the menus open. Run it from anywhere; the PDFs are written next to
# this script and into ../pdf. Text is ASCII so that no font is embedded.
import pathlib

here = pathlib.Path(__file__).parent

def pdf(lines):
    text = "BT /F1 14 Tf 60 780 Td 18 TL " + " ".join(
        "(%s) '" % l.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") for l in lines) + " ET"
    objs = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = b"%PDF-1.4\n"
    offsets = []
    for i, o in enumerate(objs, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, o.encode("ascii"))
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    return out

pages = {"0101": "Plates and plates with holes", "0102": "L-shaped plates", "0103": "L and T brackets",
         "0201": "Straight shafts", "0202": "Stepped shafts", "0301": "Spacers and collars",
         "0302": "Blocks", "0401": "Spur gears", "0104": "Plates with slots", "0105": "Thick L-shaped plates",
         "0106": "Brackets and stays", "0203": "Shafts with ring grooves", "0204": "Threaded stepped shafts",
         "0303": "Stepped sleeves", "0304": "Blocks with holes", "0403": "Spur gears with hub",
         "0404": "Flanged bearing units", "0405": "Bearings with collar", "0406": "Timing pulleys", "0407": "V pulleys"}
files = {}
for page, title in pages.items():
    files["catalogpdf/C%s.pdf" % page] = ["Sample catalogue page %s" % page, title]
    files["Price/P%s.pdf" % page] = ["Sample price list page %s" % page, title]
for page in ("0101", "0201"):
    files["Price/P%s-P.pdf" % page] = ["Additional price list %s" % page]
for page in ("101", "0101"):
    files["kikaku/%s-O.pdf" % page] = ["Options of catalogue page %s" % page]
for name, title in (("material", "Materials and surface treatments"), ("tolerance", "Dimension tolerances"),
                    ("option", "Additional machining options"), ("tolerance_shaft", "Shaft tolerances")):
    files["kikaku/%s.pdf" % name] = ["Sample reference sheet", title]

# The pages of TB_TYPE_INFO as the program names their files.
for page in ("101", "0102", "103", "201", "202", "301", "302"):
    files["catalogpdf/P%s.pdf" % page] = ["Sample catalogue page %s" % page]
for page in ("101", "102", "103", "201", "202", "301", "302", "401"):
    files["Price/P%s-P.pdf" % page] = ["Sample price list page %s" % page]
files["korvelcp/QuarnMenu.pdf"] = ["Quarn menu guide (sample)"]
forms = {
    "エントリカード（カタログ送付先の登録・変更）.pdf": "Entry card (sample form)",
    "カタログ送付請求カード.pdf": "Catalogue request card (sample form)",
    "コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf": "Communication card, FAX form (sample)",
    "Quarn特注依頼書.pdf": "Special-order request form (sample)",
    "cd_manu.pdf": "Quarn manual (sample)",
    "Quarnクラブ会員登録用紙.pdf": "Quarn club registration form (sample)",
    "Web接続状況別の利用可否.pdf": "What works with which connection (sample)",
    "お客様コードの調べ方.pdf": "How to find your customer code (sample)",
}
for name, title in forms.items():
    files["../pdf/" + name] = [title]

for rel, lines in files.items():
    path = here / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(pdf(lines))
