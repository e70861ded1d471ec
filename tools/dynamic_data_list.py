#!/usr/bin/env python3
"""Writes the dynamic list of a shared library linked with -Bsymbolic: its variables of vague linkage.

    dynamic_data_list.py OUT.list OBJECT...

-Bsymbolic binds every reference inside the library to its own definition, so the loader looks
none of them up as the library loads. Functions, vtables, type information and the variables
the library alone defines may be bound so: a second copy of a vtable or of type information is
harmless, as type information is compared by name, and no program copies a variable into itself
(the programs are linked with -z nocopyreloc). A variable of vague linkage is not: a static
member of a class template, an inline variable or a static variable of an inline function may
be defined by a program or another library too, and every one of them must use one copy. The
list names those, which stay preemptible; the linker binds all the rest inside the library.
"""
import subprocess
import sys

DATA_TYPES = {"OBJECT", "TLS", "COMMON"}
# The bindings of vague linkage: each object that uses such a variable defines it.
VAGUE = {"WEAK", "UNIQUE"}
# Vtables, construction vtables (VTT), type information and type names.
BOUND_INSIDE = ("_ZTV", "_ZTT", "_ZTI", "_ZTS")


def data_symbols(objects):
    """The variables of vague linkage the objects define that other objects may see."""
    text = subprocess.run(["readelf", "-sW"] + objects, check=True, capture_output=True,
                          text=True).stdout
    names = set()
    for line in text.splitlines():
        # "Num: Value Size Type Bind Vis Ndx Name"
        fields = line.split()
        if len(fields) != 8 or not fields[0].endswith(":"):
            continue
        kind, bind, visibility, section, name = fields[3], fields[4], fields[5], fields[6], fields[7]
        if kind not in DATA_TYPES or bind not in VAGUE or visibility in ("HIDDEN", "INTERNAL"):
            continue
        if section == "UND" or name.startswith(BOUND_INSIDE) or name.startswith("DW.ref."):
            continue  # DW.ref.*: the personality routine's reference, one in each object
        names.add(name)
    return sorted(names)


def main(out, objects):
    with open(out, "w") as f:
        f.write("{\n" + "".join(f'  "{name}";\n' for name in data_symbols(objects)) + "};\n")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__.splitlines()[2].strip())
    main(sys.argv[1], sys.argv[2:])
