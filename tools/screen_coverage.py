"""How much of the catalogue and of the bound screen functions the screen
sources hold (used by tools/screen-coverage).

Reads the same sources as gen_mmi.py. A bound function that no source names
must be listed in Mmi/screens/reached-otherwise.txt with how it is reached
(or where it belongs, "no screen yet: ..."); a listed one that a source names
is a stale line.
"""
import os
import re

import gen_mmi
import mmi_screens
import screen_rules

FUNC_KINDS = ("VIF", "GEF", "PUF", "ARF", "ENF", "KEF", "EXF")
REACHED_LIST = "reached-otherwise.txt"
# Reasons that say where a function belongs, not how it is reached.
NOT_REACHED = ("no screen yet", "not on its screen yet")


class Sources:
    def __init__(self, src):
        self.src = src
        self.objs = gen_mmi.read_objects(src)
        texts = gen_mmi.read_phrases(os.path.join(src, "phrases.tbl"), self.objs)
        self.funcs = gen_mmi.scan_functions(src, self.objs)
        self.screens = mmi_screens.read_screens(os.path.join(src, "screens"), self.objs, texts)
        self.catalogue = read_catalogue_marks(os.path.join(src, "screens", "catalogue.txt"))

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
    return screen_rules.read_entries(path, "how it is reached")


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
