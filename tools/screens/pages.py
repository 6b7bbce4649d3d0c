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
file and line.

Rows of one shape are written once, between repeat and end:

    repeat 12 from=4 step=2 o=1          the lines up to "end" COUNT times:
      var @r 1 16 o=@o ids=VIF_A,GEF_B   @r is the row (from, from+step, ...),
      var @r+1 3 7 o=@o ids=GEF_C,       @o counts from o (the field offset
    end                                  of the row's item; 1 unless given)

so a list page states its row once, as the generator's loop did; a set line
inside takes @r and @o too (set row @r+1)."""
import os
import re
import shlex


class PageError(SystemExit):
    """A fault of a page source: the generator stops with its message."""


MARK = re.compile(r"^@(row|r|o)([+-]\d+)?$")


def value(word, names, page=None, marks=None):
    """A word's value; marks holds @r and @o inside a repeat."""
    if "," in word:  # a tuple: its words between commas (one ends in a comma)
        parts = word.split(",")
        return tuple(value(w, names, page, marks) for w in (parts[:-1] if parts[-1] == "" else parts))
    m = MARK.match(word)
    if m and m.group(1) == "row" and page is not None:  # rows counted from the one add() comes to next
        return page.row + int(m.group(2) or 0)
    if m and marks and m.group(1) in marks:
        return marks[m.group(1)] + int(m.group(2) or 0)
    if word.startswith("@"):
        raise KeyError("%s is known only %s" % (word, "inside a repeat" if m else "as @row, @r or @o"))
    if word.lstrip("-").isdigit():
        return int(word)
    if word in ("None", "True", "False"):
        return {"None": None, "True": True, "False": False}[word]
    return names.get(word, word)


def arguments(words, names, where, page=None, marks=None):
    args, kw = [], {}
    try:
        for w in words:
            key, eq, rest = w.partition("=")
            if eq and key.isidentifier():
                kw[key] = value(rest, names, page, marks)
            elif kw:
                raise PageError("%s: %s after a name=value argument" % (where, w))
            else:
                args.append(value(w, names, page, marks))
    except KeyError as e:
        raise PageError("%s: %s" % (where, e.args[0]))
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


def field(page, words, names, where, marks=None):
    """One line of a page: a property set, or a shape with its arguments."""
    if words[0] == "set" and len(words) == 3:
        try:
            setattr(page, words[1], value(words[2], names, page, marks))
        except KeyError as e:
            raise PageError("%s: %s" % (where, e.args[0]))
        return
    shape = shape_of(page, words[0], names)
    if shape is None:
        raise PageError("%s: %s is no shape of a page" % (where, words[0]))
    args, kw = arguments(words[1:], names, where, page, marks)
    try:
        shape(*args, **kw)
    except (TypeError, KeyError, AttributeError, ValueError) as e:
        raise PageError("%s: %s: %s" % (where, words[0], e))


def repeat_marks(words, names, where):
    """The @r and @o of each turn of "repeat COUNT from=ROW [step=N] [o=N]"."""
    args, kw = arguments(words[1:], names, where)
    count, first, step, o = (args or [None])[0], kw.pop("from", None), kw.pop("step", 1), kw.pop("o", 1)
    if len(args) != 1 or kw or not all(isinstance(x, int) for x in (count, first, step, o)):
        raise PageError("%s: expected: repeat COUNT from=ROW [step=N] [o=N]" % where)
    return [{"r": first + step * k, "o": o + k} for k in range(count)]


def read(path, screen, names):
    """Builds the pages of the file at path: screen(n, comment, *args, **kw)
    makes a page, `names` gives the generator's own words their values."""
    page, head, comment = None, None, []
    turns, body = None, []  # inside a repeat: its turns' marks and its lines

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
            if turns is not None:
                if words[0] == "end":
                    for marks in turns:
                        for w, at in body:
                            field(page, w, names, at, marks)
                    turns, body = None, []
                elif words[0] in ("page", "repeat"):
                    raise PageError("%s: %s inside a repeat (its end is missing)" % (where, words[0]))
                else:
                    body.append((words, where))
                continue
            if words[0] == "page":
                number = page_number(words[1] if len(words) > 1 else "")
                if number is None:
                    raise PageError("%s: expected: page NUMBER (nnnn or NN-nnnn) ..." % where)
                args, kw = arguments(words[2:], names, where)
                head, comment = (number, args, kw, where), []
                continue
            if page is None:
                raise PageError("%s: a line before the first page" % where)
            if words[0] == "repeat":
                turns = repeat_marks(words, names, where)
            elif words[0] == "end":
                raise PageError("%s: end without its repeat" % where)
            else:
                field(page, words, names, where)
    if turns is not None:
        raise PageError("%s: the file ends inside a repeat (its end is missing)" % os.path.basename(path))
    start()
