"""The one writer of a screen source's line format: the fixed-field (f),
variable-field (v) and screen (s) lines, the source around them, and writing
or checking the sources a generator makes. Every generator goes through here
so the format has one definition."""
import os


def pstr(p):
    """A parameter slot: a number as four digits, a name as it stands."""
    return "%04d" % p if isinstance(p, int) else p


def scn(nn, n):
    """The name of screen NN-nnnn as a field's Enter slot holds it."""
    return "SCN_%02d_%04d" % (nn, n)


def fixed_line(key, k, f):
    """Fixed field k of screen key "NN-nnnn": f = (r, c, w, j, g, phrase)."""
    r, c, w, j, g, phrase = f
    return "f%s.%03d r=%02d c=%02d w=%02d j=%s g=%s  %s" % (key, k, r, c, w, j, g, phrase)


def var_line(key, k, f):
    """Variable field k: a dict of r c w j g t e stop p b o d ids; d, the
    cursor's links, is "auto" unless given."""
    d = ",".join(str(x) for x in f["d"]) if f.get("d") else "auto"
    return ("v%s.%03d r=%02d c=%02d w=%02d j=%s g=%s t=%s %sE %sN p=%s b=%s o=%04d d=%s  %s" % (
        key, k, f["r"], f["c"], f["w"], f["j"], f.get("g", "N"), f["t"], "+" if f["e"] else "-",
        "+" if f["stop"] else "-", pstr(f["p"]), pstr(f["b"]), f["o"], d, "  ".join(f["ids"]))).rstrip()


def screen_line(key, initial, nf, nv, u, auth, title, tail):
    """The screen's own line: initial field, field counts, redraw, auth
    letter, title and the next-page, enter, key and exit functions."""
    return ('s%s.%03d f=%03d v=%03d %sU a=%s "%s"  %s' % (
        key, initial, nf, nv, u, auth, title, "  ".join(tail))).rstrip()


def source(comment, head_line, fixed, variable, screen, keep_empty=False):
    """A whole source: the comment, the generator's head, then the fixed
    lines, the variable lines and the screen line, a blank line between
    blocks; an empty block is left out unless keep_empty (a style some
    sources were written in)."""
    blocks = ["\n".join(fixed), "\n".join(variable), screen]
    if not keep_empty:
        blocks = [b for b in blocks if b]
    return "/* %s\n%s\n\n%s\n" % (comment, head_line, "\n\n".join(blocks))


def default_folder():
    return os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "Mmi", "screens"))


def differing(folder, sources):
    """The paths of the sources (file name -> text) whose file holds
    something else or is missing."""
    out = []
    for name, text in sorted(sources.items()):
        path = os.path.join(folder, name)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            out.append((path, text))
    return out


def run(argv, make):
    """A generator's command line: [--check] [SCREENS_DIR]. make(folder) gives
    the sources, file name -> text; each that differs from its file is
    written, or only named with --check (exit status 1 then)."""
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = os.path.normpath(args[0]) if args else default_folder()
    differ = differing(folder, make(folder))
    for path, text in differ:
        if not check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        print(("differs: " if check else "wrote ") + path)
    return 1 if check and differ else 0
