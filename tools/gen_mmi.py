#!/usr/bin/env python3
"""Build the screen-object tables from the screen engine's text sources.

Usage: gen_mmi.py --src Mmi --out build/gen/Mmi
       gen_mmi.py --check-many LIST    (tools/gen_many.py)

Reads Mmi/objects/objects.txt (object names by id), Mmi/phrases.tbl (the
built-in English phrases), Mmi/lists.txt (text lists), Mmi/icons.txt (icon
records), Mmi/charset/dbcs.txt (double-byte glyph list), Mmi/screens/
(catalogue and screen sources) and scans Mmi/**/*.cpp for screen functions.
Writes mmi_tables.cpp and mmi_ids.h. Any fault in the sources, and any
screen that breaks the rules of tools/screens/rules.py, ends with a non-zero
exit and a message naming the file and line.
"""
import argparse
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens import parse  # noqa: E402
from screens import rules  # noqa: E402
from screens import cursor_rules  # noqa: E402
import gen_many  # noqa: E402

KINDS = [("FPH", 0, 3717), ("MPH", 3718, 4019), ("VIF", 4020, 5197), ("GEF", 5198, 5763),
         ("PUF", 5764, 6208), ("ICO", 6209, 6310), ("SCN", 6311, 7028), ("LIS", 7029, 7347),
         ("ARF", 7348, 7493), ("ENF", 7494, 7809), ("KEF", 7810, 7855), ("EXF", 7856, 7878)]
RANGE = {k: (a, b) for k, a, b in KINDS}
FUNC_KINDS = {"VIF": "uint8_t", "GEF": "void", "PUF": "void", "ARF": "void", "ENF": "void",
              "KEF": "uint8_t", "EXF": "void"}
MAX_MOI = 7878
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_?]*$")
LANGS = ["Eng", "Spa", "Por", "Ger", "Fre", "Dut", "Chi", "Jap"]
ICON_BASE = 0x2000


class SourceError(Exception):
    pass


def fail(where, msg):
    raise SourceError("%s: %s" % (where, msg))


def kind_of(i):
    for k, a, b in KINDS:
        if a <= i <= b:
            return k
    return None


def logical_lines(path):
    """Lines without # comments, with backslash continuations joined."""
    out = []
    buf, start = "", 0
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not buf and line.lstrip().startswith("#"):
                continue
            if line.endswith("\\"):
                if not buf:
                    start = n
                buf += line[:-1] + " "
                continue
            if buf:
                line, n0 = buf + line, start
                buf = ""
            else:
                n0 = n
            if line.strip():
                out.append(("%s:%d" % (path, n0), line))
    if buf:
        fail(path, "continuation at end of file")
    return out


class Objects:
    def __init__(self):
        self.names = {}     # id -> name without prefix
        self.chosen = set()
        self.by_name = {}   # (kind, name) -> id

    def add(self, where, k, i, name, chosen):
        if k not in RANGE:
            fail(where, "unknown kind '%s'" % k)
        a, b = RANGE[k]
        if not a <= i <= b or i == 0:
            fail(where, "id %d outside kind %s (%d..%d)" % (i, k, a, b))
        if k == "SCN":
            fail(where, "screens are named by the catalogue, not here")
        if not NAME_RE.match(name):
            fail(where, "bad name '%s'" % name)
        # Symbolic names fit a 48-byte buffer; phrase files name phrases in at most 35.
        if len(name) > (35 if k in ("FPH", "MPH") else 43):
            fail(where, "name '%s' is too long" % name)
        if i in self.names:
            fail(where, "duplicate id %d (%s and %s)" % (i, self.names[i], name))
        if (k, name) in self.by_name:
            fail(where, "duplicate name %s_%s (ids %d and %d)" % (k, name, self.by_name[(k, name)], i))
        self.names[i] = name
        self.by_name[(k, name)] = i
        if chosen:
            self.chosen.add(i)

    def fill_placeholders(self):
        for k, a, b in KINDS:
            if k == "SCN":
                continue
            for i in range(a, b + 1):
                if i == 0:
                    self.names[0] = "?"
                elif i not in self.names:
                    n = "n%d" % i
                    if (k, n) in self.by_name:
                        fail("objects", "placeholder name %s_%s already used" % (k, n))
                    self.names[i] = n
                    self.by_name[(k, n)] = i

    def resolve(self, where, sym, want=None):
        if sym == "0":
            return 0
        k, sep, n = sym[:3], sym[3:4], sym[4:]
        if sep != "_" or (k, n) not in self.by_name:
            fail(where, "unknown object '%s'" % sym)
        if want and k not in want:
            fail(where, "'%s' is not of kind %s" % (sym, "/".join(want)))
        return self.by_name[(k, n)]


def read_objects(src):
    o = Objects()
    for where, line in logical_lines(os.path.join(src, "objects", "objects.txt")):
        f = line.split()
        if len(f) not in (3, 4) or (len(f) == 4 and f[3] != "chosen"):
            fail(where, "expected: KIND ID NAME [chosen]")
        try:
            i = int(f[1])
        except ValueError:
            fail(where, "bad id '%s'" % f[1])
        o.add(where, f[0], i, f[2], len(f) == 4)
    req = os.path.join(src, "objects", "stated.txt")
    required = []
    if os.path.exists(req):
        for where, line in logical_lines(req):
            f = line.split()
            if len(f) != 2:
                fail(where, "expected: ID KIND_NAME")
            required.append((where, int(f[0]), f[1]))
    o.fill_placeholders()
    for where, i, sym in required:
        if sym[:3] == "SCN":
            continue
        if o.names.get(i) != sym[4:] or kind_of(i) != sym[:3]:
            fail(where, "stated id %d %s is missing from the objects" % (i, sym))
    return o


# ---- phrases -----------------------------------------------------------------

TEXT_RE = re.compile(r'^"((?:[^"\\]|\\.)*)"')


def unescape(t):
    out, i = [], 0
    while i < len(t):
        c = t[i]
        if c == "\\" and i + 1 < len(t):
            d = t[i + 1]
            out.append({"n": "\n", "t": "\t"}.get(d, d))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read_phrases(path, objs):
    """English texts by id from the phrase file; each Eng line must carry a
    // given or // chosen mark. Returns {id: (text, width mark or None)}."""
    raw = open(path, "rb").read()
    if not raw.startswith(b"\xef\xbb\xbf"):
        fail(path, "must begin with the UTF-8 signature EF BB BF")
    lines = raw[3:].decode("utf-8").split("\n")
    texts = {}
    last = None   # id of the message phrase being continued
    for n, line in enumerate(lines, 1):
        where = "%s:%d" % (path, n)
        body, _, comment = line.partition("//")
        body = body.strip()
        if not body:
            continue
        tok = body.split(None, 2)
        if tok[0] == "...":
            if last is None:
                fail(where, "'...' without a message phrase ending in \\n before it")
            m = TEXT_RE.match(body[3:].strip())
            if not m:
                fail(where, "continuation needs a quoted text")
            t = unescape(m.group(1))
            texts[last] = (texts[last][0] + t, None)
            last = last if t.endswith("\n") else None
            continue
        if last is not None:
            fail(where, "expecting '...' after a text ending in \\n")
        if tok[0] != "Eng":
            fail(where, "only English lines belong here (other languages fall back to English)")
        if len(tok) < 3:
            fail(where, "expected: Eng ID \"text\"")
        mark = comment.strip()
        if mark not in ("given", "chosen"):
            fail(where, "English line without a // given or // chosen mark")
        i = objs.resolve(where, tok[1], ("FPH", "MPH"))
        if i in texts:
            fail(where, "phrase %s defined twice" % tok[1])
        rest = tok[2]
        m = TEXT_RE.match(rest)
        if not m or len(m.group(0)) < 2:
            fail(where, "text of %s is not quoted" % tok[1])
        t = unescape(m.group(1))
        if not t:
            fail(where, "English text of %s is empty" % tok[1])
        tail = rest[m.end():]
        width = None
        if tail.strip():
            if tail.rstrip().endswith("|") and not tail.rstrip()[:-1].strip() and i <= 3717:
                width = len(tail.rstrip()) - 1
                if width > 9:
                    fail(where, "width mark of more than 9 blanks")
            else:
                fail(where, "only '|' may follow the text of %s" % tok[1])
        if i <= 3717 and ("\n" in t or "\t" in t):
            fail(where, "field phrase %s holds a newline or tab" % tok[1])
        texts[i] = (t, width)
        last = i if (i > 3717 and t.endswith("\n")) else None
    if last is not None:
        fail(path, "final phrase ends with \\n")
    for i in range(1, 4020):
        if i not in texts:
            fail(path, "phrase %d (%s) has no English line" % (i, objs.names[i]))
    return texts


def c_bytes(b):
    """C string literal of raw bytes, split into lines."""
    out, cur = [], ""
    for x in b:
        if 32 <= x < 127 and x not in (34, 92, 63):
            cur += chr(x)
        else:
            cur += "\\%03o" % x
        if len(cur) > 90:
            out.append('"%s"' % cur)
            cur = ""
    out.append('"%s"' % cur)
    return "\n    ".join(out)


def phrase_block(texts, lo, hi):
    b = bytearray()
    for i in range(lo, hi + 1):
        t, width = texts.get(i, ("?", None))
        b += t.encode("utf-8") + b"\0"
        if width is not None:
            b += b"|" + bytes([ord("0") + width])
    return bytes(b)


# ---- lists and icons ------------------------------------------------------------

def read_lists(path, objs):
    lists = {}
    for where, line in logical_lines(path):
        body = line.split("//")[0].split()
        if len(body) < 3:
            fail(where, "expected: LIS_NAME ID FIRST PHRASE...")
        lid = objs.resolve(where, body[0], ("LIS",))
        if int(body[1]) != lid:
            fail(where, "%s has id %d in the objects, not %s" % (body[0], lid, body[1]))
        first = int(body[2])
        if not 0 <= first <= 65535:
            fail(where, "bad first value")
        els = [objs.resolve(where, s, ("FPH", "MPH")) for s in body[3:]]
        if lid in lists:
            fail(where, "list %s defined twice" % body[0])
        lists[lid] = (first, els)
    return lists


def read_icons(path, objs):
    icons = {}
    if os.path.exists(path):
        for where, line in logical_lines(path):
            f = line.split()
            if len(f) != 4:
                fail(where, "expected: ICO_NAME WIDTH HEIGHT IMAGES")
            i = objs.resolve(where, f[0], ("ICO",))
            w, h, n = (int(x) for x in f[1:])
            if not (1 <= w <= 40 and 1 <= h <= 24 and 1 <= n <= 64):
                fail(where, "bad icon size")
            icons[i] = (w, h, n)
    return icons


def read_dbcs(path):
    cps = []
    for where, line in logical_lines(path):
        cp = int(line.split()[0], 16)
        page = cp >> 8
        if not (0x30 <= page <= 0x33 or 0x4E <= page <= 0x9F or page in (0xF9, 0xFA)):
            fail(where, "U+%04X lies in no page the display set maps" % cp)
        if cp in cps:
            fail(where, "U+%04X listed twice" % cp)
        cps.append(cp)
    if len(cps) != 1019:
        fail(path, "%d double-byte glyphs, not 1019" % len(cps))
    return cps


# ---- screen functions in the code ------------------------------------------------

def scan_functions(src, objs):
    """Screen functions defined in Mmi/**/*.cpp, by object id."""
    found = {}
    # The parameter list stops at its own parenthesis: two one-line functions
    # in a row are two definitions, not one.
    pat = re.compile(r"^(uint8_t|void)\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(\s*int\b[^;{}()]*\)\s*\{", re.M)
    for path in sorted(glob.glob(os.path.join(src, "**", "*.cpp"), recursive=True)):
        text = open(path, encoding="utf-8").read()
        for m in pat.finditer(text):
            ret, name = m.group(1), m.group(2)
            for k, r in FUNC_KINDS.items():
                i = objs.by_name.get((k, name))
                if i is not None and r == ret:
                    found[i] = name
    return found


# ---- output -------------------------------------------------------------------------

HEAD = "// Generated by tools/gen_mmi.py from Mmi/ sources. Do not edit.\n"


def write_file(path, text):
    # An unchanged output keeps its time, so its users are not rebuilt.
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def c_str(s):
    return c_bytes(s.encode("utf-8"))


def gen_ids(objs, key_screens, sources):
    o = [HEAD, "// Object ids by symbolic name.\n#pragma once\n#include <cstdint>\n\n"]
    o.append("// Every screen by its catalogue number NN-NNNN: each source of screens/ and\n"
             "// each screen the key functions name (screens/%s).\n" % rules.KEY_SCREENS_LIST)
    for k in sorted(set(key_screens) | set(sources)):
        o.append("inline constexpr int32_t SCR_%02d_%04d = %d;\n" % (k // 10000, k % 10000, k))
    o.append("\n")
    o.append("enum moi_id : uint16_t {\n")
    for i in sorted(objs.names):
        if i == 0:
            continue
        n = objs.names[i]
        if re.match(r"^n\d+$", n) or "?" in n:
            continue
        o.append("  %s_%s = %d,\n" % (kind_of(i), n, i))
    o.append("};\n")
    return "".join(o)


def gen_tables(objs, texts, lists, icons, dbcs, funcs, screens):
    o = [HEAD, '#include "Mmi/draw/icon_bits.h"\n#include "Mmi/objects/moi_tables.h"\n\n']
    # function declarations
    decl = sorted(set((FUNC_KINDS[kind_of(i)], n) for i, n in funcs.items()))
    for r, n in decl:
        o.append("%s %s(int);\n" % (r, n))
    o.append("\nnamespace {\n")
    # phrase blocks
    o.append("const char eng_fph[] =\n    %s;\n" % c_bytes(phrase_block(texts, 0, 3717)))
    o.append("const char eng_mph[] =\n    %s;\n" % c_bytes(phrase_block(texts, 3718, 4019)))
    # name lists
    for k, a, b in KINDS:
        if k == "SCN":
            continue
        blob = b"".join(objs.names[i].encode() + b"\0" for i in range(a, b + 1))
        o.append("const char names_%s[] =\n    %s;\n" % (k.lower(), c_bytes(blob)))
    # lists
    o.append("const uint16_t list_data[] = {\n")
    offs = {}
    pos = 0
    for lid in range(7029, 7348):
        first, els = lists.get(lid, (0, []))
        offs[lid] = pos
        o.append("  %d, %d,%s  // %s\n" % (len(els), first, "".join(" %d," % e for e in els),
                                            objs.names[lid]))
        pos += 2 + len(els)
    o.append("};\n")
    # icons
    o.append("const icon_rec icons[102] = {\n")
    code = ICON_BASE
    for i in range(6209, 6311):
        w, h, n = icons.get(i, (2, 2, 1))
        b = i - 6209  # images generated from Bmp/icons.txt (tools/gen_icons.py)
        o.append("  {0x%04X, %d, %d, %d, %d, {0, 0}, {icon_bits[%d].s1, icon_bits[%d].s4, "
                 "icon_bits[%d].l1, icon_bits[%d].l8}},  // %s\n"
                 % (code, w, h, n, n, b, b, b, b, objs.names[i]))
        code += n
    o.append("};\n")
    # screens
    o.append(parse.emit_records(screens))
    o.append("}  // namespace\n\n")
    o.append("const char* const ph_eng[2] = {eng_fph, eng_mph};\n")
    o.append("const char* const moi_name_lists[12] = {%s};\n" % ", ".join(
        "nullptr" if k == "SCN" else "names_" + k.lower() for k, _, _ in KINDS))
    o.append("const uint16_t dbcs_code_points[1019] = {\n")
    for j in range(0, len(dbcs), 12):
        o.append("  " + " ".join("0x%04X," % c for c in dbcs[j:j + 12]) + "\n")
    o.append("};\n")
    # object table
    o.append("const moi_slot moi_table[MOI_TABLE_SIZE] = {\n")

    def fslot(i):
        k = kind_of(i)
        fld = "vif" if FUNC_KINDS[k] == "uint8_t" else "fn"
        if i in funcs:
            return "{.%s = %s}" % (fld, funcs[i])
        stub = {"VIF": "Vif_stub", "GEF": "Gef_stub", "KEF": "Kef_stub"}.get(k, "Fn_stub")
        return "{.%s = %s}" % (fld, stub)
    for i in range(4020, 6209):
        o.append("  %s,  // %d %s\n" % (fslot(i), i, objs.names[i]))
    o.append("  {.rec = nullptr},\n")
    for i in range(6209, 6311):
        o.append("  {.rec = &icons[%d]},\n" % (i - 6209))
    for i in range(6311, 7029):
        o.append("  {.rec = &screens[%d]},\n" % (i - 6311))
    for i in range(7029, 7348):
        o.append("  {.rec = &list_data[%d]},\n" % offs[i])
    o.append("  {.rec = nullptr},\n")
    for i in range(7348, 7879):
        o.append("  %s,  // %d %s\n" % (fslot(i), i, objs.names[i]))
    o.append("};\n")
    return "".join(o)


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args(argv)
    try:
        objs = read_objects(a.src)
        texts = read_phrases(os.path.join(a.src, "phrases.tbl"), objs)
        lists = read_lists(os.path.join(a.src, "lists.txt"), objs)
        icons = read_icons(os.path.join(a.src, "icons.txt"), objs)
        dbcs = read_dbcs(os.path.join(a.src, "charset", "dbcs.txt"))
        funcs = scan_functions(a.src, objs)
        needs = cursor_rules.condition_implications(a.src, objs)
        screens = parse.read_screens(os.path.join(a.src, "screens"), objs, texts, needs)
        faults = rules.check(screens, objs, texts, lists, funcs, a.src)
    except SourceError as e:
        sys.stderr.write("gen_mmi: %s\n" % e)
        return 1
    except parse.ScreenError as e:
        sys.stderr.write("gen_mmi: %s\n" % e)
        return 1
    if faults:
        for f in faults:
            sys.stderr.write("gen_mmi: %s\n" % f)
        return 1
    os.makedirs(a.out, exist_ok=True)
    keys = {parse.key_of(s["nn"], s["nnnn"]) for s in screens}
    key_screens, _ = rules.read_key_screens(os.path.join(a.src, "screens"), keys)
    write_file(os.path.join(a.out, "mmi_ids.h"), gen_ids(objs, key_screens, keys))
    write_file(os.path.join(a.out, "mmi_tables.cpp"),
               gen_tables(objs, texts, lists, icons, dbcs, funcs, screens))
    write_file(os.path.join(a.out, "screens_dump.txt"), parse.dump(screens))
    return 0


if __name__ == "__main__":
    sys.exit(gen_many.run(main))
