"""Text page sources: screens written a line per field in the shapes of the
layout, for the pages that are one of a kind (a table does better for pages
of one shape). A page:

    page 1010 FPH_Alarms name=RACK       the screen: its number (nnnn, or
    | Alarms of the rack ...             NN-nnnn as (NN, nnnn)), then what the
    |    ... continued                   generator's screen() takes; "|" lines
                                         are the source's comment
    # a note on the next lines           kept here only
    add setting FPH_Zone rfsg_zone t=IN  a shape of the layout and its
    at 5                                 arguments, positional then name=value
    link 22 FPH_Service SCN_01_0905
    alarm_rows 5 FPH_Name                a shape of the generator's own
    set initial 1                        a property of the screen

A word is a number, None, True or False, @row (the row add() comes to next;
@row+2, @row-1 near it),
words between commas (a tuple), a name the generator gives (a name line, a
shape of its own), or itself; "quoted words" may hold blanks. A fault names the
file and line."""
import os
import re
import shlex


class PageError(SystemExit):
    """A fault of a page source: the generator stops with its message."""


def value(word, names, page=None):
    if "," in word:  # a tuple: its words between commas (one ends in a comma)
        parts = word.split(",")
        return tuple(value(w, names, page) for w in (parts[:-1] if parts[-1] == "" else parts))
    m = re.match(r"^@row([+-]\d+)?$", word)
    if m and page is not None:  # rows counted from the one add() comes to next
        return page.row + int(m.group(1) or 0)
    if word.lstrip("-").isdigit():
        return int(word)
    if word in ("None", "True", "False"):
        return {"None": None, "True": True, "False": False}[word]
    return names.get(word, word)


def arguments(words, names, where, page=None):
    args, kw = [], {}
    for w in words:
        key, eq, rest = w.partition("=")
        if eq and key.isidentifier():
            kw[key] = value(rest, names, page)
        elif kw:
            raise PageError("%s: %s after a name=value argument" % (where, w))
        else:
            args.append(value(w, names, page))
    return args, kw


def shape_of(page, word, names):
    """A layout shape of the page, or a shape the generator gives (a function
    taking the page first)."""
    if callable(names.get(word)):
        fn = names[word]
        return lambda *a, **kw: fn(page, *a, **kw)
    shape = getattr(page, word, None) if not word.startswith("_") else None
    return shape if callable(shape) else None


def page_number(word):
    """A page's number: nnnn within the generator's group, or (NN, nnnn)."""
    if word.isdigit():
        return int(word)
    m = re.match(r"^(\d\d)-(\d{4})$", word)
    return (int(m.group(1)), int(m.group(2))) if m else None


def read(path, screen, names):
    """Builds the pages of the file at path: screen(n, comment, *args, **kw)
    makes a page, `names` gives the generator's own words their values."""
    page, head, comment = None, None, []

    def start():
        nonlocal page, head
        if head:
            n, args, kw, where = head
            try:
                page = screen(n, "\n".join(comment), *args, **kw)
            except (TypeError, KeyError) as e:
                raise PageError("%s: page %s: %s" % (where, n, e))
            head = None

    with open(path, encoding="utf-8") as f:
        for k, raw in enumerate(f, 1):
            where = "%s:%d" % (os.path.basename(path), k)
            line = raw.rstrip("\n")
            if line.startswith("|"):
                if not head:
                    raise PageError("%s: a comment line outside a page's head" % where)
                comment.append(line[2:])
                continue
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            try:
                words = shlex.split(line)
            except ValueError as e:
                raise PageError("%s: %s" % (where, e))
            start()
            if words[0] == "page":
                number = page_number(words[1] if len(words) > 1 else "")
                if number is None:
                    raise PageError("%s: expected: page NUMBER (nnnn or NN-nnnn) ..." % where)
                args, kw = arguments(words[2:], names, where)
                head, comment = (number, args, kw, where), []
                continue
            if page is None:
                raise PageError("%s: a line before the first page" % where)
            if words[0] == "set" and len(words) == 3:
                setattr(page, words[1], value(words[2], names))
                continue
            shape = shape_of(page, words[0], names)
            if shape is None:
                raise PageError("%s: %s is no shape of a page" % (where, words[0]))
            args, kw = arguments(words[1:], names, where, page)
            try:
                shape(*args, **kw)
            except (TypeError, KeyError, AttributeError, ValueError) as e:
                raise PageError("%s: %s: %s" % (where, words[0], e))
    start()
