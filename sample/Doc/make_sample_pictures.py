#!/usr/bin/env python3
# Makes the small pictures of the sample catalogue with ImageMagick's convert: a photo and a
# shape drawing for every product code of ../quarndb/PARTS_MIRVCODE_TBL.ini, the tile
# pictures of the categories, pages and groups, the event icons, the four action buttons,
# the spacer and the "no data" pictures. Run it from anywhere; the files are written below
# this script's folder. Text is ASCII in the IPA Gothic font (fonts-ipafont-gothic); JPEG
# quality is low to keep the files small.
import configparser
import pathlib
import subprocess

here = pathlib.Path(__file__).parent
db = here.parent / "quarndb"


def table(name):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    ini.read_string((db / name).read_bytes().decode("cp932"))
    return ini


FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


def convert(path, *args):
    path = here / path
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["convert", "-font", FONT, *args, "-strip", "-quality", "40", str(path)], check=True)


def label(size, background, fill, text, extra=()):
    return ["-size", size, "xc:" + background, *extra, "-fill", fill, "-pointsize", "11", "-gravity", "south",
            "-annotate", "+0+4", text]


def photo(code, hue):
    # A shaded solid: a rounded block lit from the top left.
    return ["-size", "100x100", "gradient:hsl(%d,60%%,85%%)-hsl(%d,40%%,45%%)" % (hue, hue), "-fill",
            "hsl(%d,35%%,60%%)" % hue, "-stroke", "#333", "-draw", "roundrectangle 18,22 82,70 8,8", "-fill", "#222",
            "-stroke", "none", "-pointsize", "10", "-gravity", "south", "-annotate", "+0+6", code]


def drawing(code):
    # Outline with centre lines and a dimension line.
    return ["-size", "100x100", "xc:white", "-fill", "none", "-stroke", "#1a3c8c", "-draw",
            "rectangle 20,24 80,66", "-draw", "circle 50,45 50,36", "-stroke", "#c33", "-draw", "line 12,45 88,45",
            "-draw", "line 50,16 50,74", "-stroke", "#555", "-draw", "line 20,78 80,78", "-fill", "#1a3c8c",
            "-stroke", "none", "-pointsize", "10", "-gravity", "south", "-annotate", "+0+2", code]


codes = table("PARTS_MIRVCODE_TBL.ini")["MIRVCODE"]
for i, code in enumerate(codes):
    hue = (i * 37) % 360
    convert("photo/%s.jpg" % code, *photo(code, hue))
    convert("draw/%s.jpg" % code, *drawing(code))

# Level-1 categories are known by the first two characters of their code.
keys = list(table("PARTS_INDEX_TBL.ini")["BUNRUI_INDEX"])
for i, key in enumerate(dict.fromkeys([k[:2] for k in keys] + keys)):
    convert("bunrui/%s.jpg" % key, *label("120x120", "hsl(%d,45%%,80%%)" % (i * 53 % 360), "#222", key,
                                          ["-fill", "white", "-draw", "circle 60,52 60,22"]))
pages = table("PARTS_PAGE_TBL.ini")["PAGE_NAME"]
for key, value in pages.items():
    if key.upper() == "CNT":
        continue
    page = value.split(",")[0].strip('"')
    convert("page/%s.jpg" % page, *label("120x120", "#f4f0e0", "#333", "P" + page,
                                         ["-fill", "#c8d8f0", "-draw", "rectangle 14,12 106,88"]))
for group in table("PARTS_GROUP_TBL.ini")["GROUP"]:
    convert("group/%s.jpg" % group, *label("100x100", "#e8f0e8", "#333", group,
                                           ["-fill", "#9c9", "-draw", "roundrectangle 16,14 84,70 6,6"]))

for kind, colour, text in (("1", "#d22", "NEW"), ("2", "#e80", "SALE")):
    convert("img/evt_icon%s.jpg" % kind, "-size", "24x12", "xc:" + colour, "-fill", "white", "-pointsize", "8",
            "-gravity", "center", "-annotate", "+0+0", text)
for name, colour, text in (("btn_catalog", "#36c", "CATALOG"), ("btn_price", "#393", "PRICE"),
                           ("btn_sekkei", "#c63", "DESIGN"), ("btn_favorite", "#c39", "FAVORITE")):
    convert("img/%s.jpg" % name, "-size", "72x18", "xc:" + colour, "-fill", "white", "-pointsize", "10", "-gravity",
            "center", "-annotate", "+0+0", text)
subprocess.run(["convert", "-size", "1x1", "xc:white", str(here / "img/spacer.bmp")], check=True)
convert("no_data.jpg", *label("100x100", "#ddd", "#666", "NO DATA"))
convert("no_data120.jpg", *label("120x120", "#ddd", "#666", "NO DATA"))
