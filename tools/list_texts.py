"""The texts of the lists whose every value has a known text (used by rules.py).

Mmi/list-texts.txt gives, list by list, the text of each value; a list of
lists.txt named there must show that text for every one of those values: a
value without a text or with another text is a fault, named at the list's
line with the value and both texts.
"""
import os
import re

TABLE = "list-texts.txt"


def read_table(path):
    """{list name: (where, {value: text})} and the faults of the form."""
    out, errors = {}, []
    if not os.path.exists(path):
        return out, errors
    logical, start, buf = [], 0, ""
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        body = line.rstrip("\n")
        if not buf and (not body.strip() or body.lstrip().startswith("#")):
            continue
        if not buf:
            start = n
        if body.endswith("\\"):
            buf += body[:-1] + " "
            continue
        logical.append((start, buf + body))
        buf = ""
    for n, body in logical:
        where = "%s:%d" % (path, n)
        toks = re.findall(r'"[^"]*"|\S+', body)
        if len(toks) < 3 or not toks[0].startswith("LIS_") or not toks[1].isdigit():
            errors.append("%s: expected: the list, its first value and a quoted text for each value" % where)
            continue
        if toks[0] in out:
            errors.append("%s: %s is listed twice" % (where, toks[0]))
            continue
        values, v, bad = {}, int(toks[1]), None
        for t in toks[2:]:
            if t.startswith('"') and t.endswith('"') and len(t) >= 2:
                values[v] = t[1:-1]
                v += 1
            elif t.isdigit() and int(t) >= v:
                v = int(t)
            else:
                bad = t
                break
        if bad is not None:
            errors.append("%s: %s is neither a quoted text nor a later value" % (where, bad))
        else:
            out[toks[0]] = (where, values)
    return out, errors


def check(src, lists, texts, objs, list_where):
    """Every fault of the lists named in the table, one message each."""
    table, errors = read_table(os.path.join(src, TABLE))
    for name, (where, want) in sorted(table.items()):
        lid = objs.by_name.get(("LIS", name[4:]))
        if lid is None:
            errors.append("%s: %s is no list of the objects" % (where, name))
            continue
        first, els = lists.get(lid, (0, []))
        at = list_where.get(name, where)
        for v, text in sorted(want.items()):
            ph = els[v - first] if first <= v < first + len(els) else 0
            if not ph:
                errors.append("%s: %s has no text for value %d (\"%s\")" % (at, name, v, text))
            elif texts[ph][0].rstrip() != text.rstrip():
                errors.append("%s: %s value %d shows \"%s\", not \"%s\" (%s)"
                              % (at, name, v, texts[ph][0].rstrip(), text, where))
    return errors
