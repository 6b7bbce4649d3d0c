#!/usr/bin/env python3
"""Compile the analog value-type translation tables of older databases.

Usage: gen_vtype_tables.py --src Database/vtype_tables.tbl --out build/gen/Database/vtype_tables.cpp

Each table line is "lo..hi: v0 v1 ... v63" (a backslash at the end of a line
continues it). Writes vtype_tables[n] = {lo, hi, {64 entries}} and
vtype_table_count. A fault in the source ends with a non-zero exit naming the
line.
"""
import argparse
import os
import sys

ENTRIES = 64


def parse(path):
    tables = []
    logical, first = "", 0
    with open(path) as f:
        for no, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not logical:
                first = no
            if line.endswith("\\"):
                logical += line[:-1] + " "
                continue
            logical += line
            if logical.strip():
                tables.append((first, logical))
            logical = ""
    out = []
    for no, text in tables:
        where = "%s:%d" % (path, no)
        head, sep, body = text.partition(":")
        lo, dots, hi = head.strip().partition("..")
        try:
            lo, hi = int(lo), int(hi)
            vals = [int(v) for v in body.split()]
        except ValueError:
            sys.exit("%s: bad number" % where)
        if not sep or not dots or lo > hi:
            sys.exit("%s: expected 'lo..hi: values'" % where)
        if len(vals) != ENTRIES:
            sys.exit("%s: %d entries, not %d" % (where, len(vals), ENTRIES))
        if any(not 0 <= v <= 255 for v in vals):
            sys.exit("%s: an entry outside 0..255" % where)
        out.append((lo, hi, vals))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    tables = parse(a.src)
    o = ["// Generated from Database/vtype_tables.tbl by tools/gen_vtype_tables.py.\n",
         '#include "Database/image/vtype_tables.h"\n\n',
         "const vtype_table vtype_tables[] = {\n"]
    for lo, hi, vals in tables:
        o.append("    {%d, %d, {%s}},\n" % (lo, hi, ", ".join(str(v) for v in vals)))
    o.append("};\nconst int vtype_table_count = %d;\n" % len(tables))
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    text = "".join(o)
    if not os.path.exists(a.out) or open(a.out).read() != text:
        with open(a.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
