#!/usr/bin/env python3
"""The coverage check of the screen functions on copies of the sources: a bound
function on no screen and not listed in reached-otherwise.txt, a listed one
that a source names, and a listed token that is no bound function are each
refused; the sources as they are pass, and the report ends with the totals."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(ROOT, "tools", "screen-coverage")
REACHED = os.path.join("Mmi", "screens", "reached-otherwise.txt")


def copy_tree(dst):
    shutil.copytree(os.path.join(ROOT, "Mmi"), os.path.join(dst, "Mmi"),
                    ignore=shutil.ignore_patterns("*.png"))
    shutil.copytree(os.path.join(ROOT, "Database", "parms"), os.path.join(dst, "Database", "parms"))


def run(root, *args):
    return subprocess.run([sys.executable, TOOL, "--src", os.path.join(root, "Mmi")] + list(args),
                          capture_output=True, text=True)


def edit(root, rel, fn):
    p = os.path.join(root, rel)
    text = open(p, encoding="utf-8").read()
    open(p, "w", encoding="utf-8").write(fn(text))


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        base = os.path.join(scratch, "base")
        copy_tree(base)
        r = run(base, "--check")
        if r.returncode != 0:
            failures.append("the sources as they are: %s" % (r.stdout + r.stderr)[:2000])
        r = run(base)
        last = r.stdout.strip().split("\n")[-1] if r.stdout.strip() else ""
        if r.returncode != 0 or not re.match(r"^screens \d+ of \d+; functions on a screen \d+ of \d+$", last):
            failures.append("the report's last line: %r" % last)
        listed = open(os.path.join(base, REACHED), encoding="utf-8").read()
        m = re.search(r"^(VIF_\w+)\s+\S.*$", listed, re.M)
        on_screen = "VIF_Number_of_ahus"  # shown on the HVAC menu
        cases = [
            ("a listed function taken off", REACHED,
             lambda t: t.replace(m.group(0) + "\n", ""), "%s is on no screen and not listed" % m.group(1)),
            ("a function on a screen listed", REACHED,
             lambda t: t + "%s  called by code\n" % on_screen,
             "%s is on a screen; take it off the list" % on_screen),
            ("a token that is no bound function", REACHED,
             lambda t: t + "GEF_No_such_function  called by code\n", "GEF_No_such_function is no bound"),
        ]
        for i, (what, rel, fn, message) in enumerate(cases):
            root = os.path.join(scratch, "case%d" % i)
            shutil.copytree(base, root)
            edit(root, rel, fn)
            r = run(root, "--check")
            if r.returncode == 0 or message not in r.stdout:
                failures.append("%s: exit %d, %s" % (what, r.returncode, r.stdout[:500]))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
