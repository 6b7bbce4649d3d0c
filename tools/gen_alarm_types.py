#!/usr/bin/env python3
"""Build the alarm type table from its source.

Usage: gen_alarm_types.py --src alarms/alarm_types.tbl --parms Database/parms [--out FILE]
                          [--lists-out HEADER] [--ids-out HEADER]

One line per alarm type 0..246, and beside it alarm_classes.tbl with one line
per class 0..27 and alarm_lists.tbl with the types of each device's alarm
setup list (formats in the sources' headers). Every parameter, dimension
kind, point type and task is named; a name the sources do not define, a
missing or repeated row, or a field out of range ends with a non-zero exit and
a message naming the line, so the build stops. --lists-out writes the lists as
a header (their names are the builders' code names); --ids-out writes the
types' names as the scoped enum alm_type. `--check-many LIST` checks many
sources in one process (tools/gen_many.py).
"""
import argparse
import glob
import os
import re
import sys

import gen_dict
import gen_many

NUM_TYPES = 247
NUM_CLASSES = 28
SPECIAL_KINDS = {"unit": 252, "point": 253, "node": 254, "-": 255}
CHOSEN_LETTERS = "cklhgixusta"
# Columns flags and limit of a type, as alarm_type.h names them.
TYPE_FLAGS = {"d": "ATF_DEVICE", "w": "ATF_WHOLE", "f": "ATF_DEGF", "n": "ATF_NETWORK",
              "p": "ATF_PPM_WHOLE"}
LIMIT_UNITS = ["-", "pct", "pct_dp", "temp", "tempd", "ppm", "hours", "volt", "amp", "kw",
               "kwh", "meter"]
# Columns of a class: the screen heading and the source line.
SCREENS = ["-", "point", "rack", "monitor", "unit", "system", "misc", "leak", "meter"]
SOURCES = ["-", "node", "unit", "zone", "system"]
# The list builder of a class.
LISTS = ["-", "circuit", "suction", "compressors", "condenser", "receiver", "water_loop",
         "water_receiver", "rack", "air_handler", "system", "generic", "rooftop", "ct_unit",
         "crac_unit", "leaks", "zone", "meter"]
# The settings a configured alarm starts with where its line says "-".
STANDARD_START = "50.0 15m"
DELAY_UNITS = "smh"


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
            m = re.match(r"\s*(\w+_TASK_ID)\s*=\s*\d+\s*,", line)
            if m:
                names.add(m.group(1))
    return names


def word(text, where, what, words, prefix, none):
    """The C++ name of one of the words a column takes (prefix + upper case,
    none for "-")."""
    if text not in words:
        fail(where, "%s %r is not one of %s" % (what, text, ", ".join(words)))
    return prefix + (none if text == "-" else text.upper())


def fields(src, nfields):
    """(where, fields) of each line of src; a line with another number of
    fields ends the run naming it."""
    base = os.path.basename(src)
    for n, s in lines(src):
        where = "%s:%d" % (base, n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != nfields:
            fail(where, "expected %d fields, found %d" % (nfields, len(f)))
        yield where, f


def numbered_lines(src, nfields, what, count):
    """(key, where, fields) of each line of src, keyed by its first field (a
    number 0..count-1); a key out of range, repeated or missing ends the run."""
    seen = set()
    for where, f in fields(src, nfields):
        k = number(f[0], where, what, 0, count - 1)
        if k in seen:
            fail(where, "%s %d repeats" % (what, k))
        seen.add(k)
        yield k, where, f
    missing = [k for k in range(count) if k not in seen]
    if missing:
        fail(os.path.basename(src), "%s missing: %s" % (what + ("es" if what.endswith("s") else "s"), missing))


def parse_classes(src, point_types, task_ids, dim_kinds):
    rows = {}
    for k, where, f in numbered_lines(src, 9, "class", NUM_CLASSES):
        if f[1] not in task_ids:
            fail(where, "unknown task %r (slib/task_ids.h)" % f[1])
        if f[4] != "-" and f[4] not in point_types:
            fail(where, "unknown point type %r (Database/parms/bptypes.def)" % f[4])
        rows[k] = dict(sender=f[1], action=number(f[2], where, "action", 1, 8),
                       screen=word(f[3], where, "screen", SCREENS, "ACS_", "NONE"),
                       node=point_types[f[4]] if f[4] != "-" else "AC_NO_NODE",
                       source=word(f[5], where, "source", SOURCES, "ACL_", "POINT"),
                       list=word(f[6], where, "list", LISTS, "ACB_", "NONE"),
                       fixed=fixed_element(f[7], where, dim_kinds),
                       by_point=word(f[8], where, "rows", ["-", "point"], "", "-") == "POINT")
    return rows


def fixed_element(text, where, dim_kinds):
    """The index kind of a class's fixed alarms' element: unit, a dimension
    kind, or none (-)."""
    if text in ("unit", "-"):
        return SPECIAL_KINDS[text]
    if text not in dim_kinds:
        fail(where, "fixed %r is not unit, - or a dimension kind of dims.def" % text)
    return dim_kinds[text]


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


def parse_start(text, where):
    """A new configured alarm's limit (tenths, and whether it is in the type's
    stored units: a trailing u) and its delay (count, unit 0 s, 1 m, 2 h)."""
    m = re.fullmatch(r"(-?\d+)\.(\d)(u?) (\d+)([%s])" % DELAY_UNITS,
                     STANDARD_START if text == "-" else text)
    if not m:
        fail(where, "start settings %r are not a limit with one decimal (u: in stored units) "
             "and a delay in s, m or h, such as '80.0u 15m'" % text)
    limit = int(m.group(1)) * 10 + (-1 if m.group(1).startswith("-") else 1) * int(m.group(2))
    delay = int(m.group(4))
    if not -32768 <= limit <= 32767 or delay > 65535:
        fail(where, "start settings %r out of range" % text)
    return limit, delay, DELAY_UNITS.index(m.group(5)), bool(m.group(3))


def parse(src, parm_names, dim_kinds):
    rows = {}
    seen = {}
    for row, where, f in numbered_lines(src, 18, "row", NUM_TYPES):
        type_name = f.pop(1)
        if type_name != "-":
            if not re.fullmatch(r"[A-Z][A-Z0-9_]*", type_name):
                fail(where, "name %r is not upper case letters, digits and _" % type_name)
            if type_name in seen:
                fail(where, "name %s repeats (row %d)" % (type_name, seen[type_name]))
            seen[type_name] = row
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
        start = parse_start(f[14], where)
        if f[15] != "-" and any(c not in CHOSEN_LETTERS for c in f[15]):
            fail(where, "chosen letters are %s" % CHOSEN_LETTERS)
        rows[row] = dict(
            name=type_name,
            code=number(f[1], where, "code", 0, 65535),
            vkind=number(f[2], where, "value kind", 0, 2),
            klass=number(f[3], where, "class", 0, 27),
            check=number(f[4], where, "check kind", 0, 14),
            group=number(f[5], where, "group", 0, 255),
            kinds=kinds, extra=extra,
            unit=number(f[8], where, "unit kind", 0, 4),
            parms=parms, flags=flags, limit=limit, start=start)
    return rows


def parse_lists(src):
    """The device lists: (name, types) in the file's order."""
    out = []
    for where, f in fields(src, 3):
        if not re.fullmatch(r"[a-z][a-z0-9_]*", f[0]):
            fail(where, "list name %r is not lower case letters, digits and _" % f[0])
        if any(f[0] == name for name, _ in out):
            fail(where, "list %s repeats" % f[0])
        types = []
        for part in ([] if f[1] == "-" else f[1].split(",")):
            lo, _, hi = part.partition("-")
            first = number(lo, where, "type", 0, NUM_TYPES - 1)
            last = number(hi, where, "type", first, NUM_TYPES - 1) if hi else first
            types.extend(range(first, last + 1))
        out.append((f[0], types))
    return out


def emit_lists(lists):
    width = max(1, max(len(t) for _, t in lists))
    out = ["// Generated by tools/gen_alarm_types.py from alarms/alarm_lists.tbl. Do not edit.",
           "// The alarm types of each device alarm setup list, in the list's order.",
           "#pragma once", "#include <cstdint>", "", "enum alarm_list_name : uint8_t {"]
    out += ["  ALS_%s," % name.upper() for name, _ in lists]
    out += ["  NUM_ALARM_LISTS", "};", "", "struct alarm_list {", "  uint8_t n;",
            "  uint8_t types[%d];" % width, "};", "",
            "inline constexpr alarm_list alarm_lists[NUM_ALARM_LISTS] = {"]
    for name, types in lists:
        out.append("    {%d, {%s}},  // %s" % (len(types), ", ".join(map(str, types)), name))
    out.append("};")
    return "\n".join(out) + "\n"


def emit_ids(rows):
    """The types by their names: a scoped enum, so a type is named where it is
    raised or checked and a bare number does not pass for one."""
    out = ["// Generated by tools/gen_alarm_types.py from alarms/alarm_types.tbl. Do not edit.",
           "// The alarm types by name; the value is the type's row (alm_index).",
           "#pragma once", "#include <cstdint>", "", "enum class alm_type : uint16_t {"]
    out += ["  %s = %d," % (rows[r]["name"], r) for r in range(NUM_TYPES) if rows[r]["name"] != "-"]
    out += ["};", "", "// The row of a type, and the type of a row read from a store or a message.",
            "constexpr int Alm_row(alm_type t) { return static_cast<int>(t); }",
            "constexpr alm_type Alm_of_row(int row) { return static_cast<alm_type>(row); }"]
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    gen_dict.write_if_changed(path, text)


def emit(rows, classes):
    out = ["// Generated by tools/gen_alarm_types.py from alarms/alarm_types.tbl and",
           "// alarms/alarm_classes.tbl. Do not edit.",
           '#include "Database/engine/alarm_type.h"', '#include "slib/point_types.h"',
           '#include "Database/pnums.h"', '#include "slib/task_ids.h"', "",
           "const alarm_type alarm_types[NUM_ALARM_TYPES] = {"]
    for r in range(NUM_TYPES):
        x = rows[r]
        p = ["0" if name == "-" else name for name in x["parms"]]
        out.append("    {%d, %d, %d, %d, %d, {%s}, {%s}, %d, %s, %s, %s, %s, %s, {%d, %d, %d, %s}},"
                   "  // %d" % (
                       x["code"], x["vkind"], x["klass"], x["check"], x["group"],
                       ", ".join(map(str, x["kinds"])), ", ".join(map(str, x["extra"])),
                       x["unit"], p[0], p[1], p[2], " | ".join(x["flags"]) or "0", x["limit"],
                       x["start"][0], x["start"][1], x["start"][2], "true" if x["start"][3] else "false",
                       r))
    out.append("};")
    out.append("")
    out.append("const alarm_class alarm_classes[NUM_ALARM_CLASSES] = {")
    for k in range(NUM_CLASSES):
        c = classes[k]
        out.append("    {%s, %d, %s, %s, %s, %s, %d, %s},  // %d" % (
            c["sender"], c["action"], c["screen"], c["node"], c["source"], c["list"], c["fixed"],
            "true" if c["by_point"] else "false", k))
    out.append("};")
    return "\n".join(out) + "\n"


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--parms", required=True)
    ap.add_argument("--out")
    ap.add_argument("--lists-out")
    ap.add_argument("--ids-out")
    a = ap.parse_args(argv)
    dim_kinds = load_dim_kinds(a.parms)
    rows = parse(a.src, load_parm_names(a.parms), dim_kinds)
    point_types = load_point_types(a.parms)
    root = os.path.dirname(os.path.dirname(os.path.abspath(a.src)))
    classes = parse_classes(os.path.join(os.path.dirname(a.src), "alarm_classes.tbl"), point_types,
                            load_task_ids(os.path.join(root, "slib", "task_ids.h")), dim_kinds)
    for r, x in rows.items():
        if x["klass"] not in classes:
            fail(os.path.basename(a.src), "type %d: class %d has no line" % (r, x["klass"]))
    if a.out:
        write_if_changed(a.out, emit(rows, classes))
    if a.ids_out:
        write_if_changed(a.ids_out, emit_ids(rows))
    if a.lists_out:
        lists = parse_lists(os.path.join(os.path.dirname(a.src), "alarm_lists.tbl"))
        write_if_changed(a.lists_out, emit_lists(lists))


if __name__ == "__main__":
    sys.exit(gen_many.run(main))
