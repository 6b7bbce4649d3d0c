"""How much of the catalogue and of the bound screen functions the screen
sources hold (used by tools/screen-coverage).

Reads the same sources as gen_mmi.py. A bound function that no source names
must be listed in Mmi/screens/reached-otherwise.txt with how it is reached or
why no page carries it; a listed one that a source names is a stale line.

The check holds every reason to what the sources show, and refuses one it
cannot verify:
- a reason never says the function waits for its line ("... yet", "belongs
  on ..."), nor a screen's that it waits for its way in;
- every name with an underscore a reason gives is a bound function, a
  function of the code of Mmi/, a parameter of the dictionary or a name that
  code uses; every file it names (act/x.cpp) is one of Mmi/; every page it
  names, alone or as a range a..b, has a source;
- in each clause (split at ";"), each page named outside a searched list
  carries one of the clause's names, and each name that is on a screen is on
  one of its pages: a bound function on the page's source, anything else
  through the page's fields and the code its functions run;
- a function's reason begins "called by" or "on no screen:". "called by X":
  X is a function of Mmi/ whose code names the function, and X is reached
  itself: named by a screen, reached through the code of one that is (a chain
  of calls), or listed as called by one that is;
- what an "on no screen" reason says of the function holds: its caller ("its
  one caller X" names it), a test or function it runs or that runs it ("the
  negation of X", "the test of X", "runs X", "run by X"), a constant ("always
  true"/"always false": its body returns it), an empty body ("it does
  nothing"), a parameter the dictionary does not hold that its code reads,
  and "in the screens' code, NAME is used only by X and Y";
- a function's reason states at least one of those facts, or a page paired
  with what it shows, or the pages searched;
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
# How a reason begins: a function's, a screen's.
FUNCTION_LEADS = ("called by ", "on no screen: ")
SCREEN_LEADS = ("screen: ", "no way in: ", "fault: ", "no source yet: ")
# A page, or the pages of a range, a reason names.
PAGE_OR_RANGE = re.compile(r"\b(\d\d)-(\d{4})(?:\.\.(\d\d)-(\d{4}))?\b")
# The pages searched for a line (up to the end of the parenthesis or clause).
SEARCHED = re.compile(r"\bsearched\b[^()]*")
# A relation of the function to another: its callers, a test it runs or
# negates, a function it runs or that runs it.
RELATION = re.compile(r"\b(its (?:one |only )?callers?|the negation of|the test of|the same test as|"
                      r"runs|run by)\s+([A-Za-z_]*_\w*(?:(?:,\s*|\s+and\s+)[A-Za-z_]*_\w*)*)")
# What its own code shows: a constant, nothing done, a parameter read that the
# dictionary does not hold.
# A file of the code a reason names, under Mmi/.
FILE = re.compile(r"(?<![\w/.-])[\w/]+\.(?:cpp|h)\b")
ALWAYS = re.compile(r"\balways (true|false)\b")
DOES_NOTHING = re.compile(r"\bit does nothing\b")
# A name of the code that only the functions named use.
USED_ONLY = re.compile(r"\bin the screens' code,? ([A-Za-z_]\w*) is used only by ([A-Za-z_]*_\w*(?:(?:,\s*|\s+and\s+)[A-Za-z_]*_\w*)*)")
ABSENT_PARAMETER = re.compile(r"\bparameter (\d+), which the dictionary does not hold\b")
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
        self.parms = parse.parm_numbers(os.path.join(src, "..", "Database", "parms"))
        self.code_names = read_code_names(src)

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
    """The catalogue's screen numbers (the reserved slots left out)."""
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


def read_code_names(src):
    """Every name the code of Mmi/ uses (comments and texts left out)."""
    out = set()
    for path in sorted(glob.glob(os.path.join(src, "**", "*.cpp"), recursive=True)
                       + glob.glob(os.path.join(src, "**", "*.h"), recursive=True)):
        text = re.sub(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", " ",
                      open(path, encoding="utf-8").read(), flags=re.S)
        out.update(re.findall(r"[A-Za-z_]\w*", text))
    return out


class Reasons:
    """What the reasons may name and what the pages carry."""

    def __init__(self, srcs, reached):
        self.srcs, self.reached = srcs, reached
        self.bound, self.named = srcs.bound(), srcs.named()
        self.bodies = read_bodies(srcs.src)
        self.by_code = reached_by_code(srcs, self.bodies)
        self.bare_bound = {bare(t): t for t in self.bound}
        self.on_screen = {bare(t) for t, i in self.bound.items() if i in self.named}
        self.carried = srcs.screens_naming()
        self.sources = {(s["nn"], s["nnnn"]): s for s in srcs.screens if s.get("path")}
        self.parms = srcs.parms
        self.code_names = srcs.code_names
        self.words_memo = {}
        self.names_memo = {}

    def names(self, fn):
        """The names the code of fn uses, bare."""
        if fn not in self.names_memo:
            self.names_memo[fn] = names_in(self.bodies.get(fn, ""))
        return self.names_memo[fn]

    def kind_of_name(self, n):
        """What a name of a reason is: "function" (a bound screen function),
        "code" (a function of the code), "parameter", "name" (of the code), or
        None."""
        b = bare(n)
        if n in self.bound or (b == n and n in self.bare_bound):
            return "function"
        if n != b:  # a token of a kind that binds no such function
            return None
        if n in self.bodies:
            return "code"
        if n in self.parms:
            return "parameter"
        if n in self.code_names:
            return "name"
        return None

    def direct(self, key):
        """Bare names of the bound functions a page's source names."""
        return {self.srcs.objs.names[i] for i in self.carried.get(key, ())}

    def words(self, key):
        """Every name a page reaches: its functions, the functions their code
        runs on, the names that code uses and the parameters of its fields."""
        if key not in self.words_memo:
            todo = list(self.direct(key))
            seen = set(todo)
            words = set(todo)
            while todo:
                n = todo.pop()
                for m in self.names(n):
                    words.add(m)
                    if m in self.bodies and m not in seen:
                        seen.add(m)
                        todo.append(m)
            nums = set()
            for f in self.sources[key]["vf"] if key in self.sources else ():
                nums.update(x for x in (f.get("pnum"), f.get("bnum")) if x)
            words.update(p for p, num in self.parms.items() if num in nums)
            self.words_memo[key] = words
        return self.words_memo[key]

    def carries(self, keys, n):
        """A page of keys carries n: a bound function on a screen on its source,
        anything else through its fields and the code of its functions."""
        if n in self.on_screen:
            return any(n in self.direct(k) for k in keys)
        return any(n in self.words(k) for k in keys)

    def page_keys(self, m):
        """The pages with a source a page number or a range a..b stands for."""
        lo = (int(m.group(1)), int(m.group(2)))
        hi = (int(m.group(3)), int(m.group(4))) if m.group(3) else lo
        return [k for k in self.sources if lo <= k <= hi]

    def body(self, tok):
        return re.sub(r"\s+", "", self.bodies.get(bare(tok), "?"))

    def calls(self, caller, callee):
        """The code of caller names callee (bare or as its token)."""
        return bare(callee) in self.names(bare(caller))


def names_of(text):
    """The names a reason gives (words with an underscore outside quotes and
    file names)."""
    text = FILE.sub(" ", re.sub(r"\"[^\"]*\"", " ", text))
    return [n for n in re.findall(r"(?<![\w-])[A-Za-z_][\w]*\*?", text) if "_" in n]


def searched_parts(clause):
    """(the clause without its searched lists, the searched lists)."""
    found = []

    def cut(m):
        found.append(m.group(0))
        return " "
    return SEARCHED.sub(cut, clause), found


def relations(why):
    """(phrase, names) of each relation a reason states."""
    out = []
    for m in RELATION.finditer(why):
        out.append((m.group(1), re.findall(r"[A-Za-z_]\w*", m.group(2))))
    return out


def check_reason(r, tok, where, why, is_function, holds_as_caller):
    """The faults of one reason; a function's reason also needs a claim the
    check verifies."""
    faults = []
    say = lambda text: faults.append("%s: %s: %s" % (where, tok, text))  # noqa: E731
    verified = False
    # Every name is something of the product.
    for n in names_of(why):
        if n.endswith("*") or n.endswith("_"):
            say("%s is no name; name each function it stands for" % n)
        elif r.kind_of_name(n) is None:
            say("%s is no bound function, function of the code, parameter or name of the code" % n)
    for m in FILE.finditer(why):
        if not os.path.isfile(os.path.join(r.srcs.src, m.group(0))):
            say("%s is no file of Mmi/" % m.group(0))
    # Every page has a source; each page of a clause carries what the clause
    # names with it, and each thing named is on one of its pages.
    for clause in why.split(";"):
        rest, searched = searched_parts(clause)
        for text in searched:
            for m in PAGE_OR_RANGE.finditer(text):
                if not r.page_keys(m):
                    say("%s has no source" % m.group(0))
                else:
                    verified = True
        pages = []
        for m in PAGE_OR_RANGE.finditer(rest):
            keys = r.page_keys(m)
            if not keys:
                say("%s has no source" % m.group(0))
            else:
                pages.append((m.group(0), keys))
        things = []
        for n in names_of(rest):
            kind = r.kind_of_name(n)
            b = bare(n)
            if kind is None or b == bare(tok):
                continue
            if kind == "function" and b not in r.on_screen:
                continue  # on no screen itself: it has its own line
            things.append(b)
        if not pages or not things:
            continue
        for b in things:
            if not any(r.carries(keys, b) for _, keys in pages):
                say("%s is on none of %s" % (b, ", ".join(p for p, _ in pages)))
        for p, keys in pages:
            if not any(r.carries(keys, b) for b in things):
                say("%s carries none of %s" % (p, ", ".join(things)))
            else:
                verified = True
    if not is_function:
        return faults
    # What the reason says of the function itself.
    for phrase, ns in relations(why):
        for n in ns:
            if r.kind_of_name(n) not in ("function", "code"):
                continue  # said above
            if phrase.startswith("its") or phrase == "run by":
                ok = r.calls(n, tok)
                wrong = "%s does not call %s" % (n, tok)
            else:
                ok = r.calls(tok, n) or r.calls(n, tok)
                wrong = "neither %s nor %s runs the other" % (tok, n)
            if ok:
                verified = True
            else:
                say(wrong)
    for m in ALWAYS.finditer(why):
        want = {"false": ("return0;", "returnfalse;"), "true": ("return1;", "returntrue;")}[m.group(1)]
        if r.body(tok) in want:
            verified = True
        else:
            say("it is said to be always %s, but its code does more than return it" % m.group(1))
    if DOES_NOTHING.search(why):
        if r.body(tok) in ("", "return;"):
            verified = True
        else:
            say("it is said to do nothing, but its code does something")
    for m in ABSENT_PARAMETER.finditer(why):
        if int(m.group(1)) in r.parms.values():
            say("the dictionary holds parameter %s" % m.group(1))
        elif re.search(r"\b%s\b" % m.group(1), r.bodies.get(bare(tok), "")):
            verified = True
        else:
            say("its code does not read parameter %s" % m.group(1))
    for m in USED_ONLY.finditer(why):
        users = {bare(n) for n in re.findall(r"[A-Za-z_]\w*", m.group(2))} | {bare(tok)}
        others = sorted(n for n, b in r.bodies.items()
                        if n not in users and m.group(1) in b and m.group(1) in r.names(n))
        if others:
            say("%s is used also by %s" % (m.group(1), ", ".join(others[:5])))
        else:
            verified = True
    if why.startswith("called by"):
        verified = verified or holds_as_caller
    if not verified:
        say("the reason says nothing the check can verify: name the pages that show what it "
            "would (and the functions or parameters they show it by), its caller, the constant "
            "it returns, or the pages searched")
    return faults


def check_reasons(srcs, reached):
    """The reasons of reached-otherwise.txt hold (see the module's text)."""
    faults = []
    r = Reasons(srcs, reached)
    bound, bodies, by_code, bare_bound = r.bound, r.bodies, r.by_code, r.bare_bound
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
        if not r.calls(name, tok):
            return "%s does not call %s" % (c, tok)
        if name in by_code:
            return None
        ctok = bare_bound.get(name)
        if ctok and ctok in reached and holds(ctok, trail):
            return None
        return "%s is on no screen, reached by no screen's code and not itself called by one that is" % c

    for tok, (where, why) in sorted(reached.items()):
        if SCREEN_TOKEN.match(tok):
            if WAITING.search(why):
                faults.append("%s: %s waits for its way in (%r); give it one or say what leads to it"
                              % (where, tok, why[:60]))
            elif not why.startswith(SCREEN_LEADS):
                faults.append("%s: %s: a screen's reason begins %s"
                              % (where, tok, ", ".join('"%s"' % s.strip() for s in SCREEN_LEADS)))
            else:
                faults += check_reason(r, tok, where, why, False, False)
            continue
        if tok[:3] not in FUNC_KINDS or tok not in bound:
            continue
        if WAITING.search(why):
            faults.append("%s: %s waits for its line (%r); place it or say how it is reached" % (where, tok, why[:60]))
            continue
        if not why.startswith(FUNCTION_LEADS):
            faults.append("%s: %s: a function's reason begins %s"
                          % (where, tok, " or ".join('"%s"' % s.strip() for s in FUNCTION_LEADS)))
            continue
        caller_faults = []
        if why.startswith("called by"):
            cs = callers(why)
            if not cs:
                caller_faults.append("%s: %s: \"called by\" names no caller" % (where, tok))
            for c in cs:
                wrong = caller_ok(tok, c, (tok,))
                if wrong:
                    caller_faults.append("%s: %s: %s" % (where, tok, wrong))
        faults += caller_faults
        faults += check_reason(r, tok, where, why, True, not caller_faults)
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
