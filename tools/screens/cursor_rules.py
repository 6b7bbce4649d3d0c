"""The cursor rules of the screen sources (used by rules.py): the cursor
starts on a stop and the arrow keys reach every stop from it, in every state
the page's conditions can put it in.

The engine's cursor follows a field's link past fields that are hidden or no
stop; only where that ends on no stop shown does it fall back on position.
The rules hold the links to reach every stop without that fall-back. What a
condition shows is not known here, only which fields it governs: the stops
of one condition are taken to be shown by item (o) from the first item on (a
list's rows up to its count; a condition of the whole page shows all or
none), and a condition that begins by asking another (its code returns 0
unless Is() of that one) shows its fields only with that one's.
"""
import glob
import itertools
import os
import re

from . import parse

INITIAL_LIST = "initial-fields.txt"
# Combinations of a page's conditions tried at most; a page with more tries
# each condition on its own with the others showing their fields.
MAX_STATES = 1024
CONDITION_CODE = os.path.join("vis", "*.cpp")
# A condition asking another: Is(VIF_X) or Call_vis_func(VIF_X).
ASKS = r"(?:Is|Call_vis_func)\(VIF_(\w+)\)"


# ---- what the conditions' code says --------------------------------------------------

def top_level_split(expr, sep):
    """expr split at sep outside parentheses."""
    out, depth, start, i = [], 0, 0, 0
    while i < len(expr):
        c = expr[i]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and expr.startswith(sep, i):
            out.append(expr[start:i].strip())
            start = i + len(sep)
            i += len(sep)
            continue
        i += 1
    out.append(expr[start:].strip())
    return out


def condition_implications(src, objs):
    """{condition id: ids of the conditions it needs}: a condition whose code
    returns 0 unless it asks VIF_X (a guard "if (!Is(VIF_X)) return 0;", or
    Is(VIF_X) among the terms joined by && of its only other return), closed
    over the conditions those need in turn."""
    # Kept for the objects they were read with: a later run over the same
    # folder (one process checking many changed sources) reads them again.
    key = os.path.abspath(src)
    if key not in _implications or _implications[key][0] is not objs:
        _implications[key] = (objs, read_implications(src, objs))
    return _implications[key][1]


_implications = {}


def read_implications(src, objs):
    head = re.compile(r"^uint8_t\s+([A-Za-z_]\w*)\s*\(\s*int\b[^;{}()]*\)\s*\{", re.M)
    needs = {}
    for path in sorted(glob.glob(os.path.join(src, CONDITION_CODE))):
        text = open(path, encoding="utf-8").read()
        for m in head.finditer(text):
            i = objs.by_name.get(("VIF", m.group(1)))
            if i is None:
                continue
            depth, end = 1, m.end()
            while end < len(text) and depth:
                depth += {"{": 1, "}": -1}.get(text[end], 0)
                end += 1
            body = text[m.end():end - 1]
            names = re.findall(r"^\s*if\s*\(\s*!\s*%s\s*\)\s*return\s+0\s*;" % ASKS, body, re.M)
            returns = re.findall(r"\breturn\b([^;]*);", body)
            if len(returns) - len(names) == 1:
                for term in top_level_split(returns[-1].strip(), "&&"):
                    t = re.match(r"^%s$" % ASKS, term)
                    if t:
                        names.append(t.group(1))
            ids = {objs.by_name[("VIF", n)] for n in names if ("VIF", n) in objs.by_name}
            if ids:
                needs[i] = ids
    changed = True
    while changed:
        changed = False
        for i, ids in needs.items():
            more = set().union(*(needs.get(j, set()) for j in ids)) - ids - {i}
            if more:
                ids |= more
                changed = True
    return needs


# ---- the states of a page -------------------------------------------------------------

def consistent(vf, units, shown_count, implied):
    """A state (items shown of each condition from its first on) in which every
    stop shown has the conditions it needs: on its row, their stops there
    shown; elsewhere at least their first item."""
    for b, count in shown_count.items():
        for a in implied.get(b, ()):
            if a not in units:
                continue
            shown_a = {i for unit in units[a][:shown_count[a]] for i in unit}
            for s in (i for unit in units[b][:count] for i in unit):
                on_row = [i for unit in units[a] for i in unit if vf[i]["row"] == vf[s]["row"]]
                if (on_row and not set(on_row) <= shown_a) or (not on_row and not shown_a):
                    return False
    return True


def condition_states(vf, implied):
    """The states a page can be in, as the sets of stops hidden: every combination
    of its conditions' counts of items shown, or each condition on its own with
    the others showing all, when there are too many; those in which a stop is
    shown without a condition it needs left out."""
    units = parse.condition_units(vf)
    keys = sorted(units)
    total = 1
    for k in keys:
        total *= len(units[k]) + 1
    if total <= MAX_STATES:
        counts = [dict(zip(keys, js)) for js in itertools.product(*(range(len(units[k]) + 1) for k in keys))]
    else:
        full = {k: len(units[k]) for k in keys}
        counts = [full] + [{**full, k: j} for k in keys for j in range(len(units[k]))]
    for c in counts:
        if consistent(vf, units, c, implied):
            yield {i for k in keys for unit in units[k][c[k]:] for i in unit}


# ---- the cursor in one state ------------------------------------------------------------

def chains(vf):
    """For each field and direction the fields its link leads through, in order,
    up to 0xFF or a field met before (the engine ends there)."""
    out = []
    for i in range(len(vf)):
        row = []
        for d in range(4):
            seen, chain, j = {i}, [], vf[i]["links"][d]
            while j != 0xFF and j < len(vf) and j not in seen:
                chain.append(j)
                seen.add(j)
                j = vf[j]["links"][d]
            row.append([j for j in chain if vf[j]["N"]])
        out.append(row)
    return out


def chain_end(chain, hidden):
    """Where a key leads along a chain: its first stop shown (None when none)."""
    for j in chain:
        if j not in hidden:
            return j
    return None


def first_field(vf, ini, hidden):
    """The stop the cursor starts on: the initial field, or down its links (right
    for an icon-menu entry) past hidden fields; where that ends on no stop shown
    the engine takes the first stop shown (None when there is none)."""
    j, steps = ini, 0
    while j != 0xFF and j < len(vf) and steps < len(vf) and j in hidden:
        j = vf[j]["links"][2 if parse.TOKENS[vf[j]["token"]] == "ME" else 3]
        steps += 1
    if j != 0xFF and j < len(vf) and vf[j]["N"] and j not in hidden:
        return j
    shown = [i for i, f in enumerate(vf) if f["N"] and i not in hidden]
    return shown[0] if shown else None


def stops_reached(links, start, hidden=frozenset()):
    """The cursor stops the arrow keys reach from start (links: chains(vf))."""
    seen, todo = {start}, [start]
    while todo:
        i = todo.pop()
        for chain in links[i]:
            j = chain_end(chain, hidden)
            if j is not None and j not in seen:
                seen.add(j)
                todo.append(j)
    return seen


# ---- the rules ----------------------------------------------------------------------------

def state_text(vf, hidden, objs):
    """The conditions of a state and the fields they hide."""
    by = {}
    for i in sorted(hidden):
        by.setdefault(vf[i]["vif"], []).append(str(i))
    return " and ".join("VIF_%s hides %s" % (objs.names[v], ",".join(ids)) for v, ids in sorted(by.items()))


def field_text(vf, i):
    return "%d (r%d c%d)" % (i, vf[i]["row"], vf[i]["col"])


def check_cursor(s, objs, listed, implied):
    """The cursor starts on a stop and the arrow keys reach every stop from it, in
    every state of the page's conditions. An initial field with a condition
    where a stop without one exists must be listed with its reason."""
    vf, hdr = s["vf"], s["hdr"]
    stops = [i for i, f in enumerate(vf) if f["N"]]
    if not stops:
        return []
    ini = hdr["initial"]
    if not vf[ini]["N"]:
        return ["%s: initial field %d is no cursor stop (the stops begin at field %d)"
                % (hdr["where"], ini, stops[0])]
    fixed = [i for i in stops if not parse.conditional(vf[i])]
    if parse.conditional(vf[ini]) and fixed and s["key"] not in listed:
        return ["%s: initial field %s has a condition (VIF_%s) while stop %s has none; start there "
                "or list the screen in %s with the reason"
                % (hdr["where"], field_text(vf, ini), objs.names[vf[ini]["vif"]], field_text(vf, fixed[0]),
                   INITIAL_LIST)]
    links = chains(vf)
    for hidden in condition_states(vf, implied):
        start = first_field(vf, ini, hidden)
        if start is None:
            continue
        reached = stops_reached(links, start, hidden)
        lost = [i for i in stops if i not in hidden and i not in reached]
        if lost:
            when = " while " + state_text(vf, hidden, objs) if hidden else ""
            return ["%s: the arrow keys do not reach cursor stop %s (of %d unreached) from field %s%s"
                    % (vf[lost[0]]["where"], field_text(vf, lost[0]), len(lost), field_text(vf, start), when)]
    return []


def check_initial_list(listed, by_key):
    """A screen listed whose initial field has no condition (any more)."""
    out = []
    for k, (where, _) in sorted(listed.items()):
        s = by_key[k]
        vf = s["vf"]
        if not s.get("path") or not vf or not parse.conditional(vf[s["hdr"]["initial"]]):
            out.append("%s: the initial field of %s has no condition; take it off the list"
                       % (where, "%02d-%04d" % (s["nn"], s["nnnn"])))
    return out
