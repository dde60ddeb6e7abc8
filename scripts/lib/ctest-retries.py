#!/usr/bin/env python3
"""Reads the log of a `ctest --repeat until-pass:N --output-on-failure` run
and prints every case that failed and then passed on a later run, each with
the first lines of its first failure. Prints nothing when there is none.

    scripts/lib/ctest-retries.py build/ctest-windows.log
"""
import re
import sys

FIRST_LINES = 6
RESULT = re.compile(r"^\s*(?:\d+/\d+ )?Test +#\d+: (\S+) \.*\s*(\*\*\*)?(.+?)\s+[\d.]+ sec\s*$")
START = re.compile(r"^\s*Start +\d+: ")


def retried_cases(lines):
    """(name, first failure's result, its first output lines) in log order."""
    first_failure = {}
    passed_after = []
    current = None  # the failure whose output is being read
    for line in lines:
        result = RESULT.match(line)
        if result:
            name, failed, status = result.group(1), result.group(2), result.group(3)
            current = None
            if failed:
                if name not in first_failure:
                    first_failure[name] = (status, [])
                    current = first_failure[name][1]
            elif status == "Passed" and name in first_failure and name not in passed_after:
                passed_after.append(name)
            continue
        if START.match(line):
            current = None
        elif current is not None and line.strip() and len(current) < FIRST_LINES:
            current.append(line.rstrip())
    return [(name, *first_failure[name]) for name in passed_after]


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} CTEST_LOG")
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        cases = retried_cases(log)
    for name, status, output in cases:
        print(f"{name}: passed only on its retry; its first run: {status}")
        for line in output:
            print(f"    {line}")


if __name__ == "__main__":
    main()
