#!/usr/bin/env python3
"""The reference check finds what an example must print (tools/check_language_doc.py)."""
import os
import sys

sys.dont_write_bytecode = True  # nothing is left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_language_doc as check  # noqa: E402

PAGE = """Text.

```kavro
PRINT 1
END
```

It prints:

```text
1
```
""".split("\n")


def main():
    blocks = check.fenced_blocks(PAGE)
    faults = []
    if [b[1] for b in blocks] != ["kavro", "text"]:
        faults.append(f"blocks {[b[1] for b in blocks]}")
    # A blank line stands between "It prints:" and its block, as everywhere in the reference.
    elif blocks[1][3] != "It prints:" or blocks[1][2] != ["1"]:
        faults.append(f"the output block is told by {blocks[1][3]!r}, holding {blocks[1][2]}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
