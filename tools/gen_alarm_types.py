#!/usr/bin/env python3
"""Build the alarm type table from its source.

Usage: gen_alarm_types.py --src alarms/alarm_types.tbl --parms Database/parms --out FILE

One line per alarm type 0..246, and beside it alarm_classes.tbl with one line
per class 0..27 (formats in the sources' headers). Every parameter, dimension
kind, point type and task is named; a name the sources do not define, a
missing or repeated row, or a field out of range ends with a non-zero exit and
a message naming the line, so the build stops.
"""
import argparse
import glob
import os
import re
import sys

NUM_TYPES = 247
NUM_CLASSES = 28
SPECIAL_KINDS = {"unit": 252, "point": 253, "node": 254, "-": 255}
CHOSEN_LETTERS = "cklhgixusta"
# Columns flags and limit of a type, as alarm_type.h names them.
TYPE_FLAGS = {"d": "ATF_DEVICE", "w": "ATF_WHOLE", "f": "ATF_DEGF"}
LIMIT_UNITS = ["-", "pct", "pct_dp", "temp", "tempd", "ppm", "hours", "volt", "amp", "kw",
               "kwh", "meter"]
# Columns of a class: the screen heading and the source line.
SCREENS = ["-", "point", "rack", "monitor", "unit", "system", "misc", "leak", "meter"]
SOURCES = ["-", "node", "unit", "zone", "system"]


def fail(where, msg):
    sys.stderr.write("%s: error: %s\n" % (where, msg))
    sys.exit(1)


def lines(path):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            s = line.rstrip("\n")
            if s.strip() and not s.lstrip().startswith("#"):
                yield n, s


def load_parm_names(parms):
    names = set()
    for path in glob.glob(os.path.join(parms, "*.tbl")):
        for _, s in lines(path):
            f = s.split("|")
            if len(f) > 1:
                names.add(f[1].strip())
    return names


def load_point_types(parms):
    names = {}
    for _, s in lines(os.path.join(parms, "bptypes.def")):
        f = [x.strip() for x in s.split("|")]
        if len(f) > 1 and f[1].strip("-"):
            names[f[1].upper()] = "PT_" + f[1].upper()
    return names


def load_task_ids(path):
    names = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*constexpr\s+int\s+(\w+_TASK_ID)\s*=", line)
            if m:
                names.add(m.group(1))
    return names


def word(text, where, what, words, prefix, none):
    """The C++ name of one of the words a column takes (prefix + upper case,
    none for "-")."""
    if text not in words:
        fail(where, "%s %r is not one of %s" % (what, text, ", ".join(words)))
    return prefix + (none if text == "-" else text.upper())


def parse_classes(src, point_types, task_ids):
    rows = {}
    base = os.path.basename(src)
    for n, s in lines(src):
        where = "%s:%d" % (base, n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != 6:
            fail(where, "expected 6 fields, found %d" % len(f))
        k = number(f[0], where, "class", 0, NUM_CLASSES - 1)
        if k in rows:
            fail(where, "class %d repeats" % k)
        if f[1] not in task_ids:
            fail(where, "unknown task %r (slib/task_ids.h)" % f[1])
        if f[4] != "-" and f[4] not in point_types:
            fail(where, "unknown point type %r (Database/parms/bptypes.def)" % f[4])
        rows[k] = dict(sender=f[1], action=number(f[2], where, "action", 1, 8),
                       screen=word(f[3], where, "screen", SCREENS, "ACS_", "NONE"),
                       node=point_types[f[4]] if f[4] != "-" else "AC_NO_NODE",
                       source=word(f[5], where, "source", SOURCES, "ACL_", "POINT"))
    missing = [k for k in range(NUM_CLASSES) if k not in rows]
    if missing:
        fail(base, "classes missing: %s" % missing)
    return rows


def load_dim_kinds(parms):
    kinds = {}
    for _, s in lines(os.path.join(parms, "dims.def")):
        f = [x.strip() for x in s.split("|")]
        kinds[f[1]] = int(f[0])
    return kinds


def number(text, where, what, lo, hi):
    try:
        v = int(text, 0)
    except ValueError:
        fail(where, "%s is not a number: %r" % (what, text))
    if not lo <= v <= hi:
        fail(where, "%s %d outside %d..%d" % (what, v, lo, hi))
    return v


def parse(src, parm_names, dim_kinds):
    rows = {}
    base = os.path.basename(src)
    for n, s in lines(src):
        where = "%s:%d" % (base, n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != 16:
            fail(where, "expected 16 fields, found %d" % len(f))
        row = number(f[0], where, "row", 0, NUM_TYPES - 1)
        if row in rows:
            fail(where, "row %d repeats" % row)
        kinds = []
        for k in f[6].split(","):
            if k in SPECIAL_KINDS:
                kinds.append(SPECIAL_KINDS[k])
            elif k in dim_kinds:
                kinds.append(dim_kinds[k])
            else:
                fail(where, "unknown index kind %r" % k)
        if len(kinds) != 3:
            fail(where, "three index kinds expected")
        extra = [number(x, where, "extra byte", 0, 255) for x in f[7].split(",")]
        if len(extra) != 3:
            fail(where, "three extra bytes expected")
        parms = []
        for what, name in (("setting", f[9]), ("status", f[10]), ("action", f[11])):
            if name != "-" and name not in parm_names:
                fail(where, "unknown %s parameter %r" % (what, name))
            parms.append(name)
        if f[12] != "-" and any(c not in TYPE_FLAGS for c in f[12]):
            fail(where, "flags are %s" % "".join(TYPE_FLAGS))
        flags = [TYPE_FLAGS[c] for c in TYPE_FLAGS if c in f[12]]
        limit = word(f[13], where, "limit unit", LIMIT_UNITS, "ALU_", "NONE")
        if f[14] != "-" and any(c not in CHOSEN_LETTERS for c in f[14]):
            fail(where, "chosen letters are %s" % CHOSEN_LETTERS)
        rows[row] = dict(
            code=number(f[1], where, "code", 0, 65535),
            vkind=number(f[2], where, "value kind", 0, 2),
            klass=number(f[3], where, "class", 0, 27),
            check=number(f[4], where, "check kind", 0, 14),
            group=number(f[5], where, "group", 0, 255),
            kinds=kinds, extra=extra,
            unit=number(f[8], where, "unit kind", 0, 4),
            parms=parms, flags=flags, limit=limit)
    missing = [r for r in range(NUM_TYPES) if r not in rows]
    if missing:
        fail(base, "rows missing: %s" % missing)
    return rows


def emit(rows, classes):
    out = ["// Generated by tools/gen_alarm_types.py from alarms/alarm_types.tbl and",
           "// alarms/alarm_classes.tbl. Do not edit.",
           '#include "Database/engine/alarm_type.h"', '#include "Database/engine/point_types.h"',
           '#include "Database/pnums.h"', '#include "slib/task_ids.h"', "",
           "const alarm_type alarm_types[NUM_ALARM_TYPES] = {"]
    for r in range(NUM_TYPES):
        x = rows[r]
        p = ["0" if name == "-" else name for name in x["parms"]]
        out.append("    {%d, %d, %d, %d, %d, {%s}, {%s}, %d, %s, %s, %s, %s, %s},  // %d" % (
            x["code"], x["vkind"], x["klass"], x["check"], x["group"],
            ", ".join(map(str, x["kinds"])), ", ".join(map(str, x["extra"])), x["unit"],
            p[0], p[1], p[2], " | ".join(x["flags"]) or "0", x["limit"], r))
    out.append("};")
    out.append("")
    out.append("const alarm_class alarm_classes[NUM_ALARM_CLASSES] = {")
    for k in range(NUM_CLASSES):
        c = classes[k]
        out.append("    {%s, %d, %s, %s, %s},  // %d" % (
            c["sender"], c["action"], c["screen"], c["node"], c["source"], k))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--parms", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    rows = parse(a.src, load_parm_names(a.parms), load_dim_kinds(a.parms))
    point_types = load_point_types(a.parms)
    root = os.path.dirname(os.path.dirname(os.path.abspath(a.src)))
    classes = parse_classes(os.path.join(os.path.dirname(a.src), "alarm_classes.tbl"), point_types,
                            load_task_ids(os.path.join(root, "slib", "task_ids.h")))
    for r, x in rows.items():
        if x["klass"] not in classes:
            fail(os.path.basename(a.src), "type %d: class %d has no line" % (r, x["klass"]))
    text = emit(rows, classes)
    old = None
    if os.path.exists(a.out):
        with open(a.out, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        os.makedirs(os.path.dirname(a.out), exist_ok=True)
        with open(a.out, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
