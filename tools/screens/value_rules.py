"""The rules that hold a screen's values to the dictionary (used by rules.py).

A field that shows its parameter's value must show it as the parameter holds
it: a tenths value as a number with its decimal, an integer as an integer, a
text as a text, a time of day as a time, an address as an address, a value
of a list (the dictionary's list of the parameter, or the list another page
shows it through) by its text, a yes or no by its text or a mark, never as a
bare number. A board-point map holds the index of a board point, never a
value to show or type: a field on one shows and takes the point's address.
And every value a list field's parameter can hold has its text. Each rule
names the file, the line and the reason.
"""
import glob
import os
import re

TOKENS = ["ST", "FX", "IC", "ME", "LI", "DY", "IN", "FL", "BD", "TI", "DU", "ON", "**"]
# Parameters whose fields are typed otherwise, each with its reason.
EXCEPTIONS = "typed-otherwise.txt"
# Parameters whose list fields show a list without a text for every value of
# the dictionary's range, each with the reason.
RANGE_EXCEPTIONS = "list-range.txt"

# Value functions that read the field's own parameter by its data type, and
# put functions that store the edited value by its kind.
BY_TYPE_GETS = {"Get_mmi_fld", "Get_bp_fld", "Get_bp_fld2", "Get_single_comp_fld",
                "Get_mmi_fld_via_cell", "Underline_mmi_fld", "Underover_mmi_fld"}
BY_TYPE_PUTS = {"Put_mmi_fld", "Put_bp_fld", "Put_bp_fld2", "Put_single_comp_fld"}
# Value functions that show their parameter's value unchanged through a list.
LIST_VALUE_GETS = BY_TYPE_GETS | {"Get_compressor_status"}
# The address of a map's board point: read and stored through the map.
ADDRESS_GETS = {"Get_map_bp_fld", "Get_single_comp_fld"}
ADDRESS_PUTS = {"Put_map_bp_fld", "Put_single_comp_fld"}

TYPE_RANGES = {"u8": (0, 255), "u16": (0, 65535), "s16": (-32768, 32767), "s32": (-2 ** 31, 2 ** 31 - 1)}
# Times of day are kept as hhmm (negative: the time is not used).
TIME_RANGES = {("0", "2359"), ("-", "2359"), ("-2400", "2400")}


def read_parms(root):
    """The dictionary's rows by number: name, type, min, max, vkind, imode,
    ptype, extra (as written in Database/parms)."""
    out = {}
    for path in glob.glob(os.path.join(root, "Database", "parms", "*.tbl")):
        for line in open(path, encoding="utf-8"):
            f = [x.strip() for x in line.rstrip("\n").split("|")]
            if len(f) < 18 or not f[0].isdigit():
                continue
            out[int(f[0])] = dict(num=int(f[0]), name=f[1], type=f[2], min=f[5], max=f[6],
                                  vkind=f[10], imode=f[11], ptype=f[12], extra=f[17])
    return out


def address_params(root):
    """The address parameter of each point type, by the type's number and name."""
    out = {}
    for line in open(os.path.join(root, "Database", "parms", "bptypes.def"), encoding="utf-8"):
        f = line.strip().split("|")
        if len(f) > 6 and f[0].isdigit() and f[6].isdigit():
            out[f[0]] = out[f[1]] = int(f[6])
    return out


def value_class(p, addresses, listed=None):
    """What a parameter's values are: float, text, struct, address, time,
    list, bool or int. A parameter is a list's when the dictionary gives it
    one or a page shows it by its type through one (listed)."""
    t = p["type"]
    if t == "tenths":
        return "float"
    if t in ("string", "struct"):
        return "text" if t == "string" else "struct"
    if p["num"] in addresses.values() or re.search(r"_bdpt(_config)?$", p["name"]):
        return "address"
    if p["vkind"] in ("WTIME", "SWTIME") or (p["min"], p["max"]) in TIME_RANGES:
        return "time"
    if p["extra"].startswith("list") or (listed and p["num"] in listed):
        return "list"
    if p["vkind"] == "BOOL":
        return "bool"
    return "int"


ALLOWED = {
    "float": {"FL"},
    "text": {"ST"},
    "address": {"BD"},
    "time": {"TI", "DU"},
    "list": {"LI", "DY"},
    "bool": {"LI", "DY", "ON", "IC", "ME"},
    "int": {"IN", "LI", "DY", "ON", "**", "IC", "ME", "TI"},
}
SHOWN = {"float": "a number with one decimal (FL)", "text": "a text (ST)", "address": "an address (BD)",
         "time": "a time of day (TI) or a duration (DU)", "list": "its list's text (LI)",
         "bool": "the text of off and on, of no and yes (LI) or a mark (ON)", "int": "an integer"}


def read_exceptions(folder, parms, name=EXCEPTIONS):
    by_name = {p["name"]: n for n, p in parms.items()}
    out, errors = {}, []
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return out, errors
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        body = line.strip()
        if not body or body.startswith("#"):
            continue
        m = re.match(r"^(\S+)\s+(\S.*)$", body)
        where = "%s:%d" % (path, n)
        if not m or m.group(1) not in by_name:
            errors.append("%s: expected a parameter's name and the reason" % where)
        else:
            out[by_name[m.group(1)]] = where
    return out, errors


def name_of(objs, i):
    return objs.names[i] if i else ""


def by_type(f, objs):
    """Whether a field shows or stores its parameter's value by its data type."""
    g, pu = name_of(objs, f["gef"]), name_of(objs, f["puf"])
    return g in BY_TYPE_GETS or (not g and pu in BY_TYPE_PUTS)


def shown_by_lists(screens, parms, objs):
    """The parameters a page shows by their type through a list: pnum -> the
    first such field. (A yes or no has its own rule.)"""
    out = {}
    for s in screens:
        if not s.get("path"):
            continue
        for f in s["vf"]:
            p = parms.get(f["pnum"])
            if (p and TOKENS[f["token"]] in ("LI", "DY") and 7029 <= f["phrase"] <= 7347
                    and p["type"] in TYPE_RANGES and p["vkind"] != "BOOL" and by_type(f, objs)):
                out.setdefault(f["pnum"], f["where"])
    return out


def check_types(s, parms, addresses, exceptions, objs, used, listed):
    """A field that shows or stores its parameter's value by its data type has
    the token of what the parameter holds."""
    out = []
    for f in s["vf"]:
        p = parms.get(f["pnum"])
        if not p or not by_type(f, objs):
            continue
        if f["pnum"] in exceptions:
            used.add(f["pnum"])
            continue
        cls = value_class(p, addresses, listed)
        tok = TOKENS[f["token"]]
        if cls == "struct":
            continue
        if tok not in ALLOWED[cls]:
            whose = ""
            if cls == "list" and not p["extra"].startswith("list"):
                whose = "; %s shows it through its list" % os.path.basename(listed[f["pnum"]])
            out.append("%s: %s holds %s values: its token %s does not show them (%s%s)"
                       % (f["where"], p["name"], "%s %s" % (p["type"], cls), tok, SHOWN[cls], whose))
        elif tok == "TI" and f["width"] > 8 and p["type"] != "s32":
            out.append("%s: %s (%s) holds no date: a TI field wider than 8 shows one"
                       % (f["where"], p["name"], p["type"]))
        elif tok == "TI" and cls == "int" and f["width"] <= 8:
            out.append("%s: %s holds no time of day (its range is not hhmm): TI shows one"
                       % (f["where"], p["name"]))
    return out


def check_maps(s, parms, addresses, objs):
    """A board-point map's element is the index of a board point: a field on
    one shows and takes the point's address, through the address parameter
    of the point's type with the map as bnum."""
    out = []
    for f in s["vf"]:
        g, pu = name_of(objs, f["gef"]), name_of(objs, f["puf"])
        p, b = parms.get(f["pnum"]), parms.get(f["bnum"])
        if p and p["imode"] == "map" and (g in BY_TYPE_GETS or pu in BY_TYPE_PUTS):
            want = addresses.get(p["ptype"])
            out.append("%s: the board-point map %s is read or stored as a number (GEF_%s, PUF_%s): "
                       "its point's address is p=%s b=%s with GEF_Get_map_bp_fld and PUF_Put_map_bp_fld"
                       % (f["where"], p["name"], g or "-", pu or "-",
                          parms[want]["name"] if want in parms else "?", p["name"]))
            continue
        if not (b and b["imode"] == "map" and f["pnum"] in addresses.values()):
            continue
        want = addresses.get(b["ptype"])
        if f["pnum"] != want:
            out.append("%s: a point of %s keeps its address in %s, not %s"
                       % (f["where"], b["name"], parms[want]["name"] if want in parms else "?",
                          p["name"] if p else f["pnum"]))
        elif TOKENS[f["token"]] != "BD":
            out.append("%s: the address of %s's point is shown as an address (BD)" % (f["where"], b["name"]))
        elif g not in ADDRESS_GETS or (pu and pu not in ADDRESS_PUTS):
            out.append("%s: the address of %s's point goes through the map (GEF_Get_map_bp_fld, "
                       "PUF_Put_map_bp_fld), not GEF_%s / PUF_%s" % (f["where"], b["name"], g or "-", pu or "-"))
    return out


def value_range(p):
    lo, hi = TYPE_RANGES[p["type"]]
    if p["min"] != "-":
        lo = int(p["min"])
    if p["max"] != "-":
        hi = int(p["max"])
    return lo, hi


def check_list_range(s, parms, plists, lists, objs, exceptions, used):
    """A list field that shows its parameter's value has a text for every
    value the dictionary's range lets the parameter hold (a parameter whose
    row gives no upper bound holds what its settings' editors store)."""
    out = []
    for f in s["vf"]:
        p = parms.get(f["pnum"])
        if not p or TOKENS[f["token"]] != "LI" or p["type"] not in TYPE_RANGES or p["max"] == "-":
            continue
        if name_of(objs, f["gef"]) not in LIST_VALUE_GETS:
            continue
        if f["pnum"] in exceptions:
            used.add(f["pnum"])
            continue
        lid = f["phrase"]
        if lid:
            first, els = lists.get(lid, (0, []))
            what = "LIS_" + objs.names[lid]
        elif f["pnum"] in plists and plists[f["pnum"]][0] == "list":
            first, els = 0, plists[f["pnum"]][1]
            what = "the list of %s" % p["name"]
        else:
            continue
        lo, hi = value_range(p)
        missing = [v for v in range(lo, hi + 1) if not (first <= v < first + len(els) and els[v - first])]
        if missing:
            out.append("%s: %s holds %d..%d, %s has no text for %s"
                       % (f["where"], p["name"], lo, hi, what, spans(missing)))
    return out


def spans(values):
    """1, 2, 3, 7 as "1..3, 7" (at most three spans)."""
    out, start = [], values[0]
    for a, b in zip(values, values[1:] + [None]):
        if b != a + 1:
            out.append(str(start) if start == a else "%d..%d" % (start, a))
            start = b
    return ", ".join(out[:3]) + (" ..." if len(out) > 3 else "")


def check(screens, objs, lists, plists, src):
    """Every fault of the value rules, one message each."""
    root = os.path.join(src, "..")
    folder = os.path.join(src, "screens")
    parms = read_parms(root)
    addresses = address_params(root)
    exceptions, errors = read_exceptions(folder, parms)
    ranged, e2 = read_exceptions(folder, parms, RANGE_EXCEPTIONS)
    errors += e2
    used, ranged_used = set(), set()
    listed = shown_by_lists(screens, parms, objs)
    for s in screens:
        if not s.get("path"):
            continue
        errors += check_types(s, parms, addresses, exceptions, objs, used, listed)
        errors += check_maps(s, parms, addresses, objs)
        errors += check_list_range(s, parms, plists, lists, objs, ranged, ranged_used)
    for n, where in sorted(exceptions.items()):
        if n not in used:
            errors.append("%s: no field shows %s by its type any more; take it off the list"
                          % (where, parms[n]["name"]))
    for n, where in sorted(ranged.items()):
        if n not in ranged_used:
            errors.append("%s: no list field shows %s any more; take it off the list"
                          % (where, parms[n]["name"]))
    return errors
