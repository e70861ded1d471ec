#!/usr/bin/env python3
"""Fails when a test of a test program runs without the environment every test expects
(QT_QPA_PLATFORM=offscreen and KV_TEST=1).

Usage: check_test_environment.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

EXPECTED = ("QT_QPA_PLATFORM=offscreen", "KV_TEST=1")


def main(ctest, build_dir):
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, check=True,
                             capture_output=True, text=True).stdout
    faults = []
    found = 0
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        # Tests found in a test program by listing it carry the skip expression.
        if "SKIP_REGULAR_EXPRESSION" not in properties:
            continue
        found += 1
        missing = [item for item in EXPECTED if item not in properties.get("ENVIRONMENT", [])]
        if missing:
            faults.append(f"{test['name']}: runs without {', '.join(missing)}")
    for fault in faults[:20]:
        print(fault)
    print(f"test environment: {len(faults)} of {found} test(s) without it")
    return 1 if faults or not found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
