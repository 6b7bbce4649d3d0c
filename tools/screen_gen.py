"""What the screen generators share: the auth letters and titles of a group's
catalogue slots, writing the sources they make or, with --check, telling which
differ, and the layout of one screen source (Page, Screen).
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


def point_address_param(folder, m):
    """The address parameter of the point type of board-point map m (the
    parameter a map's point keeps its address in), by their names."""
    parms = os.path.join(folder, "..", "..", "Database", "parms")
    rows = {}
    for path in os.listdir(parms):
        if path.endswith(".tbl"):
            for line in open(os.path.join(parms, path), encoding="utf-8"):
                f = [x.strip() for x in line.split("|")]
                if len(f) > 13 and f[0].isdigit():
                    rows[f[1]] = f
    by_num = {int(f[0]): name for name, f in rows.items()}
    types = {}
    for line in open(os.path.join(parms, "bptypes.def"), encoding="utf-8"):
        f = line.strip().split("|")
        if len(f) > 6 and f[0].isdigit() and f[6].isdigit():
            types[f[0]] = types[f[1]] = by_num[int(f[6])]
    row = rows.get(m)
    if not row or row[11] != "map" or row[12] not in types:
        raise ValueError("%s is no board-point map of a point type" % m)
    return types[row[12]]


def pstr(p):
    """A parameter slot: a number as four digits, a name as it stands."""
    return "%04d" % p if isinstance(p, int) else p


def scn(nn, n):
    return "SCN_%02d_%04d" % (nn, n)


class _Layout:
    """One screen source of group `nn` built field by field: fixed texts,
    variable fields by their slots, and the screen line with the auth letter
    and title of its catalogue slot (`titles`). The first cursor stop is the
    initial field unless `initial` names another, `auth` overrides the slot's
    letter, `u` is "+" when the values are redrawn every second."""

    def __init__(self, nn, n, comment, head, titles, u):
        self.nn, self.n, self.comment, self.head, self.titles = nn, n, comment, head, titles
        self.ff, self.vf, self.tail = [], [], []
        self.initial, self.auth, self.u = None, None, u

    def fixed(self, r, c, w, phrase, j="L", g="N"):
        self.ff.append((r, c, w, j, g, phrase))

    def _var(self, r, c, w, t, p, b, o, edit, stop, j, ids):
        self.vf.append((r, c, w, j, t, edit, stop, p, b, o, [i for i in ids if i]))
        return len(self.vf) - 1

    def _title_key(self):
        return self.nn * 10000 + self.n

    def text(self):
        g = "%02d-%04d" % (self.nn, self.n)
        out = ["/* " + self.comment, self.head, ""]
        for k, (r, c, w, j, gg, phrase) in enumerate(self.ff):
            out.append("f%s.%03d r=%02d c=%02d w=%02d j=%s g=%s  %s" % (g, k, r, c, w, j, gg, phrase))
        out.append("")
        for k, (r, c, w, j, t, edit, stop, p, b, o, ids) in enumerate(self.vf):
            out.append("v%s.%03d r=%02d c=%02d w=%02d j=%s g=N t=%s %sE %sN p=%s b=%s o=%04d d=auto  %s" % (
                g, k, r, c, w, j, t, "+" if edit else "-", "+" if stop else "-", pstr(p), pstr(b), o,
                "  ".join(ids)))
        stops = [k for k, f in enumerate(self.vf) if f[6]]
        initial = self.initial if self.initial is not None else (stops[0] if stops else 0)
        auth, title = self.titles[self._title_key()]
        out += ["", ('s%s.%03d f=%03d v=%03d %sU a=%s "%s"  %s' % (
            g, initial, len(self.ff), len(self.vf), self.u, self.auth or auth, title,
            "  ".join(self.tail))).rstrip()]
        return "\n".join(out) + "\n"


class Page(_Layout):
    """A screen of one group with its title on row 1; `titles` holds the
    group's slots by number nnnn; `live` redraws the values every second."""

    def __init__(self, group, n, comment, title, head, titles):
        super().__init__(group, n, comment, head, titles, "-")
        self.fixed(1, 0, 40, title, j="C", g="I")

    @property
    def live(self):
        return self.u == "+"

    @live.setter
    def live(self, on):
        self.u = "+" if on else "-"

    def _title_key(self):
        return self.n

    def var(self, r, c, w, t="ST", p=0, b=0, o=0, edit=False, stop=False, j="L", ids=()):
        """A variable field; ids in slot order: condition, phrase or list, value,
        put, arrival, Enter screen."""
        return self._var(r, c, w, t, p, b, o, edit, stop, j, ids)

    def screen_line(self, *tail):
        self.tail = [t for t in tail if t]


class Screen(_Layout):
    """A screen of any group; `titles` holds the slots by screen number
    NNnnnn."""

    def __init__(self, nn, n, comment, head, titles):
        super().__init__(nn, n, comment, head, titles, "+")

    def var(self, r, c, w, t, p=0, b=0, o=0, e=False, stop=False, j="L", ids=()):
        return self._var(r, c, w, t, p, b, o, e, stop, j, ids)

    def screen_tail(self, next=None, enf=None, kef=None, exf=None, u="+"):
        self.tail = [x for x in (next, enf, kef, exf) if x]
        self.u = u
