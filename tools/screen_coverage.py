"""How much of the catalogue and of the bound screen functions the screen
sources hold (used by tools/screen-coverage).

Reads the same sources as gen_mmi.py. A bound function that no source names
must be listed in Mmi/screens/reached-otherwise.txt with how it is reached or
why no page carries it; a listed one that a source names is a stale line.

The check holds the reasons to what the sources show:
- a reason never says the function waits for its line ("... yet", "belongs
  on ..."), nor a screen's that it waits for its way in;
- "called by X": X is a function of Mmi/ whose code names the function, and X
  is reached itself: named by a screen, reached through the code of one that is
  (a chain of calls), or listed as called by one that is;
- a reason of reach ("called by", "reached") that names a screen NN-NNNN names
  one that carries the function or a function the reason names (which leads to
  it); reasons of why no page carries a function name the pages searched;
- no two bound functions have one body: the second runs the first (a body
  that only returns a constant, does nothing or runs one other function is no
  copy).
"""
import glob
import os
import re

import gen_mmi
from screens import parse
from screens import rules

FUNC_KINDS = ("VIF", "GEF", "PUF", "ARF", "ENF", "KEF", "EXF")
REACHED_LIST = "reached-otherwise.txt"
# Reasons that say where a function belongs, not how it is reached.
NOT_REACHED = ("no screen yet", "not on its screen yet")
WAITING = re.compile(r"\byet\b|\bbelongs on\b")
# A reason of reach and the screens it names.
REACH = re.compile(r"^(called by|reached)\b")
SCREEN_NUMBER = re.compile(r"\b(\d\d)-(\d{4})\b")
# A screen's line of the list (its reason says how it is reached).
SCREEN_TOKEN = re.compile(r"^\d\d-\d{4}$")
# A top-level definition in the code (a line that opens a function's body).
DEFINITION = re.compile(r"^[A-Za-z_][\w:<>*& ]*?\b([A-Za-z_]\w*)\s*\([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*\)"
                        r"\s*(?:const\s*)?\{", re.M)


class Sources:
    def __init__(self, src):
        self.src = src
        self.objs = gen_mmi.read_objects(src)
        texts = gen_mmi.read_phrases(os.path.join(src, "phrases.tbl"), self.objs)
        self.funcs = gen_mmi.scan_functions(src, self.objs)
        self.screens = parse.read_screens(os.path.join(src, "screens"), self.objs, texts)
        self.catalogue = read_catalogue_marks(os.path.join(src, "screens", "catalogue.txt"))

    def screens_naming(self):
        """{(nn, nnnn): function ids its source names}."""
        out = {}
        for s in self.screens:
            if not s.get("path"):
                continue
            ids = out.setdefault((s["nn"], s["nnnn"]), set())
            for f in s["vf"]:
                ids.update(f[k] for k in ("vif", "gef", "puf", "arf") if f[k])
            ids.update(s["hdr"][k] for k in ("enf", "kef", "exf") if s["hdr"].get(k))
        return out

    def token(self, i):
        return "%s_%s" % (gen_mmi.kind_of(i), self.objs.names[i])

    def bound(self):
        """Tokens of the functions the code binds: {token: id}."""
        return {self.token(i): i for i in self.funcs}

    def named(self):
        """Function ids the screen sources name."""
        out = set()
        for s in self.screens:
            if not s.get("path"):
                continue
            for f in s["vf"]:
                out.update(f[k] for k in ("vif", "gef", "puf", "arf") if f[k])
            out.update(s["hdr"][k] for k in ("enf", "kef", "exf") if s["hdr"].get(k))
        return out


def read_catalogue_marks(path):
    """The catalogue numbers the documents give (slots picked here are left out)."""
    out = set()
    for line in open(path, encoding="utf-8"):
        m = re.match(r"^(\d\d)-(\d{4}) ", line)
        if m and "chosen: slot" not in line:
            out.add((int(m.group(1)), int(m.group(2))))
    return out


def read_reached(path):
    """Entries of reached-otherwise.txt: {token: (where, reason)}, and faults."""
    return rules.read_entries(path, "how it is reached")


def check_functions(srcs, reached):
    """A bound function is on a screen or listed, never both; a listed function
    token is a bound function."""
    bound, named = srcs.bound(), srcs.named()
    faults = []
    for tok, i in sorted(bound.items()):
        if i not in named and tok not in reached:
            faults.append("%s: %s is on no screen and not listed in %s"
                          % (os.path.join(srcs.src, "screens", REACHED_LIST), tok, REACHED_LIST))
    for tok, (where, _) in sorted(reached.items()):
        if tok[:3] not in FUNC_KINDS:
            continue
        if tok not in bound:
            faults.append("%s: %s is no bound screen function" % (where, tok))
        elif bound[tok] in named:
            faults.append("%s: %s is on a screen; take it off the list" % (where, tok))
    return faults


def read_bodies(src):
    """{name: body text} of the functions defined in Mmi/**/*.cpp, comments out."""
    out = {}
    for path in sorted(glob.glob(os.path.join(src, "**", "*.cpp"), recursive=True)):
        text = re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: " " * len(m.group(0)),
                      open(path, encoding="utf-8").read(), flags=re.S)
        for m in DEFINITION.finditer(text):
            depth, end = 1, m.end()
            while end < len(text) and depth:
                depth += {"{": 1, "}": -1}.get(text[end], 0)
                end += 1
            out.setdefault(m.group(1), text[m.end():end - 1])
    return out


def bare(tok):
    return tok[4:] if tok[:3] in FUNC_KINDS and tok[3:4] == "_" else tok


def names_in(body):
    return {bare(n) for n in re.findall(r"[A-Za-z_]\w*", body)}


def reached_by_code(srcs, bodies):
    """Names of the functions reached from the screens: those a source names and,
    on through their code, every function a reached one names."""
    todo = [srcs.objs.names[i] for i in srcs.named() if i in srcs.funcs]
    seen = set(todo)
    while todo:
        n = todo.pop()
        for m in names_in(bodies.get(n, "")):
            if m in bodies and m not in seen:
                seen.add(m)
                todo.append(m)
    return seen


def callers(why):
    """The functions a "called by" reason names as callers."""
    head = re.split(r",|;| through | \(| for | once | which | the ", why[len("called by"):], 1)[0]
    return [c.strip() for c in re.split(r"\band\b", head) if re.match(r"^\s*[A-Za-z_]\w*\s*$", c)]


def copy_body(body, bound_names):
    """The body, squeezed, when it is one another could copy: not empty, not only
    a constant returned, not only one other function run."""
    b = re.sub(r"\s+", "", body)
    if re.match(r"^(return(-?\d+|true|false)?;)?$", b):
        return None
    m = re.match(r"^(?:return)?(?:Call_\w+_func\((\w+)\)|(\w+)\([^()]*\));$", b)
    if m and bare(m.group(1) or m.group(2)) in bound_names:
        return None
    return b


def check_reasons(srcs, reached):
    """The reasons of reached-otherwise.txt hold (see the module's text)."""
    faults = []
    bound, named = srcs.bound(), srcs.named()
    bodies = read_bodies(srcs.src)
    by_code = reached_by_code(srcs, bodies)
    bare_bound = {bare(t): t for t in bound}
    carried = srcs.screens_naming()
    memo = {}

    def holds(tok, trail=()):
        """The listed function's reason holds as a way it is reached or kept."""
        if tok in memo:
            return memo[tok]
        if tok in trail or tok not in reached:
            return False
        why = reached[tok][1]
        # Only a reason of reach makes its function a way in for what it calls.
        ok = not WAITING.search(why) and why.startswith("called by") and bool(callers(why))
        if ok:
            ok = all(caller_ok(tok, c, trail + (tok,)) is None for c in callers(why))
        memo[tok] = ok
        return ok

    def caller_ok(tok, c, trail):
        """None when c calls tok and is reached, else what is wrong."""
        name = bare(c)
        if name not in bodies:
            return "%s is no function of the code" % c
        if not re.search(r"\b(%s|%s)\b" % (re.escape(bare(tok)), re.escape(tok)), bodies[name]):
            return "%s does not call %s" % (c, tok)
        if name in by_code:
            return None
        ctok = bare_bound.get(name)
        if ctok and ctok in reached and holds(ctok, trail):
            return None
        return "%s is on no screen, reached by no screen's code and not itself called by one that is" % c

    for tok, (where, why) in sorted(reached.items()):
        if SCREEN_TOKEN.match(tok) and WAITING.search(why):
            faults.append("%s: %s waits for its way in (%r); give it one or say why the documents give none"
                          % (where, tok, why[:60]))
            continue
        if tok[:3] not in FUNC_KINDS or tok not in bound:
            continue
        if WAITING.search(why):
            faults.append("%s: %s waits for its line (%r); place it or say how it is reached" % (where, tok, why[:60]))
            continue
        if why.startswith("called by"):
            cs = callers(why)
            if not cs:
                faults.append("%s: %s: \"called by\" names no caller" % (where, tok))
            for c in cs:
                wrong = caller_ok(tok, c, (tok,))
                if wrong:
                    faults.append("%s: %s: %s" % (where, tok, wrong))
        if REACH.match(why):
            leads = {bound[tok]} | {bound[bare_bound[n]] for n in names_in(why) if n in bare_bound}
            for m in SCREEN_NUMBER.finditer(why):
                key = (int(m.group(1)), int(m.group(2)))
                if not carried.get(key, set()) & leads:
                    faults.append("%s: %s: %s neither carries it nor a function the reason names"
                                  % (where, tok, m.group(0)))
    # Two bound functions of one body.
    names = {bare(t) for t in bound}
    seen = {}
    for tok in sorted(bound):
        b = copy_body(bodies.get(bare(tok), ""), names)
        if b is None:
            continue
        if b in seen:
            faults.append("%s: %s has the body of %s; let it run that one"
                          % (os.path.join(srcs.src, "screens", REACHED_LIST), tok, seen[b]))
        else:
            seen[b] = tok
    return faults


def report(srcs, reached):
    """The coverage lines: per catalogue group, per function kind, the totals."""
    lines = []
    groups = {}
    for s in srcs.screens:
        if (s["nn"], s["nnnn"]) not in srcs.catalogue:
            continue
        g = groups.setdefault(s["nn"], [0, 0, 0, 0])
        g[1] += 1
        if s.get("path"):
            g[0] += 1
            if any(f["puf"] for f in s["vf"]):
                g[2] += 1
                g[3] += s["hdr"]["auth"] == 0
    for nn in sorted(groups):
        s, c, e, o = groups[nn]
        lines.append("group %02d: %d of %d screens, %d editable, %d open" % (nn, s, c, e, o))
    bound, named = srcs.bound(), srcs.named()
    on_total = 0
    for kind in FUNC_KINDS:
        ids = [i for t, i in bound.items() if t[:3] == kind]
        on = sum(1 for i in ids if i in named)
        other = sum(1 for t, (_, why) in reached.items()
                    if t[:3] == kind and t in bound and not why.startswith(NOT_REACHED))
        on_total += on
        lines.append("%s: on a screen %d of %d, reached otherwise %d" % (kind, on, len(ids), other))
    built = sum(g[0] for g in groups.values())
    lines.append("screens %d of %d; functions on a screen %d of %d"
                 % (built, sum(g[1] for g in groups.values()), on_total, len(bound)))
    return lines
