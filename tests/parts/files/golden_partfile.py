#!/usr/bin/env python3
"""Independent writer of a part file for the golden test.

Builds the payload of a known record set from the layout tables alone (offset, size and type
of every field), compresses it with zlib, and writes golden.payload (the payload before
compression) and golden.qmf (the whole file) into the folder given as the only argument.
The record set must match goldenRecordSet() in PartFileGoldenTest.cpp.
"""
import struct
import sys
import zlib

# (field, offset, size, type); "wN" is a UTF-16LE array of N units.
PRICE_RANGE = [
    ("NUMMIN", 0, 4, "i32"), ("NUMMAX", 4, 4, "i32"), ("Uri", 8, 4, "i32"),
    ("Sitanka", 12, 4, "i32"), ("Nouki", 16, 4, "i32"), ("NounyuKbn", 20, 2, "wchar"),
    ("Siirecd", 22, 10, "w5"), ("Bikou", 32, 162, "w81"),
]
PROPERTY = [
    ("Title", 0, 102, "w51"), ("Owner", 102, 82, "w41"), ("PrtCount", 184, 1, "u8"),
    ("Memo", 185, 1026, "w513"), ("isOrder", 1211, 1, "bool"),
]
USER_INFO = [
    ("TokuCD", 0, 14, "w7"), ("Company", 14, 162, "w81"), ("Tel1", 176, 34, "w17"),
    ("Fax1", 210, 34, "w17"), ("Chubuka", 244, 162, "w81"), ("ChuName", 406, 162, "w81"),
    ("Noubuka", 568, 162, "w81"), ("NouName", 730, 162, "w81"), ("ChokuCD", 892, 14, "w7"),
    ("ChokuName", 906, 162, "w81"), ("Tel2", 1068, 34, "w17"), ("Fax2", 1102, 34, "w17"),
    ("ChokuAddr", 1136, 162, "w81"), ("Chokubuka", 1298, 162, "w81"),
    ("ChokuName2", 1460, 162, "w81"), ("Hachuday", 1622, 8, "f64"), ("Shukkaday", 1630, 8, "f64"),
    ("MC", 1638, 6, "w3"), ("LoginID", 1644, 102, "w51"), ("PW", 1746, 32, "w16"),
    ("CST_CD", 1778, 4, "i32"),
]
PARTS = [
    ("Sysver", 0, 2, "u16"), ("IDX", 2, 1, "u8"), ("ERNO", 3, 26, "w13"),
    ("MirvCode", 29, 34, "w17"), ("MirvTanCode", 63, 62, "w31"), ("SinaCD", 125, 512, "w256"),
    ("CatalogCD", 637, 826, "w413"), ("SinaNm", 1463, 402, "w201"), ("Page", 1865, 10, "w5"),
    ("UserSinacd", 1875, 150, "w75"), ("UserSinaNm", 2025, 122, "w61"),
    ("Shamei", 2147, 62, "w31"), ("Seizu", 2209, 22, "w11"), ("Sekkei", 2231, 22, "w11"),
    ("Kenzu", 2253, 22, "w11"), ("Suryo", 2275, 2, "u16"), ("Buban", 2277, 12, "w6"),
    ("Mate", 2289, 162, "w81"), ("Netu", 2451, 122, "w61"), ("Face", 2573, 142, "w71"),
    ("ZuBikou", 2715, 402, "w201"), ("BktInfo", 3117, 402, "w201"),
    ("PriceRange", 3519, 1358, "ranges"), ("PriceBikou", 4877, 402, "w201"),
    ("QuarnCD", 5279, 512, "w256"), ("SaveDate", 5791, 26, "w13"), ("Kousinday", 5817, 26, "w13"),
    ("isDelete", 5843, 1, "bool"), ("isOrnix", 5844, 1, "bool"), ("Mode", 5845, 2, "wchar"),
    ("Kind", 5847, 2, "wchar"), ("DrawKind", 5849, 2, "wchar"), ("DataPath", 5851, 512, "w256"),
    ("DataSize", 6363, 4, "i32"), ("InputParts", 6367, 1026, "w513"),
    ("StackPanel", 7393, 1026, "w513"), ("Position", 8419, 4002, "w2001"),
    ("Weight", 12421, 2, "u16"), ("NBK_Flg", 12423, 2, "wchar"),
    ("PriceRange2", 12425, 1358, "ranges"),
]
SIZES = {"range": 194, "property": 1212, "user": 1782, "parts": 13783}


def put(buf, layout, values):
    for name, off, size, kind in layout:
        if name not in values:
            continue
        v = values[name]
        if kind.startswith("w") and kind != "wchar":
            units = int(kind[1:])
            data = v.encode("utf-16-le")
            assert len(data) <= (units - 1) * 2, name
            buf[off:off + len(data)] = data
        elif kind == "wchar":
            buf[off:off + 2] = struct.pack("<H", ord(v))
        elif kind == "ranges":
            for i, rv in v.items():
                r = bytearray(SIZES["range"])
                put(r, PRICE_RANGE, rv)
                start = off + i * SIZES["range"]
                buf[start:start + SIZES["range"]] = r
        else:
            fmt = {"i32": "<i", "u16": "<H", "u8": "<B", "bool": "<B", "f64": "<d"}[kind]
            buf[off:off + size] = struct.pack(fmt, v)


def record(kind, layout, values):
    buf = bytearray(SIZES[kind])
    put(buf, layout, values)
    return bytes(buf)


TITLE = "部品ファイル見本" + "あ" * 42  # 50 characters: full capacity
POSITION = ("位置" * 1000)  # 2000 characters: full capacity
SINACD = "ABC-10-" + "X" * 248  # 255 characters
DRAWING = b"%PDF-\x00\x01\xff"

prop = record("property", PROPERTY, {
    "Title": TITLE, "Owner": "設計課", "PrtCount": 2, "Memo": "メモ\r\n二行目", "isOrder": 1,
})
user = record("user", USER_INFO, {
    "TokuCD": "123456", "Company": "株式会社サンプル", "Tel1": "03-1234-5678",
    "ChokuAddr": "東京都千代田区１－２－３", "Hachuday": 46000.5, "Shukkaday": 46001.25,
    "MC": "A1", "LoginID": "user01", "CST_CD": 987654,
})
part1 = record("parts", PARTS, {
    "Sysver": 1500, "IDX": 1, "ERNO": "ER0000000001", "MirvCode": "ABC", "SinaCD": SINACD,
    "CatalogCD": "XYZ-20-30", "SinaNm": "六角穴付きボルト", "Page": "P12", "Suryo": 65535,
    "Mate": "SS400", "BktInfo": "ブラケット",
    "PriceRange": {0: {"NUMMIN": 1, "NUMMAX": 9, "Uri": 1200, "Sitanka": 800, "Nouki": 5,
                       "NounyuKbn": "1", "Siirecd": "S01", "Bikou": "備考"},
                   6: {"NUMMIN": 100, "Uri": -1}},
    "SaveDate": "261219103000", "Kousinday": "261219103059", "isOrnix": 1, "Mode": "0",
    "Kind": "1", "DrawKind": "3", "DataPath": "/tmp/図面.pdf", "DataSize": len(DRAWING),
    "Position": POSITION, "Weight": 1234, "NBK_Flg": "0",
    "PriceRange2": {0: {"Bikou": "二組目"}},
})
part2 = record("parts", PARTS, {"SinaCD": "J8-QQ", "Mate": "SUS304", "isDelete": 1})

payload = prop + user + part1 + DRAWING + part2
header = "FQMF".encode("utf-16-le") + struct.pack("<H", 200)

out = sys.argv[1]
with open(out + "/golden.payload", "wb") as f:
    f.write(payload)
with open(out + "/golden.qmf", "wb") as f:
    f.write(header + zlib.compress(payload, 9))
