"""The rules every screen source is held to (used by gen_mmi.py).

A screen that compiles can still be one the panel cannot use: a cursor that
starts on a field it cannot leave, an edit open to a keypad nobody logged in
to, a link to a screen that was never built, a text not written yet, a
function that only runs its stand-in. Each rule names the file, the line and
the reason; the generator fails when any holds.
"""
import glob
import os
import re

import gen_font
import list_texts
from . import parse
from . import cursor_rules
from . import value_rules

MARKER_RE = re.compile(r"^\[(FPH|MPH) \d+\]$")
OPEN_LIST = "open-screens.txt"
LABEL_CONDITIONS_LIST = "label-conditions.txt"
NOT_BUILT_LIST = "not-built.txt"
# The code whose screen numbers are key function targets.
# The screens the key functions name: their numbers are compiled from it.
KEY_SCREENS_LIST = "key-screens.txt"
# Value initialisers: the phrases they copy become stored defaults.
INITIALISER_GLOB = os.path.join("Database", "image", "initialisers_*.cpp")


def screen_name(s):
    return "%02d-%04d" % (s["nn"], s["nnnn"])


def is_marker(text):
    return bool(MARKER_RE.match(text))


def read_entries(path, what):
    """Lines "TOKEN  text" of a list beside the screens, # comments left out:
    {token: (where, text)}, and the faults of the form."""
    out, errors = {}, []
    if not os.path.exists(path):
        return out, errors
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        where = "%s:%d" % (path, n)
        body = line.strip()
        if not body or body.startswith("#"):
            continue
        m = re.match(r"^(\S+)\s+(\S.*)$", body)
        if not m:
            errors.append("%s: expected: the token, blanks and %s" % (where, what))
        elif m.group(1) in out:
            errors.append("%s: %s is listed twice" % (where, m.group(1)))
        else:
            out[m.group(1)] = (where, m.group(2))
    return out, errors


def read_screen_list(path, keys, what):
    """Lines "NN-NNNN  text" of a list beside the screens: {key: (where, text)}."""
    entries, errors = read_entries(path, what)
    out = {}
    for tok, (where, text) in entries.items():
        m = re.match(r"^(\d\d)-(\d{4})$", tok)
        k = parse.key_of(int(m.group(1)), int(m.group(2))) if m else None
        if k not in keys:
            errors.append("%s: %s is no screen of the catalogue" % (where, tok))
        else:
            out[k] = (where, text)
    return out, errors


# ---- edits and logins ---------------------------------------------------------------

def check_auth(s, open_screens):
    hdr = s["hdr"]
    if hdr["auth"] != 0:
        return []
    puts = [f for f in s["vf"] if f["puf"]]
    if puts and s["key"] not in open_screens:
        return ["%s: a put function on a screen of auth level G; give the screen the level its "
                "subject needs or list it in %s" % (puts[0]["where"], OPEN_LIST)]
    return []


def check_open_list(open_screens, by_key):
    out = []
    for k, (where, _) in sorted(open_screens.items()):
        s = by_key[k]
        if s["hdr"]["auth"] != 0:
            out.append("%s: %s has auth level %s, an open screen has G"
                       % (where, screen_name(s), parse.AUTH[s["hdr"]["auth"]]))
    return out


# ---- links ----------------------------------------------------------------------------

def screen_links(s):
    """The screens a source links to by Enter and next page: [(where, id, how)]."""
    out = [(f["where"], f["enter"], "Enter screen") for f in s["vf"] if f["enter"]]
    if s["hdr"].get("next", 0):
        out.append((s["hdr"]["where"], s["hdr"]["next"], "next page"))
    return out


def read_key_screens(folder, keys):
    """The screens the key functions name, from their table (a line: the key
    function's name, then screens NN-NNNN): {key: (first "file:line",
    [functions])}, and the faults of the form."""
    out, errors = {}, []
    path = os.path.join(folder, KEY_SCREENS_LIST)
    if not os.path.exists(path):
        return out, errors
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        where = "%s:%d" % (path, n)
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        fn = words[0]
        if len(words) < 2 or not re.match(r"^[A-Za-z_]\w*$", fn):
            errors.append("%s: expected: a key function's name, then its screens NN-NNNN" % where)
            continue
        for tok in words[1:]:
            m = re.match(r"^(\d\d)-(\d{4})$", tok)
            k = parse.key_of(int(m.group(1)), int(m.group(2))) if m else None
            if k not in keys:
                errors.append("%s: %s is no screen of the catalogue" % (where, tok))
                continue
            names = out.setdefault(k, (where, []))[1]
            if fn not in names:
                names.append(fn)
    return out, errors


def check_not_built(links, targets, listed, keys_with_source, by_key):
    """Links and key function targets to screens without a source must be listed
    as not built yet; a listed screen must still lack a source and be linked."""
    out, linked = [], set()
    for where, k, how in links:
        linked.add(k)
        if k not in keys_with_source and k not in listed:
            out.append("%s: %s %s has no source; build it or list it in %s"
                       % (where, how, screen_name(by_key[k]), NOT_BUILT_LIST))
    for k in sorted(targets):
        linked.add(k)
        if k not in keys_with_source and k not in listed:
            where, names = targets[k]
            out.append("%s: key function target %s (%s) has no source; build it or list it in %s"
                       % (where, screen_name(by_key[k]), ", ".join(names), NOT_BUILT_LIST))
    for k, (where, _) in sorted(listed.items()):
        if k in keys_with_source:
            out.append("%s: %s has a source now; take it off the list" % (where, screen_name(by_key[k])))
        elif k not in linked:
            out.append("%s: nothing links to %s any more; take it off the list"
                       % (where, screen_name(by_key[k])))
    return out


# ---- texts ------------------------------------------------------------------------------

def parm_lists(parms_dir):
    """The texts a parameter brings for its list fields: {number: ('list'|'lists', ids)}."""
    out = {}
    for path in glob.glob(os.path.join(parms_dir, "*.tbl")):
        for line in open(path, encoding="utf-8"):
            f = line.rstrip("\n").split("|")
            if len(f) < 18 or not f[0].strip().isdigit():
                continue
            m = re.match(r"^(lists?):([\d,]+)$", f[17].strip())
            if m:
                out[int(f[0])] = (m.group(1), [int(x) for x in m.group(2).split(",") if x])
    return out


def list_faults(lid, lists, texts, objs):
    """Why a list shows a value without a text, or None."""
    first, els = lists.get(lid, (0, []))
    name = "LIS_" + objs.names[lid]
    if not els:
        return "%s has no texts" % name
    for v, ph in enumerate(els, first):
        if ph == 0:
            return "%s has no text for value %d" % (name, v)
        if is_marker(texts[ph][0]):
            return "%s value %d shows the marker %s" % (name, v, texts[ph][0])
    return None


def check_texts(s, texts, lists, objs, plists):
    out = []
    for f in s["ff"]:
        if f["phrase"] > 3 and is_marker(texts[f["phrase"]][0]):
            out.append("%s: phrase %s has no English text (%s)"
                       % (f["where"], objs.names[f["phrase"]], texts[f["phrase"]][0]))
    for f in s["vf"]:
        ph = f["phrase"]
        if 0 < ph <= 4019 and parse.TOKENS[f["token"]] not in ("IC", "ME"):
            if is_marker(texts[ph][0]):
                out.append("%s: phrase %s has no English text (%s)"
                           % (f["where"], objs.names[ph], texts[ph][0]))
        elif 7029 <= ph <= 7347:
            why = list_faults(ph, lists, texts, objs)
            if why:
                out.append("%s: %s" % (f["where"], why))
        elif ph == 0 and parse.TOKENS[f["token"]] == "LI" and f["pnum"] in plists:
            kind, ids = plists[f["pnum"]]
            for i in ids:
                if kind == "list" and i and is_marker(texts[i][0]):
                    out.append("%s: the list of parameter %d shows the marker %s"
                               % (f["where"], f["pnum"], texts[i][0]))
                    break
                if kind == "lists" and i:
                    why = list_faults(i, lists, texts, objs)
                    if why:
                        out.append("%s: %s (a list of parameter %d)" % (f["where"], why, f["pnum"]))
                        break
    return out


def code_lists(src, objs):
    """Lists whose texts the screen functions show, by LIS_ identifier: {id: first use}.
    A list the code only compares a field's list with shows nothing of its own."""
    out = {}
    for path in sorted(glob.glob(os.path.join(src, "**", "*.cpp"), recursive=True)):
        for n, line in enumerate(open(path, encoding="utf-8"), 1):
            for m in re.finditer(r"(?<![=!]= )\bLIS_([A-Za-z_]\w*)\b(?! [=!]=)", line):
                i = objs.by_name.get(("LIS", m.group(1)))
                if i is not None and i not in out:
                    out[i] = "%s:%d" % (path, n)
    return out


def list_lines(src):
    """Where each list of lists.txt begins: {name: "file:line"}."""
    path = os.path.join(src, "lists.txt")
    out = {}
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        m = re.match(r"^(LIS_\w+)\s", line)
        if m:
            out[m.group(1)] = "%s:%d" % (path, n)
    return out


def check_lists(src, lists, texts, objs):
    out = []
    list_where = list_lines(src)
    for lid in sorted(lists):
        first, els = lists[lid]
        for v, ph in enumerate(els, first):
            if ph and is_marker(texts[ph][0]):
                where = list_where.get("LIS_" + objs.names[lid], "lists")
                out.append("%s: LIS_%s value %d shows the marker %s"
                           % (where, objs.names[lid], v, texts[ph][0]))
                break
    for lid, where in sorted(code_lists(src, objs).items()):
        why = list_faults(lid, lists, texts, objs)
        if why:
            out.append("%s: %s" % (where, why))
    return out


def initialiser_phrases(root):
    """Phrase ids the value initialisers copy into stored texts: {id: where}."""
    out = {}
    call = re.compile(r"\b(?:phrase_text|phrase_pattern)\s*\(\s*c\s*,([^;]*)\)\s*;"
                      r"|\bGet_phrase\s*\(([^()]*)\)")
    for path in sorted(glob.glob(os.path.join(root, INITIALISER_GLOB))):
        text = open(path, encoding="utf-8").read()
        arrays = {m.group(1): m.group(2)
                  for m in re.finditer(r"\b(\w+)\s*\[\s*\d*\s*\]\s*=\s*\{([^}]*)\}", text)}
        for m in call.finditer(text):
            arg = m.group(1) if m.group(1) is not None else m.group(2)
            found = re.findall(r"(?<![\w'])(\d{3,4})(?!\w)", arg)
            for name, body in arrays.items():
                if re.search(r"\b%s\s*\[" % re.escape(name), arg):
                    found += re.findall(r"\b(\d{3,4})\b", body)
            line = text.count("\n", 0, m.start()) + 1
            for x in found:
                out.setdefault(int(x), "%s:%d" % (path, line))
    return out


def check_defaults(root, texts, objs):
    out = []
    for ph, where in sorted(initialiser_phrases(root).items()):
        if ph in texts and is_marker(texts[ph][0]):
            out.append("%s: a stored default copies phrase %s, which has no English text (%s)"
                       % (where, objs.names[ph], texts[ph][0]))
    return out


# ---- what a row shows -------------------------------------------------------------------

def phrase_lines(path):
    """Where each phrase of the phrase file is written: {name with prefix: "file:line"}."""
    out = {}
    for n, line in enumerate(open(path, encoding="utf-8-sig"), 1):
        m = re.match(r"^Eng\s+((?:FPH|MPH)_\S+)\s", line)
        if m:
            out.setdefault(m.group(1), "%s:%d" % (path, n))
    return out


def check_charset(src, texts, objs):
    """Every character of every phrase is one the display shows (or a line break
    of a message)."""
    shown = {gen_font.unicode_of_single(c) for c in gen_font.single_codes() if c not in gen_font.ARROWS}
    where = phrase_lines(os.path.join(src, "phrases.tbl"))
    out = []
    for i in sorted(texts):
        bad = [ch for ch in texts[i][0] if ord(ch) not in shown and ch not in "\n\t"]
        if bad:
            name = ("FPH_" if i <= 3717 else "MPH_") + objs.names[i]
            out.append("%s: %s shows '%s', which the display cannot show"
                       % (where.get(name, "phrases.tbl"), name, bad[0]))
    return out


MARKED = (5, 6, 7, 8)  # justify codes that add a ':' or '?' to the text


def label_text(f, texts, fixed, plain_getters):
    """The text of a label (a fixed field, or a text field that shows its phrase as
    it stands), None for a value."""
    ph = f["phrase"]
    if fixed:
        return texts[ph][0] if ph > 3 else None
    if parse.TOKENS[f["token"]] == "ST" and 0 < ph <= 4019 and f["gef"] in plain_getters:
        return texts[ph][0]
    return None


def room(f):
    """Characters of text a field shows (a marker takes one)."""
    return f["width"] - (1 if f["just"] in MARKED else 0)


def ink(f, text):
    """The columns [first, end) a field can write characters on: a label's text as
    justified, the whole width for a value."""
    c, w, j = f["col"], f["width"], f["just"]
    if text is None:
        return c, c + w
    n = min(len(text.rstrip()), room(f))
    if j in (1, 3, 4):
        return c + (w - n) // 2, c + (w - n) // 2 + n
    if j == 2:
        return c + w - n, c + w
    if j in (5, 6):
        return c, c + w
    if j in (7, 8):
        return c, c + n + 1
    return c, c + n


def field_lists(f, plists):
    """The lists whose texts a list field shows."""
    if "token" not in f or parse.TOKENS[f["token"]] != "LI":
        return []
    if 7029 <= f["phrase"] <= 7347:
        return [f["phrase"]]
    kind, ids = plists.get(f["pnum"], ("", []))
    return [i for i in ids if i] if f["phrase"] == 0 and kind == "lists" else []


def row_fields(s, texts, objs):
    """The fields a screen draws as text: (field, label text or None, condition),
    the condition 0 for one always shown."""
    yes = objs.by_name[("VIF", "yes_func")]
    plain = {0, objs.by_name.get(("GEF", "Underline_string"), 0)}
    out = [(f, label_text(f, texts, True, plain), 0) for f in s["ff"] if f["phrase"] > 3]
    for f in s["vf"]:
        if parse.TOKENS[f["token"]] not in ("IC", "ME"):
            out.append((f, label_text(f, texts, False, plain), 0 if f["vif"] == yes else f["vif"]))
    return out


def shown_together(a, b):
    """Whether two fields of a row can be drawn at once: a fixed field always is;
    variable fields of other conditions may be alternatives."""
    (fa, _, va), (fb, _, vb) = a, b
    if "token" not in fa or "token" not in fb:
        return True
    # One condition asked of other items (o) may pick one of several fields at
    # one place.
    same_place = (fa["col"], fa["width"]) == (fb["col"], fb["width"])
    return (va == vb and (fa["o"] == fb["o"] or not same_place)) or va == 0 or vb == 0


def check_layout(s, texts, lists, objs, plists):
    """A label shows whole, a list field has room for each of its texts, the fields
    of a row drawn at once share no cell, and a label's text ends at least a blank
    before the next field."""
    out = []
    items = row_fields(s, texts, objs)
    for f, t, _ in items:
        if t is not None and len(t.rstrip()) > room(f):
            out.append("%s: \"%s\" is cut to %d characters" % (f["where"], t.rstrip(), room(f)))
        for lid in field_lists(f, plists):
            first, els = lists.get(lid, (0, []))
            long = [texts[e][0] for e in els if e and len(texts[e][0].rstrip()) > room(f)]
            if long:
                out.append("%s: LIS_%s text \"%s\" is cut to %d characters"
                           % (f["where"], objs.names[lid], long[0].rstrip(), room(f)))
    for a in range(len(items)):
        for b in range(len(items)):
            (fa, ta, _), (fb, tb, _) = items[a], items[b]
            if a == b or fa["row"] != fb["row"] or not shown_together(items[a], items[b]):
                continue
            if a < b and fa["col"] < fb["col"] + fb["width"] and fb["col"] < fa["col"] + fa["width"]:
                out.append("%s: the field shares cells of row %d with %s"
                           % (fa["where"], fa["row"], os.path.basename(fb["where"])))
            elif ta is not None and fa["col"] < fb["col"] and ink(fa, ta)[1] >= ink(fb, tb)[0] \
                    and fa["col"] + fa["width"] <= fb["col"]:
                out.append("%s: \"%s\" runs into %s with no blank between"
                           % (fa["where"], ta.rstrip(), os.path.basename(fb["where"])))
    return out


def read_label_conditions(path, objs):
    """Label and value conditions allowed to differ: {(label VIF, value VIF): where}."""
    entries, errors = read_entries(path, "the reason")
    out = {}
    for tok, (where, _) in entries.items():
        m = re.match(r"^(VIF_\w+|always)/(VIF_\w+|always)$", tok)
        ids = [0 if x == "always" else objs.by_name.get(("VIF", x[4:])) for x in m.groups()] if m else None
        if not ids or None in ids:
            errors.append("%s: expected: LABEL_VIF/VALUE_VIF (or always) and the reason" % where)
        else:
            out[tuple(ids)] = where
    return out, errors


def check_label_conditions(s, texts, objs, allowed, used):
    """A value and its label (the nearest label left of it on its row) answer to
    the same condition, unless the pair of conditions is listed with a reason."""
    out = []
    items = row_fields(s, texts, objs)
    # A text of one or two characters marks the value before it; it names none.
    labels = [x for x in items if x[1] is not None and len(x[1].strip()) > 2]
    values = [x for x in items if x[1] is None and x[0]["gef"]]
    for v, _, vv in values:
        left = [x for x in labels + values
                if x[0] is not v and x[0]["row"] == v["row"] and ink(x[0], x[1])[1] <= v["col"]]
        if not left:
            continue
        col = max(x[0]["col"] for x in left)
        near = [x for x in left if x[0]["col"] == col]
        if any(lt is not None and lv == vv for _, lt, lv in near):
            continue
        # A value nearest on the left (a name, a number) is what this one belongs to.
        near = [x for x in near if x[1] is not None]
        if len(near) < len([x for x in left if x[0]["col"] == col]):
            continue
        # Labels at one place are alternatives: a listed pair of any of them holds.
        listed = [(lv, vv) for _, _, lv in near if (lv, vv) in allowed]
        if listed:
            used.update(listed)
            continue
        lf, lt, lv = near[0]
        out.append("%s: the value answers to %s, its label \"%s\" (%s) to %s; give both one condition "
                   "or list the pair in %s" % (v["where"], objs.names[vv] if vv else "none",
                                               lt.rstrip(), os.path.basename(lf["where"]),
                                               objs.names[lv] if lv else "none", LABEL_CONDITIONS_LIST))
    return out


# ---- functions --------------------------------------------------------------------------

def check_bound(s, funcs, objs):
    out = []
    for f in s["vf"]:
        for slot in ("vif", "gef", "puf", "arf"):
            i = f[slot]
            if i and i not in funcs:
                out.append("%s: %s_%s runs the stand-in: no function is bound to id %d"
                           % (f["where"], slot.upper(), objs.names[i], i))
    for slot, kind in (("enf", "ENF"), ("kef", "KEF"), ("exf", "EXF")):
        i = s["hdr"].get(slot, 0)
        if i and i not in funcs:
            out.append("%s: %s_%s runs the stand-in: no function is bound to id %d"
                       % (s["hdr"]["where"], kind, objs.names[i], i))
    return out


# ---- all rules --------------------------------------------------------------------------

def check(screens, objs, texts, lists, funcs, src):
    """Every fault of the rules, one message each ("file:line: reason")."""
    folder = os.path.join(src, "screens")
    root = os.path.join(src, "..")
    by_key = {parse.key_of(s["nn"], s["nnnn"]): s for s in screens}
    for k, s in by_key.items():
        s["key"] = k
    keys_with_source = {k for k, s in by_key.items() if s.get("path")}
    open_screens, errors = read_screen_list(os.path.join(folder, OPEN_LIST), by_key, "the reason")
    not_built, e2 = read_screen_list(os.path.join(folder, NOT_BUILT_LIST), by_key, "what links to it")
    initial, e3 = read_screen_list(os.path.join(folder, cursor_rules.INITIAL_LIST), by_key, "the reason")
    implied = cursor_rules.condition_implications(src, objs)
    errors += e2 + e3 + check_open_list(open_screens, by_key) + cursor_rules.check_initial_list(initial, by_key)
    plists = parm_lists(os.path.join(root, "Database", "parms"))
    allowed, e3 = read_label_conditions(os.path.join(folder, LABEL_CONDITIONS_LIST), objs)
    errors += e3
    used = set()
    links = []
    for s in screens:
        if not s.get("path"):
            continue
        errors += cursor_rules.check_cursor(s, objs, initial, implied)
        errors += check_auth(s, open_screens)
        links += screen_links(s)
        errors += check_texts(s, texts, lists, objs, plists)
        errors += check_bound(s, funcs, objs)
        errors += check_layout(s, texts, lists, objs, plists)
        errors += check_label_conditions(s, texts, objs, allowed, used)
    for pair, where in sorted(allowed.items(), key=lambda x: x[1]):
        if pair not in used:
            errors.append("%s: no value and label answer to this pair any more; take it off the list" % where)
    errors += check_charset(src, texts, objs)
    key_of_id = {6311 + n: s["key"] for n, s in enumerate(screens)}
    links = [(w, key_of_id[i], how) for w, i, how in links]
    targets, e4 = read_key_screens(folder, set(by_key))
    errors += e4 + check_not_built(links, targets, not_built, keys_with_source, by_key)
    errors += check_lists(src, lists, texts, objs)
    errors += list_texts.check(src, lists, texts, objs, list_lines(src))
    errors += check_defaults(root, texts, objs)
    errors += value_rules.check(screens, objs, lists, plists, src)
    return errors
