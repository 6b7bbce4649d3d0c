#!/usr/bin/env python3
"""Build the parameter dictionary tables from the definition source.

Usage: gen_dict.py --src Database/parms --out build/gen/Database
                   [--types-out build/gen/slib/point_types.h] [--check]
       gen_dict.py --check-many LIST   (tools/gen_many.py)

Reads Database/parms/*.tbl (one parameter per line), dims.def (dimension
kinds), bptypes.def (board/point types), stated.lst (numbers that must be
present with their names), access.def (the levels that may change each
parameter over the PC link), units.def and plain-units.lst (the parameters
that are temperatures or pressures, whose value kinds must convert them for
display) and records.def (the fields of the record parameters). Writes dict_tables.cpp, pnums.h, dimkinds.h, vkind_ids.h,
engine/dim_sizes.h and engine/struct_defs.cpp, and the point types where
--types-out says (slib/point_types.h: the kernel's node messages take them
too, so they sit below the dictionary; out/point_types.h without it). Any
fault in the source ends with a non-zero exit and a message naming the file
and line, so the build stops before bad tables are linked.
The column format is described in Database/parms/README.md.
"""
import argparse
import fnmatch
import glob
import os
import re
import sys

import gen_many

PNUM_LO, PNUM_HI = 1000, 9899

# Value kinds, in dictionary order (the value-kind table is indexed by these).
VKINDS = [
    "BYTE", "BPCT", "BOOL", "BPIDX", "BLIST", "BLISTS", "b_6", "b_7", "b_8", "b_9",
    "WORD", "WDURAT", "WTIME", "WNMP", "w_14",
    "FLOAT2", "F2PCT", "F2PSI", "F2DEGF", "F2DEGFD", "F2PPM", "F2VOLT", "F2AMP", "F2KW",
    "F2KWH", "F2HZ", "F2GPM", "F2FPS", "F2PH", "f2_29",
    "FLOAT4", "F4KW", "f4_32", "f4_33", "f4_34",
    "SWORD", "SWPCT", "SWTIME", "sw_38", "sw_39",
    "INT", "IKWH", "i_42", "i_43", "i_44",
    "STRING", "NAME", "i_47", "i_48", "i_49",
    "ARRAY",
]
VKIND_GROUP = ([0] * 10 + [1] * 5 + [2] * 20 + [3] * 5 + [4] * 5 + [5] * 5 + [6])

DTYPES = {"u8": 0, "u16": 1, "tenths": 2, "s16": 3, "s32": 4, "string": 5, "struct": 6}
DEFAULT_ESIZE = {"u8": 1, "u16": 2, "tenths": 2, "s16": 2, "s32": 4}
RANGE = {
    "u8": (0, 255), "u16": (0, 65535), "s16": (-32768, 32767), "s32": (-2**31, 2**31 - 1),
}
FLAGS_A = {"R": 0x01, "V": 0x02, "H": 0x04, "C": 0x08, "P": 0x10, "L": 0x20, "I": 0x40, "B": 0x80}
# In the flags A column, S marks a secret (the column parm_def::secret, no bit
# of flags A): its values are never shown. G marks a guarded parameter
# (secret 2): over the link only a level-0 reader gets its values.
SECRET_LETTER = "S"
GUARDED_LETTER = "G"
FLAGS_B = {"e": 0x01, "f": 0x02, "l": 0x04, "s": 0x08, "m": 0x10, "a": 0x20, "w": 0x40, "t": 0x80}
IMODES = {"-": 0xFF, "plain": 0xFF, "map": 0, "bpidx": 1, "bp": 2}
PCLASSES = {"-": 0xFF, "A": 0, "D": 1, "N": 2}
CHOSEN_LETTERS = "ntedrvfkiphx"   # see Database/parms/README.md
# Write-level classes of access.def: the user levels (bit k = level k) that
# may change a parameter over the PC link.
WRITE_CLASSES = {
    "RS": 0x0F, "RC": 0x07,  # refrigeration settings, configuration
    "HS": 0x33, "HC": 0x13,  # HVAC settings, configuration
    "OS": 0x3F, "OC": 0x17,  # other settings, configuration
    "SU": 0x03,              # supervisor screens
    "L0": 0x01,              # the unit's security
}
NCOLS = 20
PT_NONE_ROW = 0xFF   # the ptype of a row of no type (point_type::PT_NONE)
MAX_TEXT_ESIZE = 64   # put_ctx::old holds one whole text or record element
# Parameter names that are also names of program objects; their constant in
# pnums.h gets the suffix _pnum (parm_count is also the dictionary's row count;
# octl_type_rec is also the table of the field-node types; hist_archead is
# also the archive head table; evap_list is also the screens' evaporator rows).
CLASHING_NAMES = {"parm_count", "octl_type_rec", "hist_archead", "evap_list"}
NAME_RE = re.compile(r"^[a-z][a-z0-9]*_[A-Za-z0-9_]+$|^[a-z][a-z0-9_]*$")
CIDENT_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class SourceError(Exception):
    pass


def fail(where, msg):
    raise SourceError("%s: %s" % (where, msg))


def parse_int(text, where, what):
    try:
        return int(text, 0)
    except ValueError:
        fail(where, "%s '%s' is not an integer" % (what, text))


def parse_tenths(text, where, what):
    """Engineering value -> tenths, rounded half away from zero."""
    t = text.strip()
    m = re.fullmatch(r"([+-]?)(\d+)(?:\.(\d*))?", t)
    if not m:
        if re.fullmatch(r"[+-]?0x[0-9A-Fa-f]+", t):
            fail(where, "%s '%s': tenths columns take engineering values, not raw hex" % (what, text))
        fail(where, "%s '%s' is not a number" % (what, text))
    sign = -1 if m.group(1) == "-" else 1
    whole = int(m.group(2))
    frac = (m.group(3) or "") + "00"
    tenths = whole * 10 + int(frac[0])
    if int(frac[1]) >= 5:
        tenths += 1
    return sign * tenths


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            s = line.rstrip("\n")
            if not s.strip() or s.lstrip().startswith("#"):
                continue
            yield n, s


def load_dims(path):
    dims = []
    for n, s in read_lines(path):
        where = "%s:%d" % (os.path.basename(path), n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != 4:
            fail(where, "expected 4 fields: number|name|bound|tag")
        num = parse_int(f[0], where, "kind number")
        if num != len(dims):
            fail(where, "dimension kinds must be numbered 0.. in order (got %d, expected %d)" % (num, len(dims)))
        tag = "" if f[3] == "-" else f[3]
        if len(tag) > 2 or len(f[1]) > 8:
            fail(where, "tag is at most 2 and name at most 8 characters")
        dims.append((f[1], parse_int(f[2], where, "bound"), tag))
    if len(dims) != 219:
        fail(os.path.basename(path), "219 dimension kinds expected, found %d" % len(dims))
    names = [d[0] for d in dims]
    if len(set(names)) != len(names):
        fail(os.path.basename(path), "dimension kind names repeat")
    return dims


def load_bptypes(path):
    rows = []
    for n, s in read_lines(path):
        where = "%s:%d" % (os.path.basename(path), n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != 12:
            fail(where, "expected 12 fields: type|name|class|maxaddr|ppb|sort|addr|tag|value|name|bpindex|note")
        t = parse_int(f[0], where, "type")
        if t != len(rows):
            fail(where, "point types must be numbered 0.. in order")
        pn = [0 if x == "-" else parse_int(x, where, "pnum") for x in f[6:11]]
        rows.append(dict(name=f[1], pclass=PCLASSES.get(f[2]) if f[2] in PCLASSES else fail(where, "class"),
                         maxaddr=parse_int(f[3], where, "max address"), ppb=parse_int(f[4], where, "points"),
                         sort=parse_int(f[5], where, "sort"), pnums=pn))
    if len(rows) != 23:
        fail(os.path.basename(path), "23 point types expected, found %d" % len(rows))
    return rows


def load_stated(path):
    stated = {}
    for n, s in read_lines(path):
        where = "%s:%d" % (os.path.basename(path), n)
        f = s.split()
        if len(f) < 2:
            fail(where, "expected: number name (or - for a number that must stay undefined)")
        num = parse_int(f[0], where, "number")
        if num in stated:
            fail(where, "number %d listed twice" % num)
        stated[num] = (f[1], where)
    return stated


# Field types of records.def: the FT_ name of structs.h and the size of one.
RECORD_TYPES = {"u8": ("FT_U8", 1), "u16": ("FT_U16", 2), "tenths": ("FT_TENTHS", 2),
                "s16": ("FT_S16", 2), "s32": ("FT_S32", 4), "text": ("FT_TEXT", None)}


def load_records(path):
    """Record name -> its fields in field-number order, each (offset, size,
    value kind, FT_ name, shift, mask); the offsets computed from the sizes
    unless a field states its own."""
    records, order = {}, []
    base = os.path.basename(path)
    for n, s in read_lines(path):
        where = "%s:%d" % (base, n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != 8:
            fail(where, "expected 8 fields: record|count|type|value kind|size|at|mask|shift")
        name, count, typ, vkind, size, at, mask, shift = f
        if not CIDENT_RE.match(name):
            fail(where, "bad record name '%s'" % name)
        if name not in records:
            if order and order[-1] != name and name in order:
                fail(where, "the fields of record %s are not together" % name)
            records[name] = {"fields": [], "lines": [], "next": 0, "where": where}
            order.append(name)
        elif order[-1] != name:
            fail(where, "the fields of record %s are not together" % name)
        rec = records[name]
        count = parse_int(count, where, "count")
        if typ not in RECORD_TYPES:
            fail(where, "unknown field type '%s' (%s)" % (typ, ", ".join(RECORD_TYPES)))
        if vkind not in VKINDS:
            fail(where, "unknown value kind '%s'" % vkind)
        ft, own = RECORD_TYPES[typ]
        if size == "-":
            if own is None:
                fail(where, "a text field needs its size")
            size = own
        else:
            size = parse_int(size, where, "size")
            if own is not None and size != own:
                fail(where, "a %s field is %d bytes" % (typ, own))
        offset = rec["next"] if at == "-" else parse_int(at, where, "offset")
        if (mask == "-") != (shift == "-"):
            fail(where, "a bit field has both mask and shift")
        mask = 0 if mask == "-" else parse_int(mask, where, "mask")
        shift = 0 if shift == "-" else parse_int(shift, where, "shift")
        if count < 1 or (mask and count != 1):
            fail(where, "count %d (a bit field is one field)" % count)
        if not 0 <= mask <= 0xFFFF or not 0 <= shift < 8 * size or (mask and mask >> (8 * size)):
            fail(where, "bit field mask 0x%X, shift %d outside the field" % (mask, shift))
        for _ in range(count):
            if offset + size > 255:
                fail(where, "field beyond byte 255")
            rec["fields"].append((offset, size, vkind, ft, shift, mask))
            rec["lines"].append(where)
            offset += size
        rec["next"] = offset
    return records


def check_records(records, rows):
    """Every descriptor a row names is a record whose fields fit the row's
    element; every record is taken by a row."""
    used = set()
    for r in rows:
        if r["extra"] and r["extra"][0] == "desc":
            name = r["extra"][1][3:] if r["extra"][1].startswith("sd_") else None
            if name not in records:
                fail(r["where"], "descriptor %s is no record of records.def" % r["extra"][1])
            if r["dtype"] != DTYPES["struct"]:
                fail(r["where"], "a descriptor belongs to a struct parameter")
            used.add(name)
            for k, (off, size, _, _, _, _) in enumerate(records[name]["fields"], 1):
                if off + size > r["esize"]:
                    fail(records[name]["lines"][k - 1],
                         "field %d of record %s (bytes %d..%d) is beyond the %d bytes of %s (%s)" % (
                             k, name, off, off + size - 1, r["esize"], r["name"], r["where"]))
    for name, rec in records.items():
        if name not in used:
            fail(rec["where"], "record %s is taken by no parameter" % name)


def load_access(path, rows):
    """Sets r["write_levels"] of every row by the last access rule that matches its name."""
    rules = []
    for n, s in read_lines(path):
        where = "%s:%d" % (os.path.basename(path), n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != 2 or not f[0]:
            fail(where, "expected 2 fields: pattern|class")
        if f[1] not in WRITE_CLASSES:
            fail(where, "unknown write class '%s' (one of %s)" % (f[1], " ".join(WRITE_CLASSES)))
        rules.append((f[0], f[1], where))
    used = [0] * len(rules)
    for r in rows:
        cls = None
        for k, (pattern, c, _) in enumerate(rules):
            if fnmatch.fnmatchcase(r["name"], pattern):
                cls = c
                used[k] += 1
        if cls is None:
            fail(r["where"], "%s matches no rule of access.def" % r["name"])
        r["write_class"] = cls
        r["write_levels"] = WRITE_CLASSES[cls]
    for k, (pattern, _, where) in enumerate(rules):
        if not used[k]:
            fail(where, "rule '%s' matches no parameter" % pattern)


# Units of units.def and the value kind that converts each for display.
UNIT_KINDS = {"temp": "F2DEGF", "tdiff": "F2DEGFD", "pres": "F2PSI", "none": None}
UNIT_NAMES = {"temp": "a temperature", "tdiff": "a difference of temperatures", "pres": "a pressure",
              "none": "no temperature or pressure"}
CONVERTING_KINDS = {"F2DEGF", "F2DEGFD", "F2PSI"}
# Kinds that show a number as it is stored; a temperature or a pressure with
# one of them is shown and taken in °F and psi whatever the display's units.
PLAIN_KINDS = {"BYTE", "WORD", "SWORD", "INT", "FLOAT2", "FLOAT4"}


def load_units(path, rows):
    """Sets r["unit"] of every row a rule of units.def names (the last rule
    that matches it wins); every rule must match a row."""
    rules = []
    for n, s in read_lines(path):
        where = "%s:%d" % (os.path.basename(path), n)
        f = [x.strip() for x in s.split("|")]
        if len(f) != 2 or not f[0]:
            fail(where, "expected 2 fields: pattern|unit")
        if f[1] not in UNIT_KINDS:
            fail(where, "unknown unit '%s' (one of %s)" % (f[1], " ".join(UNIT_KINDS)))
        rules.append((f[0], f[1], where))
    used = [0] * len(rules)
    for r in rows:
        for k, (pattern, unit, where) in enumerate(rules):
            if fnmatch.fnmatchcase(r["name"], pattern):
                r["unit"], r["unit_where"] = unit, where
                used[k] += 1
    for k, (pattern, _, where) in enumerate(rules):
        if not used[k]:
            fail(where, "rule '%s' matches no parameter" % pattern)


def load_plain_units(path, by_name):
    """The parameters of plain-units.lst: name -> where (each names a row and
    gives a reason)."""
    out = {}
    for n, s in read_lines(path):
        where = "%s:%d" % (os.path.basename(path), n)
        f = s.split(None, 1)
        if len(f) < 2 or f[0] not in by_name:
            fail(where, "expected a parameter's name and the reason it keeps a plain kind")
        if f[0] in out:
            fail(where, "%s is listed twice" % f[0])
        out[f[0]] = where
    return out


def check_units(rows, plain):
    """A temperature or a pressure has the value kind that converts it for
    display; a value of another unit has no converting kind. The kinds of
    what is no value in a unit (a board point, a choice, a state) are not
    held to it."""
    used = set()
    for r in rows:
        unit = r.get("unit")
        if unit is None:
            continue
        kind = VKINDS[r["vkind"]]
        want = UNIT_KINDS[unit]
        value_kind = kind in PLAIN_KINDS or VKIND_GROUP[r["vkind"]] == DTYPES["tenths"]
        if not value_kind or kind == want:
            continue
        if kind in PLAIN_KINDS and want:
            if r["name"] in plain:
                used.add(r["name"])
                continue
            fail(r["where"], "%s is %s (%s): its value kind %s shows and takes it unconverted; give it %s%s, "
                             "or name it in plain-units.lst with the reason"
                 % (r["name"], UNIT_NAMES[unit], r["unit_where"], kind, want,
                    "" if r["dtype"] == DTYPES["tenths"] else " (a tenths type)"))
        if kind in CONVERTING_KINDS:
            held = [u for u, k in UNIT_KINDS.items() if k == kind][0]
            fail(r["where"], "%s is %s (%s), but its value kind %s converts it as %s"
                 % (r["name"], UNIT_NAMES[unit], r["unit_where"], kind, UNIT_NAMES[held]))
        if want:
            fail(r["where"], "%s is %s (%s), but its value kind %s holds another unit; give it %s"
                 % (r["name"], UNIT_NAMES[unit], r["unit_where"], kind, want))
    for name, where in sorted(plain.items(), key=lambda x: x[1]):
        if name not in used:
            fail(where, "%s is no temperature or pressure with a plain kind any more; take it off the list" % name)


def parse_row(s, where, dims_by_name):
    f = [x.strip() for x in s.split("|")]
    if len(f) != NCOLS:
        fail(where, "expected %d fields, found %d" % (NCOLS, len(f)))
    (num, name, dtype, esize, dims, vmin, vmax, dflt, fa, fb, vkind, imode, ptype, pclass,
     on_put, text_hook, init, extra, chosen, note) = f
    r = {"where": where, "note": note}
    r["pnum"] = parse_int(num, where, "number")
    if not PNUM_LO <= r["pnum"] <= PNUM_HI:
        fail(where, "number %d outside %d..%d" % (r["pnum"], PNUM_LO, PNUM_HI))
    if not NAME_RE.match(name) or not CIDENT_RE.match(name):
        fail(where, "bad parameter name '%s'" % name)
    r["name"] = name
    if dtype not in DTYPES:
        fail(where, "unknown data type '%s' (u8 u16 tenths s16 s32 string struct)" % dtype)
    r["dtype"] = DTYPES[dtype]
    if esize == "-":
        if dtype not in DEFAULT_ESIZE:
            fail(where, "%s needs an element size" % dtype)
        r["esize"] = DEFAULT_ESIZE[dtype]
    else:
        r["esize"] = parse_int(esize, where, "element size")
    if dtype in ("string", "struct") and r["esize"] > MAX_TEXT_ESIZE:
        fail(where, "element size %d: texts and records hold at most %d bytes (the hook context keeps a whole "
                    "element)" % (r["esize"], MAX_TEXT_ESIZE))
    if dtype in ("u8",) and r["esize"] != 1 or dtype in ("u16", "s16") and r["esize"] != 2 \
            or dtype == "s32" and r["esize"] != 4 or dtype == "tenths" and r["esize"] not in (2, 4) \
            or not 1 <= r["esize"] <= 255:
        fail(where, "element size %d does not fit %s" % (r["esize"], dtype))
    r["dims"] = []
    if dims != "-":
        for d in dims.split(","):
            d = d.strip()
            if d not in dims_by_name:
                fail(where, "unknown dimension kind '%s'" % d)
            r["dims"].append(dims_by_name[d])
        if len(r["dims"]) > 3:
            fail(where, "at most 3 dimensions")
    # Range and default.
    if dtype == "tenths":
        lo, hi = (-32768, 32767) if r["esize"] == 2 else (-2**31, 2**31 - 1)
        conv = parse_tenths
    elif dtype in RANGE:
        lo, hi = RANGE[dtype]
        conv = parse_int
    else:
        # Texts and records: min/max bound every byte; the whole byte range
        # means "no character check".
        lo, hi = 0, 0xFF
        conv = parse_int
    r["min"] = lo if vmin == "-" else conv(vmin, where, "min")
    r["max"] = hi if vmax == "-" else conv(vmax, where, "max")
    if dtype in ("string", "struct"):
        r["dflt"] = 0 if dflt == "-" else parse_int(dflt, where, "fill byte")
        if not 0 <= r["dflt"] <= 255:
            fail(where, "fill byte outside 0..255")
    else:
        r["dflt"] = 0 if dflt == "-" else conv(dflt, where, "default")
        if not lo <= r["min"] <= r["max"] <= hi:
            fail(where, "range %d..%d does not fit %s" % (r["min"], r["max"], dtype))
        if not lo <= r["dflt"] <= hi:
            fail(where, "default %d does not fit %s" % (r["dflt"], dtype))
    r["fa"] = 0
    r["secret"] = 0
    for c in ("" if fa == "-" else fa):
        if c == SECRET_LETTER:
            r["secret"] = 1
            continue
        if c == GUARDED_LETTER:
            r["secret"] = 2
            continue
        if c not in FLAGS_A:
            fail(where, "unknown flags A letter '%s'" % c)
        r["fa"] |= FLAGS_A[c]
    r["fb"] = 0
    for c in ("" if fb == "-" else fb):
        if c not in FLAGS_B:
            fail(where, "unknown flags B letter '%s'" % c)
        r["fb"] |= FLAGS_B[c]
    if vkind == "-":
        vk = {"u8": "BYTE", "u16": "WORD", "s16": "SWORD", "s32": "INT", "string": "STRING",
              "struct": "ARRAY"}.get(dtype) or ("FLOAT2" if r["esize"] == 2 else "FLOAT4")
    else:
        vk = vkind
    if vk not in VKINDS:
        fail(where, "unknown value kind '%s'" % vk)
    r["vkind"] = VKINDS.index(vk)
    if VKIND_GROUP[r["vkind"]] != r["dtype"]:
        fail(where, "value kind %s belongs to data type %d, not %s" % (vk, VKIND_GROUP[r["vkind"]], dtype))
    if imode not in IMODES:
        fail(where, "unknown index mode '%s' (- map bpidx bp)" % imode)
    r["imode"] = IMODES[imode]
    r["ptype_text"] = ptype
    if pclass not in PCLASSES:
        fail(where, "unknown point class '%s' (- A D N)" % pclass)
    r["pclass"] = PCLASSES[pclass]
    for col, v in (("on-put hook", on_put), ("text hook", text_hook), ("initialiser", init)):
        if v != "-" and not CIDENT_RE.match(v):
            fail(where, "bad %s name '%s'" % (col, v))
    r["on_put"] = None if on_put == "-" else on_put
    r["text_hook"] = None if text_hook == "-" else text_hook
    r["init"] = None if init == "-" else init
    r["extra"] = None
    if extra != "-":
        kind, _, val = extra.partition(":")
        if kind == "fmt":
            r["extra"] = ("fmt", val)
        elif kind in ("list", "lists"):
            ids = [parse_int(x, where, "list entry") for x in val.split(",") if x.strip()]
            if not ids or any(not 0 <= i <= 65535 for i in ids):
                fail(where, "bad %s entries" % kind)
            r["extra"] = (kind, ids)
        elif kind == "desc":
            if not CIDENT_RE.match(val):
                fail(where, "bad struct descriptor name '%s'" % val)
            r["extra"] = ("desc", val)
        else:
            fail(where, "unknown extra '%s' (fmt: list: lists: desc:)" % extra)
    if chosen == "-":
        r["chosen"] = ""
    elif chosen == "*":
        r["chosen"] = "*"
    else:
        for c in chosen:
            if c not in CHOSEN_LETTERS:
                fail(where, "unknown chosen letter '%s'" % c)
        r["chosen"] = chosen
    return r


# Image layout: the 256-byte header, then the static area from offset 0 of the
# image (pnum 1000 first) and the heap up to the end of battery memory; the
# flash working copy and the RAM homes of heap and runtime rows follow in
# ordinary memory.
HEADER_SIZE = 256
BATTERY_SIZE = 0x100000
FLASH_OFFSET = 0x100000
FLASH_MAX = 0x20000
HOMES_OFFSET = FLASH_OFFSET + FLASH_MAX
MIN_HEAP = 256 * 1024  # chosen; octl_generic_value alone is 144,000 bytes


def storage_class(r):
    """S static, M heap, E each-row heap, F flash, R runtime-only (precedence of the image's class byte)."""
    if r["fa"] & FLAGS_A["R"]:
        return "R"
    if r["fb"] & FLAGS_B["e"]:
        return "E"
    if r["fb"] & FLAGS_B["m"]:
        return "M"
    if r["fb"] & FLAGS_B["f"]:
        return "F"
    return "S"


def lay_out(rows, dims, src):
    """Gives every row its storage offset from the image's base; the report of rows and bytes per class."""
    for r in rows:
        count = 1
        for d in r["dims"]:
            count *= dims[d][1]
        r["count"] = count
        r["bytes"] = r["esize"] * count
        r["class"] = storage_class(r)
    static = [r for r in rows if r["class"] == "S"]
    if not static or static[0]["pnum"] != PNUM_LO or static[-1]["pnum"] != PNUM_HI:
        fail(src, "parameters %d and %d must be static: the static area runs from the first to the last"
             % (PNUM_LO, PNUM_HI))
    for r in rows:
        if r["class"] == "E" and (not r["dims"] or r["fb"] & FLAGS_B["f"]):
            fail(r["where"], "an each-row parameter needs a first dimension and cannot be flash")
    offset = 0
    for r in static:
        r["storage"] = offset
        offset += (r["bytes"] + 3) & ~3
    static_end = static[-1]["storage"] + static[-1]["bytes"]
    heap_start = (static_end + 3) & ~3
    heap_room = BATTERY_SIZE - HEADER_SIZE - heap_start
    if heap_room < MIN_HEAP:
        fail(src, "the static area (%d bytes) leaves %d bytes of heap, less than %d" % (static_end, heap_room, MIN_HEAP))
    for r in rows:
        # The heap journal moves a record in runs of at most 65535 bytes.
        if r["class"] == "M" and r["bytes"] > 0xFFFF:
            fail(r["where"], "a heap parameter takes at most 65535 bytes (%d)" % r["bytes"])
        if r["class"] == "E" and r["bytes"] // dims[r["dims"][0]][1] > 0xFFFF:
            fail(r["where"], "a row of an each-row parameter takes at most 65535 bytes")
    slots = sum(dims[r["dims"][0]][1] for r in rows if r["class"] == "E")
    eachr = [d[1] for d in dims if d[0] == "EACHR"]
    if eachr and slots > eachr[0]:
        fail(src, "each-row parameters need %d row pointers, parm_eachaddr holds %d" % (slots, eachr[0]))
    offset = FLASH_OFFSET
    for r in rows:
        if r["class"] == "F":
            r["storage"] = offset
            offset += (r["bytes"] + 3) & ~3
    flash_size = offset - FLASH_OFFSET
    if flash_size > FLASH_MAX:
        fail(src, "flash parameters take %d bytes, more than %d" % (flash_size, FLASH_MAX))
    offset = HOMES_OFFSET
    for r in rows:
        if r["class"] in "RME":
            r["storage"] = offset
            offset += (r["bytes"] + 7) & ~7
    region = HEADER_SIZE + max(offset, HOMES_OFFSET + 8)
    region = (region + 4095) & ~4095
    names = {"S": "static", "M": "heap", "E": "each-row heap", "F": "flash", "R": "runtime-only"}
    parts = []
    for c in "SMEFR":
        sel = [r for r in rows if r["class"] == c]
        parts.append("%s %d rows %d bytes" % (names[c], len(sel), sum(r["bytes"] for r in sel)))
    report = "gen_dict: storage: %s; heap %d bytes from offset %d" % ("; ".join(parts), heap_room, heap_start)
    return {"region": region, "static_end": static_end, "heap_start": heap_start, "flash_size": flash_size,
            "report": report}


def c_str(s):
    out = []
    for ch in s:
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % ord(ch))
    return '"' + "".join(out) + '"'


def write_if_changed(path, text):
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, path)


def generate(src, out, check_only, types_out=None):
    dims = load_dims(os.path.join(src, "dims.def"))
    dims_by_name = {d[0]: i for i, d in enumerate(dims)}
    bptypes = load_bptypes(os.path.join(src, "bptypes.def"))
    stated = load_stated(os.path.join(src, "stated.lst"))
    rows = []
    files = sorted(glob.glob(os.path.join(src, "*.tbl")))
    if not files:
        fail(src, "no .tbl files")
    for path in files:
        for n, s in read_lines(path):
            rows.append(parse_row(s, "%s:%d" % (os.path.basename(path), n), dims_by_name))
    by_num, by_name = {}, {}
    for r in rows:
        if r["pnum"] in by_num:
            fail(r["where"], "number %d already used by %s (%s)" % (
                r["pnum"], by_num[r["pnum"]]["name"], by_num[r["pnum"]]["where"]))
        if r["name"] in by_name:
            fail(r["where"], "name %s already used at %s" % (r["name"], by_name[r["name"]]["where"]))
        by_num[r["pnum"]] = r
        by_name[r["name"]] = r
    for num, (name, where) in sorted(stated.items()):
        if name == "-":
            if num in by_num:
                fail(by_num[num]["where"], "number %d must stay undefined (%s)" % (num, where))
        elif num not in by_num:
            fail(where, "stated number %d (%s) has no row" % (num, name))
        elif by_num[num]["name"] != name:
            fail(by_num[num]["where"], "stated number %d is %s, not %s" % (num, name, by_num[num]["name"]))
    rows.sort(key=lambda r: r["pnum"])
    for key in (PNUM_LO, PNUM_HI):
        if key not in by_num:
            fail(src, "number %d must be defined (first and last row)" % key)
    # Point types: by number 0..22 or by board/point type name.
    bp_names = {b["name"]: i for i, b in enumerate(bptypes)}
    for r in rows:
        p = r["ptype_text"]
        if p == "-":
            r["ptype"] = PT_NONE_ROW
        elif p in bp_names:
            r["ptype"] = bp_names[p]
        else:
            v = parse_int(p, r["where"], "point type")
            if not 0 <= v < len(bptypes):
                fail(r["where"], "point type %d outside 0..%d" % (v, len(bptypes) - 1))
            r["ptype"] = v
        if r["ptype"] != PT_NONE_ROW and not bptypes[r["ptype"]]["name"].strip("-"):
            fail(r["where"], "point type %d has no name in bptypes.def" % r["ptype"])
        if r["imode"] in (0, 2) and r["pclass"] == 0xFF:
            fail(r["where"], "a map or board-point parameter needs a point class")
        if r["imode"] == 2 and (len(r["dims"]) != 1 or dims[r["dims"][0]][0] not in ("ANLG", "DIGI", "OCTL")):
            fail(r["where"], "a board-point parameter has one index of kind ANLG, DIGI or OCTL")
        if r["imode"] in (0, 1) and r["dtype"] != 0:
            fail(r["where"], "map and board-point index parameters hold u8 board-point indices")
    if len(rows) > dims[dims_by_name["PARAM"]][1]:
        fail(src, "%d rows do not fit the per-row arrays (PARAM bound %d)" % (len(rows), dims[dims_by_name["PARAM"]][1]))
    # Board/point types refer to defined parameters.
    for t, b in enumerate(bptypes):
        for pn in b["pnums"]:
            if pn and pn not in by_num:
                fail("bptypes.def", "type %d refers to undefined parameter %d" % (t, pn))
    load_access(os.path.join(src, "access.def"), rows)
    load_units(os.path.join(src, "units.def"), rows)
    check_units(rows, load_plain_units(os.path.join(src, "plain-units.lst"), by_name))
    records = load_records(os.path.join(src, "records.def"))
    check_records(records, rows)
    layout = lay_out(rows, dims, src)
    image_size = layout["region"] - HEADER_SIZE
    # Name pool.
    pool, pos = [], 0
    for r in rows:
        r["name_off"] = pos
        pool.append(r["name"])
        pos += len(r["name"]) + 1
    if pos > 0xFFFFFFFF:
        fail(src, "name pool too large")
    chosen_rows = sum(1 for r in rows if r["chosen"])
    chosen_values = sum(len(CHOSEN_LETTERS) if r["chosen"] == "*" else len(r["chosen"]) for r in rows)
    stated_rows = sum(1 for num, (name, _) in stated.items() if name != "-")
    per_letter = " ".join("%s=%d" % (c, sum(1 for r in rows if r["chosen"] == "*" or c in r["chosen"]))
                          for c in CHOSEN_LETTERS)
    per_class = " ".join("%s=%d" % (c, sum(1 for r in rows if r["write_class"] == c)) for c in WRITE_CLASSES)
    report = ("gen_dict: %d parameters, %d with stated numbers, %d rows with chosen values "
              "(%d values chosen: %s), image %d bytes\n%s\n%s\ngen_dict: write classes %s" % (
                  len(rows), stated_rows, chosen_rows, chosen_values, per_letter, image_size,
                  layout["report"], hook_report(rows), per_class))
    if check_only:
        print(report)
        return
    os.makedirs(out, exist_ok=True)
    write_if_changed(os.path.join(out, "pnums.h"), emit_pnums(rows))
    write_if_changed(os.path.join(out, "dimkinds.h"), emit_dimkinds(dims))
    os.makedirs(os.path.join(out, "engine"), exist_ok=True)
    types_out = types_out or os.path.join(out, "point_types.h")
    os.makedirs(os.path.dirname(os.path.abspath(types_out)), exist_ok=True)
    write_if_changed(types_out, emit_point_types(bptypes))
    write_if_changed(os.path.join(out, "engine", "dim_sizes.h"), emit_dim_sizes(dims))
    write_if_changed(os.path.join(out, "engine", "struct_defs.cpp"), emit_struct_defs(records, rows))
    write_if_changed(os.path.join(out, "vkind_ids.h"), emit_vkinds())
    write_if_changed(os.path.join(out, "dict_tables.cpp"), emit_tables(rows, dims, bptypes, by_num, layout))
    print(report)


def hook_report(rows):
    """Rows per hook kind: on-put and text-hook rows, and each hook that several rows share."""
    lines = []
    for col, what in (("on_put", "on-put"), ("text_hook", "text-hook")):
        names = [r[col] for r in rows if r[col]]
        shared = {}
        for n in names:
            shared[n] = shared.get(n, 0) + 1
        multi = ", ".join("%s %d" % (n, k) for n, k in sorted(shared.items()) if k > 1)
        lines.append("gen_dict: %d %s rows, %d functions%s" % (
            len(names), what, len(shared), ("; shared: " + multi) if multi else ""))
    return "\n".join(lines)


HEAD = "// Generated by tools/gen_dict.py from Database/parms. Do not edit.\n"


def emit_pnums(rows):
    lines = [HEAD, "#pragma once\n#include <cstdint>\n\n",
             "// One constant per parameter, named as the parameter.\n",
             "enum pnum_id : int32_t {\n"]
    for r in rows:
        ident = r["name"] + "_pnum" if r["name"] in CLASHING_NAMES else r["name"]
        lines.append("  %s = %d,\n" % (ident, r["pnum"]))
    lines.append("};\n")
    return "".join(lines)


def dim_ident(name):
    return "DK_" + name


def emit_dimkinds(dims):
    lines = [HEAD, "#pragma once\n\n// Dimension kinds: the dim_defs row and the slot in every dimension context.\n",
             "enum dim_kind : int {\n"]
    for i, d in enumerate(dims):
        lines.append("  %s = %d,\n" % (dim_ident(d[0]), i))
    lines.append("};\n")
    return "".join(lines)


def emit_dim_sizes(dims):
    """The bound of every dimension kind as DIM_<name> (DIM_ALRMS, the alarm
    log's rows), so code that walks a dimension's rows takes its count from
    dims.def instead of typing it again."""
    lines = [HEAD, "#pragma once\n\n// Rows of each dimension kind (its bound in dims.def).\n"]
    for d in dims:
        lines.append("constexpr int DIM_%s = %d;\n" % (d[0], d[1]))
    return "".join(lines)


def emit_struct_defs(records, rows):
    """The record descriptors of records.def and which parameter takes which."""
    o = [HEAD, '#include "Database/engine/structs.h"\n#include "Database/vkind_ids.h"\n\n',
         "namespace {\n\n// {offset, size, value kind, field type, item, shift, mask}\n"]
    for name, rec in records.items():
        o.append("const fld_def f_%s[%d] = {\n" % (name, len(rec["fields"])))
        for off, size, vkind, ft, shift, mask in rec["fields"]:
            o.append("    {%d, %d, VK_%s, %s, 0, %d, 0x%X},\n" % (off, size, vkind, ft, shift, mask))
        o.append("};\n")
    o.append("\n}  // namespace\n\n")
    for name, rec in records.items():
        o.append("const struct_def sd_%s = {f_%s, %d};\n" % (name, name, len(rec["fields"])))
    o.append("\nconst struct_use struct_uses[] = {\n")
    for r in rows:
        if r["extra"] and r["extra"][0] == "desc":
            o.append('    {"%s", &%s, %d},\n' % (r["name"], r["extra"][1], r["esize"]))
    o.append("    {nullptr, nullptr, 0},\n};\n")
    return "".join(o)


def emit_point_types(bptypes):
    """The point types by their names in bptypes.def (PT_OI, PT_SI, ... PT_CAL);
    the unnamed rows ("--") get none."""
    lines = [HEAD, "#pragma once\n#include <cstdint>\n\n",
             "// Board-point types, the rows of bptype_defs. Scoped, so a type is compared\n"
             "// with a name and never with a bare number; the names are brought in as\n"
             "// PT_OI ... A type read or written as a stored byte is converted once, with\n"
             "// Pt_row and Pt_of_row.\n",
             "enum class point_type : uint8_t {\n"]
    last_node = None
    for t, b in enumerate(bptypes):
        if b["name"].strip("-"):
            lines.append("  PT_%s = %d,\n" % (pt_name(b), t))
        if b["pclass"] != PCLASSES["-"]:
            last_node = b
    lines.append("  PT_NONE = 0x%02X,  // no type: a row of no type, any type in a search, an invalid address\n"
                 % PT_NONE_ROW)
    lines.append("};\nusing enum point_type;\n\n")
    lines.append("constexpr int Pt_row(point_type t) { return static_cast<int>(t); }\n")
    lines.append("constexpr point_type Pt_of_row(int row) { return static_cast<point_type>(row); }\n\n")
    lines.append("// The node and board types (PT_OI .. PT_%s): each has a class, an address\n"
                 "// code, a tag, a value, a name and a board-point index parameter; the kinds\n"
                 "// above them address records, controller points and calculated points.\n"
                 % pt_name(last_node))
    lines.append("constexpr bool Pt_is_node_type(point_type t) { return t <= PT_%s; }\n" % pt_name(last_node))
    return "".join(lines)


def pt_name(b):
    return b["name"].upper()


def emit_vkinds():
    lines = [HEAD, "#pragma once\n#include <cstdint>\n\nconstexpr int NUM_VKINDS = %d;\n" % len(VKINDS),
             "enum vkind_id : uint8_t {\n"]
    for i, v in enumerate(VKINDS):
        lines.append("  VK_%s = %d,\n" % (v, i))
    lines.append("};\n")
    return "".join(lines)


def emit_tables(rows, dims, bptypes, by_num, layout):
    o = [HEAD, '#include "Database/engine/dict.h"\n\n']
    hooks = sorted({r["on_put"] for r in rows if r["on_put"]} | {r["text_hook"] for r in rows if r["text_hook"]}
                   | {r["init"] for r in rows if r["init"]})
    for h in hooks:
        o.append("int %s(put_ctx* ctx);\n" % h)
    descs = sorted({r["extra"][1] for r in rows if r["extra"] and r["extra"][0] == "desc"})
    if descs:
        o.append("struct struct_def;\n")
        for d in descs:
            o.append("extern const struct_def %s;\n" % d)
    o.append("\nnamespace {\n")
    for r in rows:
        e = r["extra"]
        if e and e[0] == "list":
            o.append("const struct { uint32_t n; uint16_t phrase[%d]; } xl_%d = {%d, {%s}};\n" % (
                len(e[1]), r["pnum"], len(e[1]), ", ".join(map(str, e[1]))))
        elif e and e[0] == "lists":
            ids = e[1] if e[1][-1] == 0 else e[1] + [0]
            o.append("const uint16_t xl_%d[%d] = {%s};\n" % (r["pnum"], len(ids), ", ".join(map(str, ids))))
    o.append("}  // namespace\n\n")
    lists = ["&xl_%d" % r["pnum"] for r in rows if r["extra"] and r["extra"][0] == "list"]
    o.append("// Text-list records of the dictionary, in pnum order.\n")
    o.append("const void* const dict_text_lists[] = {%s};\n" % ", ".join(lists + ["nullptr"]))
    o.append("const int dict_text_list_count = %d;\n\n" % len(lists))
    o.append("const int parm_count = %d;\n" % len(rows))
    o.append("// Battery memory (header and image, %d bytes), then the flash working copy at\n"
             "// 0x%X and the RAM homes of heap and runtime rows at 0x%X from the image's base.\n"
             % (BATTERY_SIZE, FLASH_OFFSET, HOMES_OFFSET))
    o.append("alignas(4096) uint8_t db_region[%d];\n" % layout["region"])
    o.append("uint8_t* const db_image = db_region + %d;\n" % HEADER_SIZE)
    o.append("const uint32_t db_image_size = %d;\n" % (layout["region"] - HEADER_SIZE))
    o.append("const uint32_t db_static_end = %d;\n" % layout["static_end"])
    o.append("const uint32_t db_heap_start = %d;\n" % layout["heap_start"])
    o.append("const uint32_t db_flash_size = %d;\n\n" % layout["flash_size"])
    o.append("const char parm_name_pool[] =\n")
    for r in rows:
        o.append('    "%s\\0"\n' % r["name"])
    o.append(";\n\n")

    def fn(x):
        return "&" + x if x else "nullptr"

    o.append("const parm_def parm_defs[] = {\n")
    o.append("  // pnum, name, storage, on_put, on_get, text_hook, initialiser, extra, min, max, dflt,\n"
             "  // flags_a, flags_b, vkind, dtype, index_mode, ptype, pclass, esize, ndims, dims, secret,\n"
             "  // write_levels\n")
    for r in rows:
        e = r["extra"]
        if not e:
            ex = "nullptr"
        elif e[0] == "fmt":
            ex = c_str(e[1])
        elif e[0] == "desc":
            ex = "&" + e[1]
        else:
            ex = "&xl_%d" % r["pnum"]
        d = r["dims"] + [0] * (3 - len(r["dims"]))
        pt = "PT_NONE" if r["ptype"] == PT_NONE_ROW else "PT_" + pt_name(bptypes[r["ptype"]])
        o.append("  {%d, %d, %d, %s, nullptr, %s, %s, %s, %d, %d, %d, 0x%02X, 0x%02X, %d, %d, %d, %s, %d, %d, %d, "
                 "{%d, %d, %d}, %d, 0x%02X},  // %s\n" % (
                     r["pnum"], r["name_off"], r["storage"], fn(r["on_put"]), fn(r["text_hook"]), fn(r["init"]), ex,
                     r["min"], r["max"], r["dflt"], r["fa"], r["fb"], r["vkind"], r["dtype"], r["imode"],
                     pt, r["pclass"], r["esize"], len(r["dims"]), d[0], d[1], d[2], r["secret"],
                     r["write_levels"], r["name"]))
    o.append("};\n\n")
    pidx = {r["pnum"]: i for i, r in enumerate(rows)}
    o.append("const int16_t parm_pnum_map[%d] = {\n" % (PNUM_HI - PNUM_LO + 1))
    vals = [pidx.get(p, -len(rows)) for p in range(PNUM_LO, PNUM_HI + 1)]
    for i in range(0, len(vals), 16):
        o.append("  " + ", ".join(map(str, vals[i:i + 16])) + ",\n")
    o.append("};\n\n")
    o.append("const dim_def dim_defs[NUM_DIM_KINDS] = {\n")
    for i, dd in enumerate(dims):
        o.append('  {%d, %s, %s},  // %d\n' % (dd[1], c_str(dd[2]), c_str(dd[0]), i))
    o.append("};\n\n")
    o.append("const bptype_def bptype_defs[NUM_BPTYPES] = {\n")
    for t, b in enumerate(bptypes):
        idx = b["pnums"][4]
        imap = by_num[idx]["storage"] if idx else 0
        o.append('  {%s, %d, {%s}, 0x%02X, %d, %d, %d},  // %d\n' % (
            c_str(b["name"]), imap, ", ".join(map(str, b["pnums"])), b["pclass"], b["maxaddr"], b["ppb"],
            b["sort"], t))
    o.append("};\n")
    return "".join(o)


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out")
    ap.add_argument("--types-out", help="where the point types' header goes (default: in --out)")
    ap.add_argument("--check", action="store_true", help="check the source and print the report only")
    a = ap.parse_args(argv)
    if not a.check and not a.out:
        ap.error("--out is required unless --check")
    try:
        generate(a.src, a.out, a.check, a.types_out)
    except SourceError as e:
        print("gen_dict: error: %s" % e, file=sys.stderr)
        return 1
    except OSError as e:
        print("gen_dict: error: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(gen_many.run(main))
