"""What the screen generators share (gen_hist_screens.py, gen_refr_screens.py):
the auth letters and titles of a group's catalogue slots, and writing the
sources they make or, with --check, telling which differ.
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
