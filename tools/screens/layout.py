"""The one layout of a screen source: fixed texts and variable fields placed
by row and column, the usual shapes of a line (a label and its value, a
setting, a link, a hint) and lines added one after another. A generator says
where its labels and values go with a Style; the text goes through the one
writer."""
from . import writer

PUT = "PUF_Put_mmi_fld"


class Style:
    """Where a family of screens puts a line's parts: the label's column and
    width, the value's column, default token, width (by token, else
    value_w) and justification (None: right for numbers, left for the
    rest), a link's column and width. stop_on_arf: arriving on a value
    makes it a cursor stop; label_o: a hidden label asks about the value's
    item; slot_order: ids sorted by their prefix in this order; swap:
    (parameters, put, other put) - these parameters are stored with the
    other put; phrase_text(name) and list_texts(lis): the English texts, so
    a list longer than its column starts left of it, after its label;
    keep_empty: see writer.source."""

    def __init__(self, **kw):
        self.label_c, self.label_w, self.value_c, self.value_w = 1, 22, 24, 15
        self.value_t, self.value_j, self.widths = "FL", "R", {}
        self.link_c, self.link_w = 2, 30
        self.stop_on_arf = self.label_o = self.keep_empty = False
        self.slot_order, self.swap, self.phrase_text, self.list_texts = None, None, None, None
        for k, v in kw.items():
            if not hasattr(self, k):
                raise TypeError("no such style: " + k)
            setattr(self, k, v)


PLAIN = Style()


def page(nn, n, comment, head, titles, title, style=PLAIN, u="+"):
    """A screen with its title centred on row 1."""
    s = Screen(nn, n, comment, head, titles, style, u)
    if title:
        s.fixed(1, 0, 40, title, j="C", g="I")
    return s


class Screen:
    """Screen nn-n being laid out. `titles` holds the catalogue's (auth
    letter, title) by (nn, n); `auth` overrides the letter, `initial` the
    first cursor stop; `u` is "+" when the values are redrawn every second;
    `row` is the next line of add()."""

    def __init__(self, nn, n, comment, head, titles, style=PLAIN, u="+"):
        self.nn, self.n, self.comment, self.head, self.titles = nn, n, comment, head, titles
        self.style = style
        self.ff, self.vf, self.tail = [], [], []
        self.initial, self.auth, self.u, self.row = None, None, u, 4

    # -- raw fields ---------------------------------------------------------
    def fixed(self, r, c, w, phrase, j="L", g="N"):
        self.ff.append((r, c, w, j, g, phrase))

    def var(self, r, c, w, t="ST", p=0, b=0, o=0, e=False, stop=False, j="L", g="N", ids=()):
        """A variable field; ids in slot order: condition, phrase or list,
        value, put, arrival, Enter screen. Gives its index."""
        st = self.style
        if st.swap and p in st.swap[0]:
            ids = [st.swap[2] if i == st.swap[1] else i for i in ids]
        ids = [i for i in ids if i]
        if st.slot_order:
            ids.sort(key=lambda i: st.slot_order.index(i[:3]))
        self.vf.append(dict(r=r, c=c, w=w, t=t, p=p, b=b, o=o, e=e, stop=stop, j=j, g=g, ids=ids))
        return len(self.vf) - 1

    # -- shapes of a line -----------------------------------------------------
    def label(self, r, phrase, vif=None, c=None, w=None, o=0):
        """A line's text: fixed, or a variable text field when a condition hides it."""
        c = self.style.label_c if c is None else c
        w = self.style.label_w if w is None else w
        if vif:
            self.var(r, c, w, "ST", o=o, ids=[vif, phrase])
        else:
            self.fixed(r, c, w, phrase)

    def value(self, r, p, t=None, vif=None, lis=None, gef="GEF_Get_mmi_fld", puf=None, arf=None,
              scn=None, b=0, o=0, c=None, w=None, j=None, stop=None):
        """A value: edited when it has a put, a cursor stop when edited or
        when Enter opens a screen."""
        st = self.style
        t = t or st.value_t
        c = st.value_c if c is None else c
        if st.list_texts and t == "LI" and c == st.value_c and w is None:
            c, w = st.value_c - 1, st.widths["LI"]  # list texts run to the last column
        w = w or st.widths.get(t, st.value_w)
        j = j or st.value_j or ("R" if t in ("FL", "IN") else "L")
        if stop is None:
            stop = puf is not None or bool(scn) or (st.stop_on_arf and bool(arf))
        self.var(r, c, w, t, p=p, b=b, o=o, e=puf is not None, stop=stop, j=j,
                 ids=[vif, lis, gef, puf, arf, scn])

    def item(self, r, phrase, p, vif=None, **kw):
        """A label and its value, hidden together by one condition; the label
        ends a blank before a value placed left of the usual column."""
        st = self.style
        if st.list_texts and kw.get("t") == "LI" and "c" not in kw and "w" not in kw:
            # A list runs to the last column, from a blank after its label.
            longest = max((len(x) for x in st.list_texts(kw.get("lis"))), default=0)
            kw["c"] = max(st.label_c + len(st.phrase_text(phrase)) + 1,
                          40 - longest if longest > st.widths["LI"] else st.value_c - 1)
            kw["w"] = 40 - kw["c"]
        lw = min(st.label_w, kw.get("c", st.value_c) - st.label_c - 1)
        self.label(r, phrase, vif, w=lw, o=kw.get("o", 0) if st.label_o else 0)
        self.value(r, p, vif=vif, **kw)

    def setting(self, r, phrase, p, vif=None, puf=PUT, **kw):
        """An item whose value is edited."""
        self.item(r, phrase, p, vif=vif, puf=puf, **kw)

    def onoff(self, r, phrase, p, vif=None, puf=PUT, **kw):
        """An on/off setting: its list, left-aligned."""
        kw.setdefault("j", "L")
        self.setting(r, phrase, p, t="LI", lis="LIS_OFF_ON", vif=vif, puf=puf, **kw)

    def shown(self, r, phrase, p, vif=None, **kw):
        """A label and a value that is shown, not edited."""
        self.label(r, phrase, vif)
        self.value(r, p, vif=vif, **kw)

    def link(self, r, phrase, scn=None, vif=None, arf=None, puf=None, c=None, w=None, gef=None, o=0):
        """A line whose Enter opens a screen (or runs an action)."""
        c = self.style.link_c if c is None else c
        w = self.style.link_w if w is None else w
        self.var(r, c, w, "ST", o=o, stop=True, ids=[vif, phrase, gef, puf, arf, scn])

    def hint(self, vif=None, r=22, phrase="FPH_PG_DN_for_more", o=0):
        """A centred line, PgDn's by default, while a condition holds."""
        self.var(r, 0, 40, "ST", o=o, j="C", ids=[vif, phrase])

    # -- lines one after another, from row 4 (add) or a given row (at) ---------
    def at(self, r):
        self.row = r
        return self

    def add(self, kind, *args, **kw):
        """A line of shape `kind` (a method's name, or a function taking the
        screen and the row first) on the next row."""
        if callable(kind):
            kind(self, self.row, *args, **kw)
        else:
            getattr(self, kind)(self.row, *args, **kw)
        self.row += 1
        return self

    def skip(self, n=1):
        self.row += n
        return self

    def switches(self, vif, *lines):
        """On/Off settings on consecutive lines, all shown by one condition;
        lines: (label phrase, parameter) pairs."""
        for phrase, p in lines:
            self.add("setting", phrase, p, t="LI", lis="LIS_OFF_ON", vif=vif)
        return self

    # -- the screen line ----------------------------------------------------------
    def screen_tail(self, next=None, enf=None, kef=None, exf=None, u=None):
        """The next page and the enter, key and exit functions; u as in
        the constructor, unchanged when not given."""
        self.tail = [x for x in (next, enf, kef, exf) if x]
        self.u = u or self.u

    def screen_line(self, *tail):
        self.tail = [x for x in tail if x]

    @property
    def live(self):
        return self.u == "+"

    @live.setter
    def live(self, on):
        self.u = "+" if on else "-"

    def text(self):
        key = "%02d-%04d" % (self.nn, self.n)
        stops = [k for k, f in enumerate(self.vf) if f["stop"]]
        initial = self.initial if self.initial is not None else (stops[0] if stops else 0)
        auth, title = self.titles[(self.nn, self.n)]
        return writer.source(
            self.comment, self.head,
            [writer.fixed_line(key, k, f) for k, f in enumerate(self.ff)],
            [writer.var_line(key, k, f) for k, f in enumerate(self.vf)],
            writer.screen_line(key, initial, len(self.ff), len(self.vf), self.u, self.auth or auth, title,
                               self.tail),
            self.style.keep_empty)
