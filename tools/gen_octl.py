#!/usr/bin/env python3
"""Build the field-node tables from their text source.

Usage: gen_octl.py --src devices --parms Database/parms --out build/gen/devices [--check]
       gen_octl.py --check-many LIST   (tools/gen_many.py)

Reads devices/octl_types.tbl (the 17 node types, each naming the function
code of its messages as slib/func_codes.h names it), devices/octl_points.tbl (one
row per point) and devices/octl_init.tbl (initialisation lists, the SV
settings list and the second lists), checks them against the parameter
dictionary source and writes octl_tables.cpp. Any fault ends with a non-zero
exit and a message naming the file and line, so the build stops before wrong
tables are linked. The checks that tie the point tables to the dictionary:
- an id whose parameter is `-` must have no dictionary row at first pnum + id;
- a plain id (no explicit mark) must have a row at first pnum + id of its name;
- an explicit parameter must exist;
- the SV settings parameters (9500..9536) must stay undefined.
"""
import argparse
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_dict  # noqa: E402
import gen_many  # noqa: E402

NUM_TYPES = 17
ROW_WIDTH = 8
KINDS = {"u8": 0, "u16": 1, "float": 2, "s16": 3, "s32": 4, "text": 5, "record": 6}
SOLVO_LO, SOLVO_HI = 9500, 9536
# The function codes the node types name, beside the router.
FUNC_CODES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "slib", "func_codes.h")


class SourceError(Exception):
    pass


def fail(where, msg):
    raise SourceError("%s: %s" % (where, msg))


def rows_of(path, ncols=None):
    name = os.path.basename(path)
    for n, s in gen_dict.read_lines(path):
        f = [x.strip() for x in s.split("|")]
        where = "%s:%d" % (name, n)
        if ncols is not None and len(f) != ncols:
            fail(where, "expected %d fields, found %d" % (ncols, len(f)))
        yield where, f


def num(text, where, what):
    try:
        return int(text, 0)
    except ValueError:
        fail(where, "%s '%s' is not an integer" % (what, text))


def load_dictionary(parms):
    dims = gen_dict.load_dims(os.path.join(parms, "dims.def"))
    dims_by_name = {d[0]: i for i, d in enumerate(dims)}
    by_num, by_name = {}, {}
    for path in sorted(glob.glob(os.path.join(parms, "*.tbl"))):
        for n, s in gen_dict.read_lines(path):
            r = gen_dict.parse_row(s, "%s:%d" % (os.path.basename(path), n), dims_by_name)
            by_num[r["pnum"]] = r
            by_name[r["name"]] = r
    return by_num, by_name


def pnum_of(name, by_name, where, what):
    if name == "-":
        return 0
    if name not in by_name:
        fail(where, "%s %s is not in the dictionary" % (what, name))
    return by_name[name]["pnum"]


def load_func_codes(path):
    """The function codes' names of slib/func_codes.h (FC_ZMX, FC_RT ...)."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        fail(path, "cannot read the function codes (%s)" % e.strerror)
    return set(re.findall(r"^\s*(FC_\w+)\s*=", text, re.M))


def load_types(path, by_name, fcodes):
    types = []
    for where, f in rows_of(path, 13):
        no, code, name, fc, first, last, addr, stamp, count, steps, points, init, second = f
        if fc != "-" and fc not in fcodes:
            fail(where, "function code '%s' is no FC_ name of slib/func_codes.h" % fc)
        if num(no, where, "type number") != len(types):
            fail(where, "types must be numbered 0..%d in order" % (NUM_TYPES - 1))
        if not 1 <= len(code) <= 3:
            fail(where, "type code '%s' must have 1..3 characters" % code)
        t = {
            "where": where, "code": code, "name": name,
            "fc": "FC_NONE" if fc == "-" else fc,
            "first": 0 if first == "-" else num(first, where, "first pnum"),
            "last": 0 if last == "-" else num(last, where, "last pnum"),
            "addr": pnum_of(addr, by_name, where, "address parameter"),
            "stamp": pnum_of(stamp, by_name, where, "timestamp parameter"),
            "count": num(count, where, "point count"),
            "steps": num(steps, where, "step count"),
            "points": None if points == "-" else points,
            "init": None if init == "-" else init,
            "second": None,
        }
        if second != "-":
            parts = second.split()
            if len(parts) != 2:
                fail(where, "second list is 'LIST COUNT'")
            t["second"] = (parts[0], num(parts[1], where, "second count"))
        types.append(t)
    if len(types) != NUM_TYPES:
        fail(path, "%d types, expected %d" % (len(types), NUM_TYPES))
    return types


def load_points(path, types, by_num, by_name):
    first_of = {t["code"]: t for t in types}
    tables = {}
    for where, f in rows_of(path, 7):
        code, pid, pname, expl, kind, scale, index = f
        if code not in first_of:
            fail(where, "unknown node type %s" % code)
        t = first_of[code]
        pid = num(pid, where, "id")
        rows = tables.setdefault(code, [])
        if pid != len(rows):
            fail(where, "ids of %s must run 0.. without gaps (expected %d)" % (code, len(rows)))
        if kind not in KINDS:
            fail(where, "unknown kind '%s' (%s)" % (kind, " ".join(KINDS)))
        if expl not in ("*", "-"):
            fail(where, "explicit mark is * or -")
        scale = num(scale, where, "scale")
        index = num(index, where, "parameter index")
        if not 1 <= scale <= 0xFFFF or not 0 <= index <= 255:
            fail(where, "scale 1..65535 and index 0..255")
        work = t["first"] + pid if t["first"] else 0
        pnum = 0
        if pname == "-":
            if expl == "*":
                fail(where, "an explicit point needs a parameter")
            if work and work in by_num:
                fail(where, "id %d of %s is marked -, but %d is defined (%s, %s)" % (
                    pid, code, work, by_num[work]["name"], by_num[work]["where"]))
        elif expl == "*":
            pnum = pnum_of(pname, by_name, where, "explicit parameter")
        else:
            if not work:
                fail(where, "type %s has no work parameters: name the parameter explicitly" % code)
            if work not in by_num:
                fail(where, "id %d of %s: work parameter %d (%s) is not defined" % (
                    pid, code, work, pname))
            if by_num[work]["name"] != pname:
                fail(where, "id %d of %s: parameter %d is %s, not %s" % (
                    pid, code, work, by_num[work]["name"], pname))
        rows.append({"pnum": pnum, "id": pid, "scale": scale, "kind": KINDS[kind], "index": index,
                     "name": pname, "work": work})
    for t in types:
        if t["points"]:
            rows = tables.get(t["points"])
            if rows is None:
                fail(t["where"], "no point rows for %s" % t["points"])
            if len(rows) != t["count"]:
                fail(t["where"], "%s has %d points, the type says %d" % (
                    t["points"], len(rows), t["count"]))
    return tables


def load_lists(path, by_num, by_name):
    inits, solvo, seconds = {}, [], {}
    for where, f in rows_of(path):
        if f[0] == "init" and len(f) == 4:
            rows = inits.setdefault(f[1], {})
            r = num(f[2], where, "row")
            ids = [num(x, where, "id") for x in f[3].split()]
            if r in rows:
                fail(where, "row %d of %s given twice" % (r, f[1]))
            if not 1 <= len(ids) <= ROW_WIDTH or any(not 0 <= i < 0xFFFF for i in ids):
                fail(where, "a row holds 1..%d ids" % ROW_WIDTH)
            rows[r] = ids
        elif f[0] == "solvo" and len(f) == 3:
            p = num(f[1], where, "pnum")
            if SOLVO_LO <= p <= SOLVO_HI and p in by_num:
                fail(where, "%d is defined (%s), but the SV settings parameters must stay "
                     "undefined" % (p, by_num[p]["name"]))
            solvo.append((p, num(f[2], where, "id")))
        elif f[0] == "second" and len(f) == 4:
            seconds.setdefault(f[1], []).append(
                (pnum_of(f[2], by_name, where, "parameter"), num(f[3], where, "index")))
        else:
            fail(where, "expected init|list|row|ids, solvo|pnum|id or second|list|parameter|index")
    for p in range(SOLVO_LO, SOLVO_HI + 1):
        if p in by_num:
            fail(by_num[p]["where"], "%d must stay undefined (SV settings)" % p)
    return inits, solvo, seconds


def ident(code):
    return code.lower()


def emit(types, tables, inits, solvo, seconds):
    o = ["// Generated by tools/gen_octl.py from devices/octl_*.tbl. Do not edit.\n",
         '#include "devices/octl_types.h"\n\n']
    for code, rows in tables.items():
        o.append("const octl_point octl_%s_points[%d] = {\n" % (ident(code), len(rows)))
        for r in rows:
            o.append("    {%d, %d, %d, %d, %d},  // %s\n" % (
                r["pnum"], r["id"], r["scale"], r["kind"], r["index"], r["name"]))
        o.append("};\n\n")
    # Each type's own list, writable; variants are constant rows.
    for t in types:
        if not t["init"]:
            continue
        rows = inits.get(t["init"])
        if rows is None:
            fail(t["where"], "no init rows for %s" % t["init"])
        n = max(max(rows) + 1, t["steps"])
        o.append("const octl_init_row octl_%s_init[%d] = {\n" % (ident(t["init"]), n))
        for r in range(n):
            ids = rows.get(r, [])
            # The ZMX rows 0 and 7 are chosen at every start of its sequence;
            # until then they hold the first family's rows.
            if t["init"] == "ZMX" and r == 0:
                ids = inits["ZMX_A"][0]
            if t["init"] == "ZMX" and r == n - 1 and r not in rows:
                ids = rows.get(r - 1, [])
            o.append("    {%s},\n" % ", ".join(map(str, ids + [0xFFFF] * (ROW_WIDTH - len(ids)))))
        o.append("};\n\n")
    for name in sorted(inits):
        if "_" not in name:
            continue
        (r, ids), = inits[name].items()
        o.append("const octl_init_row octl_%s_row = {%s};\n" % (
            ident(name), ", ".join(map(str, ids + [0xFFFF] * (ROW_WIDTH - len(ids))))))
    o.append("\n")
    for name, entries in seconds.items():
        o.append("const octl_second octl_%s_second[%d] = {\n" % (ident(name), len(entries)))
        for p, i in entries:
            o.append("    {%d, %d},\n" % (p, i))
        o.append("};\n\n")
    o.append("const octl_solvo_parm solvo_parms[%d] = {\n" % len(solvo))
    for p, i in solvo:
        o.append("    {%d, %d},\n" % (p, i))
    o.append("};\n\n")
    o.append("const octl_type_def octl_type_rec[NUM_NODE_TYPES] = {\n")
    for n, t in enumerate(types):
        sec, scount = "nullptr", 0
        if t["second"]:
            lname, scount = t["second"]
            if lname not in seconds:
                fail(t["where"], "no second list %s" % lname)
            if scount > len(seconds[lname]):
                fail(t["where"], "second count %d is longer than list %s (%d)" % (
                    scount, lname, len(seconds[lname])))
            sec = "octl_%s_second" % ident(lname)
        pts = "octl_%s_points" % ident(t["points"]) if t["points"] else "nullptr"
        ini = "octl_%s_init" % ident(t["init"]) if t["init"] else "nullptr"
        o.append('    {0, %s, %s, %d, %d, %s, %d, %d, %d, %d, %s, %d, "%s", "%s"},  // %d\n' % (
            pts, ini, t["count"], t["steps"], t["fc"], t["first"], t["last"], t["addr"],
            t["stamp"], sec, scount, t["code"], t["name"], n))
    o.append("};\n")
    return "".join(o)


def generate(src, parms, out, check_only):
    by_num, by_name = load_dictionary(parms)
    fcodes = load_func_codes(FUNC_CODES)
    types = load_types(os.path.join(src, "octl_types.tbl"), by_name, fcodes)
    tables = load_points(os.path.join(src, "octl_points.tbl"), types, by_num, by_name)
    inits, solvo, seconds = load_lists(os.path.join(src, "octl_init.tbl"), by_num, by_name)
    text = emit(types, tables, inits, solvo, seconds)
    if check_only:
        print("gen_octl: %d types, %d points, %d init lists" % (
            len(types), sum(len(r) for r in tables.values()), len(inits)))
        return
    os.makedirs(out, exist_ok=True)
    gen_dict.write_if_changed(os.path.join(out, "octl_tables.cpp"), text)


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--parms", required=True)
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true", help="check the source only")
    a = ap.parse_args(argv)
    if not a.check and not a.out:
        ap.error("--out is required unless --check")
    try:
        generate(a.src, a.parms, a.out, a.check)
    except (SourceError, gen_dict.SourceError, OSError) as e:
        print("gen_octl: error: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(gen_many.run(main))
