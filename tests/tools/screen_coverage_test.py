#!/usr/bin/env python3
"""The coverage check of the screen functions on copies of the sources: a bound
function on no screen and not listed in reached-otherwise.txt, a listed one
that a source names, a listed token that is no bound function, a reason that
waits for a line, a caller that does not call the function or is reached by
nothing, a function with another's body and a screen whose reason waits for a
way in are each refused; so is every reason the check cannot verify: one
naming an unbound function (of reach, "on no screen" or a screen's), a page
that does not carry what its reason names with it, a page without a source,
a name standing for several, a file that is not of the code, a constant or
an empty body the code does not bear out, a caller or a name's users it does
not bear out, and a function's reason that states nothing it verifies or has
another form. The sources as they are pass, and the report ends with the
totals."""
import copy
import hashlib
import os
import re
import shutil
import sys
import tempfile

from tool_runs import run_tool

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(ROOT, "tools", "screen-coverage")
REACHED = os.path.join("Mmi", "screens", "reached-otherwise.txt")

sys.path.insert(0, os.path.join(ROOT, "tools"))
import screen_coverage  # noqa: E402


def tree_key(mmi):
    """What reading a tree's sources takes in: every file of the tree but the
    list of functions reached otherwise, which the check reads by itself."""
    root = os.path.dirname(os.path.abspath(mmi))
    h = hashlib.sha1()
    for dirpath, dirs, files in os.walk(root):
        dirs.sort()
        for f in sorted(files):
            p = os.path.join(dirpath, f)
            rel = os.path.relpath(p, root)
            if rel != REACHED:
                with open(p, "rb") as fh:
                    h.update(rel.encode() + b"\0" + fh.read() + b"\0")
    return h.hexdigest()


def share_readings():
    """The check run on a tree whose sources (and functions' bodies) another
    tree had read already takes that reading, its own tree named: most cases
    change only the list, and reading every screen costs more than the check."""
    read_sources, read_bodies, known = screen_coverage.Sources, screen_coverage.read_bodies, {}

    def sources(src):
        key = ("sources", tree_key(src))
        if key not in known:
            known[key] = read_sources(src)
        srcs = copy.copy(known[key])
        srcs.src = src
        return srcs

    def bodies(src):
        key = ("bodies", tree_key(src))
        if key not in known:
            known[key] = read_bodies(src)
        return known[key]
    screen_coverage.Sources, screen_coverage.read_bodies = sources, bodies


def copy_tree(dst):
    shutil.copytree(os.path.join(ROOT, "Mmi"), os.path.join(dst, "Mmi"),
                    ignore=shutil.ignore_patterns("*.png"))
    shutil.copytree(os.path.join(ROOT, "Database", "parms"), os.path.join(dst, "Database", "parms"))


def run(root, *args):
    return run_tool(TOOL, ["--src", os.path.join(root, "Mmi")] + list(args))


def edit(root, rel, fn):
    """The file of a case's tree rewritten: a new file, not the one linked."""
    p = os.path.join(root, rel)
    text = open(p, encoding="utf-8").read()
    os.unlink(p)
    open(p, "w", encoding="utf-8").write(fn(text))


def set_reason(tok, why):
    """An edit of reached-otherwise.txt giving tok the reason why."""
    def fn(text):
        m = re.search(r"^%s\s+.*$" % re.escape(tok), text, re.M)
        assert m, tok
        return text[:m.start()] + "%s  %s" % (tok, why) + text[m.end():]
    return fn


def main():
    share_readings()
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
            ("a reason that waits for its line", REACHED,
             set_reason(m.group(1), "no screen yet: group 12"), "%s waits for its line" % m.group(1)),
            ("a reason that waits in other words", REACHED,
             set_reason(m.group(1), "belongs on the pack configuration"), "%s waits for its line" % m.group(1)),
            ("a screen that waits for its way in", REACHED,
             set_reason("99-0200", "no way in yet: nothing opens it"), "99-0200 waits for its way in"),
            ("a caller that does not call it", REACHED,
             set_reason("VIF_Alarm_test_enabled", "called by %s through Call_vis_func" % on_screen),
             "%s does not call VIF_Alarm_test_enabled" % on_screen),
            ("a caller that is no function", REACHED,
             set_reason("VIF_Alarm_test_enabled", "called by VIF_No_such_caller through Call_vis_func"),
             "VIF_No_such_caller is no function of the code"),
            ("a caller reached by nothing", REACHED,
             set_reason("VIF_Gn_alrm_allowed", "called by VIF_Gn_alrm_allowed_disabled through Call_vis_func"),
             "VIF_Gn_alrm_allowed_disabled is on no screen, reached by no screen's code"),
            ("a reason of reach whose page does not carry the caller it names", REACHED,
             set_reason("ENF_Read_manual_op_data_from_MXA", "called by ENF_Prepare_case_man_op (01-0001)"),
             "Prepare_case_man_op is on none of 01-0001"),
            ("a reason of reach naming an unbound function", REACHED,
             set_reason("VIF_Alarm_test_enabled",
                        "called by VIF_Alarm_test_not_enabled through Call_vis_func, as Get_no_such_value does"),
             "Get_no_such_value is no bound function"),
            ("an \"on no screen\" reason naming an unbound function", REACHED,
             set_reason("VIF_Is_windows", "on no screen: a constant of this build, always true, as is VIF_No_such_test"),
             "VIF_No_such_test is no bound function"),
            ("an \"on no screen\" reason whose page does not carry the function it names", REACHED,
             set_reason("VIF_Is_windows", "on no screen: 01-0001 shows the air handlers by %s" % on_screen[4:]),
             "Number_of_ahus is on none of 01-0001"),
            ("an \"on no screen\" reason naming a page without a source", REACHED,
             set_reason("VIF_Is_windows", "on no screen: a constant of this build, always true (searched: 11-0899)"),
             "11-0899 has no source"),
            ("a screen's reason naming an unbound function", REACHED,
             set_reason("99-0200", "no way in: only Close_no_such_dialog names it"),
             "Close_no_such_dialog is no bound function"),
            ("a name that stands for several", REACHED,
             set_reason("VIF_Is_windows", "on no screen: a constant of this build, always true, as Check_ether_* are"),
             "Check_ether_* is no name"),
            ("a file that is none of the code", REACHED,
             set_reason("VIF_Alarm_test_enabled", "called by VIF_Alarm_test_not_enabled (act/no_such_file.cpp)"),
             "act/no_such_file.cpp is no file of Mmi/"),
            ("a reason that says nothing the check can verify", REACHED,
             set_reason("VIF_Is_windows", "on no screen: no line shows by it"),
             "VIF_Is_windows: the reason says nothing the check can verify"),
            ("a function's reason of another form", REACHED,
             set_reason("VIF_Is_windows", "not shown anywhere: always true"),
             "VIF_Is_windows: a function's reason begins"),
            ("a constant its code does not return", REACHED,
             set_reason("VIF_Is_windows", "on no screen: a constant of this build, always false"),
             "it is said to be always false"),
            ("an empty body that is not", REACHED,
             set_reason("PUF_Reset_refrig_relays", "on no screen: it does nothing"),
             "it is said to do nothing"),
            ("a caller that does not call it, in an \"on no screen\" reason", REACHED,
             set_reason("VIF_Cond_ctrl_psi_or_dropleg", "on no screen: its one caller %s governs no line" % on_screen[4:]),
             "%s does not call VIF_Cond_ctrl_psi_or_dropleg" % on_screen[4:]),
            ("a name that others use too", REACHED,
             set_reason("VIF_Number_of_users", "on no screen: in the screens' code, emon_num_of_users is used only by "
                                               "Number_of_users"),
             "emon_num_of_users is used also by"),
            ("a function with another's body", os.path.join("Mmi", "act", "gn_value_puts.cpp"),
             lambda t: t.replace("void Put_generic_lvalue(int id) { Put_generic_ivalue(id); }",
                                 "void Put_generic_lvalue(int) { Put_listed(1); }"),
             "PUF_Put_generic_lvalue has the body of PUF_Put_generic_ivalue"),
        ]
        for i, (what, rel, fn, message) in enumerate(cases):
            root = os.path.join(scratch, "case%d" % i)
            shutil.copytree(base, root, copy_function=os.link)
            before = open(os.path.join(root, rel), encoding="utf-8").read()
            edit(root, rel, fn)
            if open(os.path.join(root, rel), encoding="utf-8").read() == before:
                failures.append("%s: the edit changed nothing" % what)
                continue
            r = run(root, "--check")
            if r.returncode == 0 or message not in r.stdout:
                failures.append("%s: exit %d, %s" % (what, r.returncode, r.stdout[:500]))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
