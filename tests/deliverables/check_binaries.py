#!/usr/bin/env python3
"""Checks what the shared libraries export and what the console programs need.

Usage: check_binaries.py LUMISK WEIGHTCALC KELDCHECK KELDPRINT
Fails (exit 1) naming every symbol or library that does not belong.
"""
import re
import subprocess
import sys


def exported(path):
    out = subprocess.run(["nm", "-D", "--defined-only", "--demangle", path],
                         check=True, capture_output=True, text=True).stdout
    names = {line.split(maxsplit=2)[2] for line in out.splitlines() if len(line.split(maxsplit=2)) == 3}
    return names - {"__bss_start", "_edata", "_end"}


def needed(path):
    out = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def main():
    lumisk, weightcalc, keldcheck, keldprint = sys.argv[1:5]
    faults = []

    allowed = {"AnsiKakakuPDF", "AnsiMitumoriPDF", "Lumisk_SetPresenter", "Lumisk_LastErrorMessage"}
    extra = exported(lumisk) - allowed
    faults += [f"libLumisk.so exports {n}" for n in sorted(extra)]
    faults += [f"libLumisk.so needs {n}" for n in needed(lumisk) if "Widgets" in n]
    missing = allowed - exported(lumisk)
    faults += [f"libLumisk.so lacks {n}" for n in sorted(missing)]

    # The formula library's public header: the C function, the definitions entry point and the
    # error class that crosses the boundary (its members, type information and vtable).
    public = re.compile(r"^(Quarn_WeightCalc|EvaluateWithDefinitions\(.*\)|EWeightCalcError::.*|"
                        r"(typeinfo|typeinfo name|vtable) for EWeightCalcError)$")
    faults += [f"libQuarnWeightCalc.so exports {n}" for n in sorted(exported(weightcalc)) if not public.match(n)]
    faults += [f"libQuarnWeightCalc.so needs {n}" for n in needed(weightcalc)
               if n.startswith("libQt6") and not n.startswith("libQt6Core")]
    if "Quarn_WeightCalc" not in exported(weightcalc):
        faults.append("libQuarnWeightCalc.so lacks Quarn_WeightCalc")

    faults += [f"KeldCheck needs {n}" for n in needed(keldcheck) if n.startswith("libQt")]
    faults += [f"KeldPrint needs {n}" for n in needed(keldprint)
               if n.startswith("libQt6") and not re.match(r"libQt6(Core|Gui)\.", n)]

    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
