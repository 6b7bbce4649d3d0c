"""What the screen generators share (gen_hist_screens.py, gen_refr_screens.py,
gen_store_screens.py): the auth letters and titles of a group's catalogue
slots, writing the sources they make or, with --check, telling which differ,
and the layout of one screen source (Screen).
"""
import os


def catalogue_titles(folder, group):
    """Screen number -> (auth letter, title) of the catalogue's slots NN-nnnn of group NN."""
    titles = {}
    prefix = "%02d-" % group
    for line in open(os.path.join(folder, "catalogue.txt"), encoding="utf-8"):
        body = line.split("//")[0].strip()
        if body.startswith(prefix):
            titles[int(body[3:7])] = (body[8], body.split('"')[1])
    return titles


def run(argv, make):
    """The generator's command line: [--check] [SCREENS_DIR]. make(folder) gives
    the sources, file name -> text; each that differs from its file is written,
    or only named with --check (exit status 1 then)."""
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = os.path.normpath(args[0] if args else os.path.join(os.path.dirname(__file__), "..", "Mmi", "screens"))
    differ = []
    for name, text in sorted(make(folder).items()):
        path = os.path.join(folder, name)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        differ.append(path)
        if not check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for p in differ:
        print(("differs: " if check else "wrote ") + p)
    return 1 if check and differ else 0


class Page:
    """One screen source of group `group` built field by field: fixed texts,
    variable fields by their slots, and the screen line (its auth letter and
    title from `titles`, the catalogue's slots of the group). The first cursor
    stop is the initial field unless `initial` names another; `live` redraws
    the values every second."""

    def __init__(self, group, n, comment, title, head, titles):
        self.group, self.n, self.comment, self.head, self.titles = group, n, comment, head, titles
        self.ff, self.vf = [], []
        self.tail, self.initial, self.auth, self.live = [], None, None, False
        self.fixed(1, 0, 40, title, j="C", g="I")

    def fixed(self, r, c, w, phrase, j="L", g="N"):
        self.ff.append((r, c, w, j, g, phrase))

    def var(self, r, c, w, t="ST", p=0, b=0, o=0, edit=False, stop=False, j="L", ids=()):
        """A variable field; ids in slot order: condition, phrase or list, value,
        put, arrival, Enter screen."""
        self.vf.append((r, c, w, j, t, edit, stop, p, b, o, [i for i in ids if i]))
        return len(self.vf) - 1

    def screen_line(self, *tail):
        self.tail = [t for t in tail if t]

    def text(self):
        g = "%02d-%04d" % (self.group, self.n)
        out = ["/* " + self.comment, self.head, ""]
        for k, (r, c, w, j, gg, phrase) in enumerate(self.ff):
            out.append("f%s.%03d r=%02d c=%02d w=%02d j=%s g=%s  %s" % (g, k, r, c, w, j, gg, phrase))
        out.append("")
        for k, (r, c, w, j, t, edit, stop, p, b, o, ids) in enumerate(self.vf):
            out.append("v%s.%03d r=%02d c=%02d w=%02d j=%s g=N t=%s %sE %sN p=%s b=%s o=%04d d=auto  %s" % (
                g, k, r, c, w, j, t, "+" if edit else "-", "+" if stop else "-", _pstr(p), _pstr(b), o,
                "  ".join(ids)))
        stops = [k for k, f in enumerate(self.vf) if f[6]]
        initial = self.initial if self.initial is not None else (stops[0] if stops else 0)
        auth, title = self.titles[self.n]
        out += ["", ('s%s.%03d f=%03d v=%03d %sU a=%s "%s"  %s' % (
            g, initial, len(self.ff), len(self.vf), "+" if self.live else "-", self.auth or auth, title,
            "  ".join(self.tail))).rstrip()]
        return "\n".join(out) + "\n"


def _pstr(p):
    return "%04d" % p if isinstance(p, int) else p
def pstr(p):
    """A parameter slot: a number as four digits, a name as it stands."""
    return "%04d" % p if isinstance(p, int) else p


def scn(nn, n):
    return "SCN_%02d_%04d" % (nn, n)


class Screen:
    """One screen source being laid out: fixed fields, variable fields (each a
    dict of its slots and function names) and the screen line. `titles` maps a
    screen number NNnnnn to (auth letter, title) of its catalogue slot."""

    def __init__(self, nn, n, comment, head, titles):
        self.nn, self.n = nn, n
        self.comment, self.head, self.titles = comment, head, titles
        self.ff = []
        self.vf = []
        self.tail = dict(next=None, enf=None, kef=None, exf=None)
        self.u = "+"

    def fixed(self, r, c, w, phrase, j="L", g="N"):
        self.ff.append("f%02d-%04d.%03d r=%02d c=%02d w=%02d j=%s g=%s  %s" % (
            self.nn, self.n, len(self.ff), r, c, w, j, g, phrase))

    def var(self, r, c, w, t, p=0, b=0, o=0, e=False, stop=False, j="L", ids=()):
        self.vf.append(dict(r=r, c=c, w=w, t=t, p=p, b=b, o=o, e=e, stop=stop, j=j,
                            ids=[i for i in ids if i]))

    def screen_tail(self, next=None, enf=None, kef=None, exf=None, u="+"):
        self.tail.update(next=next, enf=enf, kef=kef, exf=exf)
        self.u = u

    def text(self):
        vlines = []
        for k, f in enumerate(self.vf):
            vlines.append("v%02d-%04d.%03d r=%02d c=%02d w=%02d j=%s g=N t=%s %sE %sN p=%s b=%s o=%04d d=auto  %s" % (
                self.nn, self.n, k, f["r"], f["c"], f["w"], f["j"], f["t"], "+" if f["e"] else "-",
                "+" if f["stop"] else "-", pstr(f["p"]), pstr(f["b"]), f["o"], "  ".join(f["ids"])))
        stops = [k for k, f in enumerate(self.vf) if f["stop"]]
        initial = stops[0] if stops else 0
        auth, title = self.titles[self.nn * 10000 + self.n]
        tail = [x for x in (self.tail["next"], self.tail["enf"], self.tail["kef"], self.tail["exf"]) if x]
        s = ('s%02d-%04d.%03d f=%03d v=%03d %sU a=%s "%s"  %s' % (
            self.nn, self.n, initial, len(self.ff), len(self.vf), self.u, auth, title, "  ".join(tail))).rstrip()
        body = "\n".join(self.ff) + "\n\n" + "\n".join(vlines) + "\n\n" + s + "\n"
        return "/* %s\n%s\n\n%s" % (self.comment, self.head, body)
