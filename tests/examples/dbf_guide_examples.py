#!/usr/bin/python3
"""Runs the function examples of docs/dbf.md through `velk dbf eval` and checks that each
prints the result the guide shows, so the guide cannot drift from the engine.

Usage: dbf_guide_examples.py VELK GUIDE WORKDIR

The examples follow a line `<!-- expression examples: people.dbf record 1 -->`; each row is
| function | gives | example | result |, the example and result as code spans (a row without
an example is not run). people.dbf is the guide's own example file, made here from its CSV.
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

PEOPLE_CSV = """NAME,CITY,BORN,BALANCE,ACTIVE,NOTES
Anna Berg,Oslo,19800314,1250.50,T,Prefers email
Ben Carter,Leeds,19751102,-40.00,F,
Cara Diaz,Lima,19900721,310.25,T,
"""
FIELDS = ["NAME:C:20", "CITY:C:15", "BORN:D", "BALANCE:N:10:2", "ACTIVE:L", "NOTES:M"]
MARKER = re.compile(r"^<!-- expression examples: people\.dbf record 1 -->\s*$")
SPAN = re.compile(r"`([^`]*)`")


def cells(row):
    """The cells of a table row; a | inside a code span belongs to the cell."""
    parts, cell, in_code = [], "", False
    for c in row.strip()[1:]:
        if c == "`":
            in_code = not in_code
        if c == "|" and not in_code:
            parts.append(cell)
            cell = ""
        else:
            cell += c
    return parts


def examples(guide):
    rows, in_table, seen_marker = [], False, False
    for number, line in enumerate(guide.read_text(encoding="utf-8").splitlines(), 1):
        if MARKER.match(line):
            seen_marker, in_table, header = True, False, 0
            continue
        if not seen_marker:
            continue
        if not line.startswith("|"):
            if in_table:
                seen_marker = False
            continue
        in_table = True
        header += 1
        if header <= 2:
            continue
        row = cells(line)
        example = SPAN.findall(row[2]) if len(row) >= 4 else None
        result = SPAN.findall(row[3]) if len(row) >= 4 else None
        if example is None or len(example) > 1 or len(result) != len(example):
            rows.append((number, line, None, None))
        elif example:
            rows.append((number, line, example[0], result[0]))
    return rows


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    velk, guide, work = argv[1], Path(argv[2]), Path(argv[3])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    (work / "people.csv").write_text(PEOPLE_CSV, encoding="utf-8")
    dbf = str(work / "people.dbf")
    create = [velk, "dbf", "create", dbf] + [arg for f in FIELDS for arg in ("--field", f)]
    subprocess.run(create, check=True, capture_output=True)
    subprocess.run([velk, "dbf", "import", dbf, str(work / "people.csv")], check=True, capture_output=True)

    rows = examples(guide)
    if len(rows) < 10:
        print(f"{guide}: found {len(rows)} examples; the table or its marker is missing")
        return 1
    failures = 0
    for number, line, expression, expected in rows:
        if expression is None:
            print(f"{guide}:{number}: a row needs one example and one result: {line}")
            failures += 1
            continue
        run = subprocess.run([velk, "dbf", "eval", dbf, expression, "--record", "1"],
                             capture_output=True, text=True, timeout=10)
        got = (run.stdout + run.stderr).rstrip("\n")
        if got != expected:
            print(f"{guide}:{number}: {expression}\n  guide: {expected}\n  velk:  {got}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
