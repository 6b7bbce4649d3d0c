"""Screen catalogue and screen sources: parsing, checks, packing (used by gen_mmi.py).

The packed forms are those the screen engine unpacks (Mmi/screen_rec.cpp);
tests/Mmi checks that every compiled screen unpacks to its source.
"""
import glob
import os
import re

JUSTIFY = "LCRBO;.:?*"
ATTR = "NI*"
TOKENS = ["ST", "FX", "IC", "ME", "LI", "DY", "IN", "FL", "BD", "TI", "DU", "ON", "**"]
AUTH = "GSC*"
GROUP_COUNTS = {0: 7, 1: 216, 2: 145, 3: 27, 4: 67, 5: 2, 6: 29, 7: 4, 8: 51, 9: 71, 10: 4,
                11: 31, 12: 23, 13: 8, 14: 4, 99: 29}
MAX_F, MAX_V = 100, 250
SKELETON_PHRASE = "FPH_Screen_not_built_yet"
F_START = dict(row=3, col=0, width=40, just=0, attr=0, spare=0, phrase=36)
V_START = dict(row=1, col=1, width=2, just=0, attr=1, token=2, E=0, N=1, pnum=0, bnum=0, o=0,
               flags=0, links=[0xFF] * 4, vif=0, phrase=0, gef=0, puf=0, arf=0, enter=0)
# Id slots of a variable field in source order, with the kinds each accepts.
V_SLOTS = [("vif", ("VIF",)), ("phrase", ("FPH", "MPH", "LIS", "ICO")), ("gef", ("GEF",)),
           ("puf", ("PUF",)), ("arf", ("ARF",)), ("enter", ("SCN",))]
S_SLOTS = [("next", ("SCN",)), ("enf", ("ENF",)), ("kef", ("KEF",)), ("exf", ("EXF",))]


class ScreenError(Exception):
    pass


def fail(where, msg):
    raise ScreenError("%s: %s" % (where, msg))


def key_of(nn, nnnn):
    return nn * 10000 + nnnn


def read_catalogue(path):
    out = []
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        where = "%s:%d" % (path, n)
        body = line.split("//")[0].strip()
        if not body or body.startswith("#"):
            continue
        m = re.match(r'^(\d\d)-(\d\d\d\d) ([GSC*]) "([^"]*)"$', body)
        if not m:
            fail(where, 'expected: NN-NNNN AUTH "title"')
        out.append((where, int(m.group(1)), int(m.group(2)), AUTH.index(m.group(3)), m.group(4)))
    keys = [key_of(e[1], e[2]) for e in out]
    for i in range(1, len(keys)):
        if keys[i] <= keys[i - 1]:
            fail(out[i][0], "screens must be in ascending order, each once")
    if len(out) != 718:
        fail(path, "%d screens, not 718" % len(out))
    counts = {}
    for e in out:
        counts[e[1]] = counts.get(e[1], 0) + 1
    if counts != GROUP_COUNTS:
        fail(path, "screens per group %s differ from %s" % (counts, GROUP_COUNTS))
    if (out[0][1], out[0][2]) != (0, 1):
        fail(path, "the first screen must be 00-0001")
    if key_of(99, 9999) in keys:
        fail(path, "99-9999 must stay unused")
    return out


def parm_numbers(parms_dir):
    nums = {}
    for path in glob.glob(os.path.join(parms_dir, "*.tbl")):
        for line in open(path, encoding="utf-8"):
            f = line.split("|")
            if len(f) > 2 and f[0].strip().isdigit():
                nums[f[1].strip()] = int(f[0])
    return nums


class Resolver:
    def __init__(self, objs, screen_ids, parms):
        self.objs = objs
        self.screen_ids = screen_ids
        self.parms = parms

    def obj(self, where, sym, kinds):
        if sym[:3] == "SCN":
            m = re.match(r"^SCN_(\d\d)_(\d\d\d\d)$", sym)
            if not m or key_of(int(m.group(1)), int(m.group(2))) not in self.screen_ids:
                fail(where, "unknown screen '%s'" % sym)
            i = self.screen_ids[key_of(int(m.group(1)), int(m.group(2)))]
        else:
            i = self.objs.resolve(where, sym)
        if sym[:3] not in kinds:
            fail(where, "'%s' cannot stand in a slot of kind %s" % (sym, "/".join(kinds)))
        return i

    def parm(self, where, text):
        if re.match(r"^\d{1,5}$", text):
            return int(text)
        if text not in self.parms:
            fail(where, "unknown parameter '%s'" % text)
        return self.parms[text]


def parse_ids(where, names, slots, res):
    """Maps the trailing symbolic names to their slots, in slot order."""
    out = {s: 0 for s, _ in slots}
    pos = 0
    for sym in names:
        while pos < len(slots) and sym[:3] not in slots[pos][1]:
            pos += 1
        if pos == len(slots):
            fail(where, "'%s' is out of order or of no slot's kind" % sym)
        out[slots[pos][0]] = res.obj(where, sym, slots[pos][1])
        pos += 1
    return out


F_RE = re.compile(r"^f(\d\d)-(\d{4})\.(\d{3}) r=(\d+) c=(\d+) w=(\d+) j=(\S) g=(\S)\s+(\S+)$")
V_RE = re.compile(r"^v(\d\d)-(\d{4})\.(\d{3}) r=(\d+) c=(\d+) w=(\d+) j=(\S) g=(\S) t=(\S\S) ([+-])E ([+-])N "
                  r"p=(\S+) b=(\S+) o=(\d+) d=(auto|\d+,\d+,\d+,\d+)((?:\s+\S+)*)$")
S_RE = re.compile(r'^s(\d\d)-(\d{4})\.(\d{3}) f=(\d+) v=(\d+) ([+-])U a=(\S) "([^"]*)"((?:\s+\S+)*)$')


def check_place(where, row, col, width):
    if not 0 <= row <= 23:
        fail(where, "row %d outside 0..23" % row)
    if not 0 <= col <= 39:
        fail(where, "column %d outside 0..39" % col)
    if not 1 <= width <= 40 or col + width > 40:
        fail(where, "width %d at column %d passes column 40" % (width, col))


YES_FUNC = 4020  # the condition that always shows its field


def conditional(f):
    """A field some condition may hide."""
    return f["vif"] not in (0, YES_FUNC)


def condition_units(vf):
    """{condition id: its stops by item}: the stops of one condition in lists of
    the same item number (o), in the order the items first appear. A list
    shows its rows from the first item on."""
    groups = {}
    for i, f in enumerate(vf):
        if f["N"] and conditional(f):
            units = groups.setdefault(f["vif"], {})
            units.setdefault(f["o"], []).append(i)
    return {v: list(units.values()) for v, units in groups.items()}


def auto_links(vf, needs=None):
    """Links by position among the cursor stops: left and right the nearest stop
    on the same row, up and down the nearest stop on the closest row above or
    below. Fields with links of their own (d=a,b,c,d) keep them.

    Up and down go to an unconditional stop of that row when it has one (the
    nearest column first), else to the stop of the row shown most often: from
    the nearest, on to a stop whose condition that one's needs (needs: {id:
    ids of the conditions it needs}), or, from a field of another condition,
    to a stop of an earlier item of the same condition (a list shows its rows
    from the first item on), so that a key does not lead into a column hidden
    while the rest of the row is shown.

    Stops at the same place (on one row, their cells overlapping) are
    alternatives (their conditions show one of them): they are chained in
    index order, each key passing on to the next alternative before it leaves
    the place, so that the cursor, which passes over hidden fields along their
    own links, always finds the one shown."""
    places, place_of = {}, {}
    for i, f in enumerate(vf):
        if f["auto"]:
            f["links"] = [0xFF] * 4
        if not f["N"]:
            continue
        over = sorted({place_of[j] for j in place_of if vf[j]["row"] == f["row"] and
                       vf[j]["col"] < f["col"] + f["width"] and f["col"] < vf[j]["col"] + vf[j]["width"]})
        key = over[0] if over else i
        for k in over[1:]:  # a field that joins two places makes them one
            for j in places.pop(k):
                place_of[j] = key
                places[key].append(j)
        places.setdefault(key, []).append(i)
        place_of[i] = key
    for k in places:
        places[k].sort()
    firsts = sorted(m[0] for m in places.values())
    # The place of each conditional stop among the rows (items) of its condition.
    order = {}
    for units in condition_units(vf).values():
        for n, unit in enumerate(units, 1):
            for i in unit:
                order[i] = n

    def members(j):
        return places[place_of[j]]

    def rank(j):
        """0 for a place an unconditional stop holds, else its earliest place
        among the stops of its condition."""
        return min(order.get(m, 0) for m in members(j))
    for i in firsts:
        f = vf[i]
        same = [j for j in firsts if j != i and vf[j]["row"] == f["row"]]
        left = [j for j in same if vf[j]["col"] < f["col"]]
        right = [j for j in same if vf[j]["col"] > f["col"]]
        lk = max(left, key=lambda j: vf[j]["col"]) if left else 0xFF
        rk = min(right, key=lambda j: vf[j]["col"]) if right else 0xFF

        def vert(rows):
            if not rows:
                return 0xFF
            r = max(rows) if rows[0] < f["row"] else min(rows)
            cand = [j for j in firsts if vf[j]["row"] == r]
            best = min(cand, key=lambda j: (rank(j) > 0, abs(vf[j]["col"] - f["col"]), j))
            for _ in range(len(cand)):
                if not rank(best):
                    break
                v = vf[best]["vif"]
                # (a list's own rows go down their column)
                wider = [j for j in cand if rank(j) and ((vf[j]["vif"] == v != f["vif"] and rank(j) < rank(best)) or
                                                        vf[j]["vif"] in (needs or {}).get(v, ()))]
                if not wider:
                    break
                best = min(wider, key=lambda j: (vf[j]["vif"] == v, abs(vf[j]["col"] - f["col"]), rank(j), j))
            return best
        up = vert(sorted({vf[j]["row"] for j in firsts if vf[j]["row"] < f["row"]}))
        down = vert(sorted({vf[j]["row"] for j in firsts if vf[j]["row"] > f["row"]}))
        # Keys backwards (left, up) enter a place at its last alternative.
        lk = members(lk)[-1] if lk != 0xFF else lk
        up = members(up)[-1] if up != 0xFF else up
        alt = members(i)
        for n, j in enumerate(alt):
            back = alt[n - 1] if n else None
            fwd = alt[n + 1] if n + 1 < len(alt) else None
            if vf[j]["auto"]:
                vf[j]["links"] = [lk if back is None else back, up if back is None else back,
                                  rk if fwd is None else fwd, down if fwd is None else fwd]


def parse_screen(path, nn, nnnn, res, needs=None):
    ff, vf, hdr = [], [], None
    text = open(path, encoding="utf-8").read()
    lines = text.split("\n")
    start = 0
    if "*** Generated by " in text:
        for n, line in enumerate(lines):
            if line.rstrip().endswith("*/"):
                start = n + 1
                break
    for n in range(start, len(lines)):
        line = lines[n].strip()
        where = "%s:%d" % (path, n + 1)
        if not line or line.startswith("//"):
            continue
        if hdr is not None:
            fail(where, "nothing may follow the screen line")
        m = F_RE.match(line)
        if m:
            if vf:
                fail(where, "fixed fields come before the variable fields")
            if (int(m.group(1)), int(m.group(2)), int(m.group(3))) != (nn, nnnn, len(ff)):
                fail(where, "field id must be f%02d-%04d.%03d" % (nn, nnnn, len(ff)))
            r, c, w = int(m.group(4)), int(m.group(5)), int(m.group(6))
            check_place(where, r, c, w)
            if m.group(7) not in JUSTIFY or m.group(8) not in ATTR[:2]:
                fail(where, "bad justify or attribute letter")
            ph = res.obj(where, m.group(9), ("FPH", "MPH"))
            ff.append(dict(row=r, col=c, width=w, just=JUSTIFY.index(m.group(7)),
                           attr=ATTR.index(m.group(8)), spare=0, phrase=ph, where=where))
            continue
        m = V_RE.match(line)
        if m:
            if (int(m.group(1)), int(m.group(2)), int(m.group(3))) != (nn, nnnn, len(vf)):
                fail(where, "field id must be v%02d-%04d.%03d" % (nn, nnnn, len(vf)))
            r, c, w = int(m.group(4)), int(m.group(5)), int(m.group(6))
            check_place(where, r, c, w)
            if m.group(7) not in JUSTIFY or m.group(8) not in ATTR[:2] or m.group(9) not in TOKENS[:12]:
                fail(where, "bad justify, attribute or token letters")
            f = dict(row=r, col=c, width=w, just=JUSTIFY.index(m.group(7)), attr=ATTR.index(m.group(8)),
                     token=TOKENS.index(m.group(9)), E=int(m.group(10) == "+"), N=int(m.group(11) == "+"),
                     pnum=res.parm(where, m.group(12)), bnum=res.parm(where, m.group(13)),
                     o=int(m.group(14)), flags=0, auto=m.group(15) == "auto")
            f["links"] = [0xFF] * 4 if f["auto"] else [int(x) for x in m.group(15).split(",")]
            f.update(parse_ids(where, m.group(16).split(), V_SLOTS, res))
            f["where"] = where
            vf.append(f)
            continue
        m = S_RE.match(line)
        if m:
            if (int(m.group(1)), int(m.group(2))) != (nn, nnnn):
                fail(where, "screen line of another screen")
            if int(m.group(4)) != len(ff) or int(m.group(5)) != len(vf):
                fail(where, "counts f=%s v=%s, the file has %d and %d" % (m.group(4), m.group(5), len(ff), len(vf)))
            if m.group(7) not in AUTH:
                fail(where, "bad auth letter")
            hdr = dict(initial=int(m.group(3)), u=int(m.group(6) == "+"), auth=AUTH.index(m.group(7)),
                       title=m.group(8), where=where)
            hdr.update(parse_ids(where, m.group(9).split(), S_SLOTS, res))
            continue
        fail(where, "not a field or screen line")
    if hdr is None:
        fail(path, "no screen line")
    if len(ff) > MAX_F or len(vf) > MAX_V:
        fail(path, "more than %d fixed or %d variable fields" % (MAX_F, MAX_V))
    if any(f["auto"] for f in vf):
        auto_links(vf, needs)
    for f in vf:
        for lk in f["links"]:
            if lk != 0xFF and lk >= len(vf):
                fail(f["where"], "link %d outside the %d variable fields" % (lk, len(vf)))
    if vf and hdr["initial"] >= len(vf):
        fail(hdr["where"], "initial field %d outside the variable fields" % hdr["initial"])
    return ff, vf, hdr


def read_screens(folder, objs, texts, needs=None):
    cat = read_catalogue(os.path.join(folder, "catalogue.txt"))
    screen_ids = {key_of(e[1], e[2]): 6311 + k for k, e in enumerate(cat)}
    parms = parm_numbers(os.path.join(folder, "..", "..", "Database", "parms"))
    res = Resolver(objs, screen_ids, parms)
    skel = objs.resolve("skeleton", SKELETON_PHRASE, ("FPH",))
    sources = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.scr"))):
        m = re.match(r"^(\d\d)-(\d{4})\.scr$", os.path.basename(path))
        if not m:
            fail(path, "screen sources are named NN-NNNN.scr")
        k = key_of(int(m.group(1)), int(m.group(2)))
        if k not in screen_ids:
            fail(path, "no catalogue slot for this screen")
        sources[k] = path
    screens = []
    for where, nn, nnnn, auth, title in cat:
        k = key_of(nn, nnnn)
        if k in sources:
            ff, vf, hdr = parse_screen(sources[k], nn, nnnn, res, needs)
            if hdr["title"] != title or hdr["auth"] != auth:
                fail(hdr["where"], "title or auth letter differ from the catalogue")
        else:
            ff = [dict(row=10, col=0, width=40, just=1, attr=0, spare=0, phrase=skel)]
            vf = []
            hdr = dict(initial=0, u=0, auth=auth, title=title, next=0, enf=0, kef=0, exf=0)
        screens.append(dict(nn=nn, nnnn=nnnn, ff=ff, vf=vf, hdr=hdr, path=sources.get(k)))
    return screens


# ---- packing ------------------------------------------------------------------------

def pack_u16(v):
    if v <= 9:
        return [0xFF - v]
    if v >= 0xF600:
        raise ScreenError("value %d cannot be packed" % v)
    return [v >> 8, v & 0xFF]


def pack_f(ff):
    out = []
    prev = dict(F_START)
    for f in ff:
        flag, body = 0, []
        for bit, key in enumerate(("row", "col", "width", "just", "attr", "spare")):
            if f[key] == prev[key]:
                flag |= 1 << bit
            else:
                body.append(f[key])
        if f["phrase"] == prev["phrase"]:
            flag |= 1 << 6
        else:
            body += pack_u16(f["phrase"])
        out += [flag] + body
        prev = dict(f)
    return out


def toggled(e):
    return 1 if e == 0 else 0


def pack_v(vf):
    out = []
    prev = dict(V_START)
    for f in vf:
        h, body = 0, []
        for bit, key in enumerate(("row", "col", "width", "just", "attr", "token")):
            if f[key] == prev[key]:
                h |= 1 << bit
            else:
                body.append(f[key])
        for bit, key in ((6, "E"), (7, "N")):
            if f[key] == prev[key]:
                h |= 1 << bit
            elif f[key] != toggled(prev[key]):
                raise ScreenError("%s: %s cannot be packed" % (f.get("where", "?"), key))
        for bit, key in ((8, "pnum"), (9, "bnum"), (10, "o"), (11, "flags")):
            if key == "o" and f["o"] == prev["o"] + 1:
                h |= (1 << 10) | (1 << 23)
            elif f[key] == prev[key]:
                h |= 1 << bit
            else:
                body += pack_u16(f[key])
        if f["links"] == [0xFF] * 4 and prev["links"] != [0xFF] * 4:
            h |= 0xF << 12 | 1 << 22
        else:
            for j in range(4):
                if f["links"][j] == prev["links"][j]:
                    h |= 1 << (12 + j)
                else:
                    body.append(f["links"][j])
        for bit, key in enumerate(("vif", "phrase", "gef", "puf", "arf", "enter"), 16):
            if f[key] == prev[key]:
                h |= 1 << bit
            else:
                body += pack_u16(f[key])
        out += [h >> 16, (h >> 8) & 0xFF, h & 0xFF] + body
        prev = dict(f)
    return out


def emit_records(screens):
    o = []
    for s in screens:
        tag = "%02d_%04d" % (s["nn"], s["nnnn"])
        for which, data in (("f", pack_f(s["ff"])), ("v", pack_v(s["vf"]))):
            data = data or [0]
            o.append("const uint8_t %s_%s[] = {%s};\n" % (which, tag, ", ".join(map(str, data))))
    o.append("const screen_rec screens[718] = {\n")
    for s in screens:
        h = s["hdr"]
        tag = "%02d_%04d" % (s["nn"], s["nnnn"])
        o.append('  {f_%s, v_%s, %d, %d, %d, %d, %d, %d, %d, "%s", %d, %d, %d, %d},\n' % (
            tag, tag, h["initial"], s["nn"], s["nnnn"], len(s["ff"]), len(s["vf"]), h["u"], h["auth"],
            h["title"].replace("\\", "\\\\"), h["next"], h["enf"], h["kef"], h["exf"]))
    o.append("};\n")
    return "".join(o)


def dump(screens):
    """One line per screen and field in numbers, for the unpacking test."""
    o = []
    for s in screens:
        h = s["hdr"]
        o.append("s %d %d %d %d %d %d %d %d %d %d %d\n" % (
            s["nn"], s["nnnn"], len(s["ff"]), len(s["vf"]), h["initial"], h["u"], h["auth"],
            h["next"], h["enf"], h["kef"], h["exf"]))
        for f in s["ff"]:
            o.append("f %d %d %d %d %d %d %d\n" % tuple(f[k] for k in (
                "row", "col", "width", "just", "attr", "spare", "phrase")))
        for f in s["vf"]:
            o.append("v %s\n" % " ".join(str(x) for x in (
                [f[k] for k in ("row", "col", "width", "just", "attr", "token", "E", "N", "pnum", "bnum", "o",
                                "flags")] + f["links"] + [f[k] for k in ("vif", "phrase", "gef", "puf", "arf",
                                                                          "enter")])))
    return "".join(o)
