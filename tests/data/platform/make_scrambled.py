#!/usr/bin/env python3
# Makes TypeInfoScrambled.ini from TypeInfoPlain.ini: every character of every line XORed
# with the table key 0x1F, lines ending in CR LF, code page 932.
import pathlib
here = pathlib.Path(__file__).parent
plain = (here / "TypeInfoPlain.ini").read_bytes().decode("cp932").split("\r\n")
if plain and plain[-1] == "":
    plain.pop()
out = "".join("".join(chr(ord(c) ^ 0x1F) for c in line) + "\r\n" for line in plain)
(here / "TypeInfoScrambled.ini").write_bytes(out.encode("cp932"))
