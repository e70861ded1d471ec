#!/usr/bin/env python3
"""The reference's operand notation read into statements (tools/language_doc_forms.py)."""
import os
import sys

sys.dont_write_bytecode = True  # nothing is left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import language_doc_forms as forms  # noqa: E402

CASES = [
    # word, cell, the statements
    ("WINDOW", "*x1*, *y1*, *x2*, *y2* [, `PROP`]", ["WINDOW 1, 2, 3, 4, PROP", "WINDOW 1, 2, 3, 4"]),
    ("SPINDL", "*n* / `OFF` / `SMM` *v*", ["SPINDL 1", "SPINDL OFF", "SPINDL SMM 1"]),
    ("GTABLOUT", "[`MODE` *m*,] *row*, *column*, *s*, ...", ["GTABLOUT MODE 1, 2, 3, \"A\"", "GTABLOUT 1, 2, \"A\""]),
    ("LENOFSET", "`LENOFSET(`*n*`)` / `LENOFSET` *n* `=` *len*", ["VV = LENOFSET(1)", "LENOFSET 1 = 2"]),
    ("MIN$", "`MIN$[\"FIELD\"]`", ['VV$ = MIN$["FIELD"]']),
    ("FROMBASE", "*P*, *P*, *var*", ["FROMBASE P1, P2, VV"]),
    ("GRCOL", "*n* (0 off, 1 on)", ["GRCOL 1"]),
    ("GETINFO", "*var*, *var$* `= FONT`", ["GETINFO VV, VV$ = FONT"]),
    # Each alternative inside brackets carries its own comma.
    ("MILL", "[`RGT`,] [`M` *m*, / `R` *r*,] *K*", ["MILL RGT, M 1, K1", "MILL RGT, R 1, K1", "MILL K1"]),
]


def main():
    faults = []
    for word, cell, want in CASES:
        got = forms.forms(word, cell)
        if got != want:
            faults.append(f"{word} | {cell}: {got} instead of {want}")
    # In a row of two words, the function form of one is not the other's.
    got = forms.forms("SUM", "`SUM[\"F\"]` / `AVG[\"F\"]`", ["SUM", "AVG"])
    if got != ['VV = SUM["F"]']:
        faults.append(f"SUM, AVG: {got}")
    for cell in ("elements, ...", "*n* [`A` *a*", "*n*] x"):
        try:
            forms.forms("DRAW", cell)
            faults.append(f"{cell!r} was read as a form")
        except forms.FormFault:
            pass
    rows = forms.table_rows([(1, "| word | operands | what |"), (2, "|---|---|---|"),
                             (3, "| `CC` | *n* | a |"), (4, "| | *n* `= CC` *m* | b |"), (5, "text")])
    if rows != [(3, ["CC"], "*n*"), (4, ["CC"], "*n* `= CC` *m*")]:
        faults.append(f"table rows: {rows}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
