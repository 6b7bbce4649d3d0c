#!/usr/bin/env python3
"""tools/check-types on small trees of its own: it refuses each way of
speaking a type by its number (put back into a clean tree) and passes the
clean tree."""
import os
import sys
import tempfile

from tool_runs import run_tool

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-types")
LAYERS = "slib:\nDatabase: slib\nlinks: slib Database\n"

CLEAN = {
    # The conversions' own headers use them with numbers.
    "slib/task_ids.h": "#pragma once\nenum class task_id : unsigned char { DBIF_TASK_ID = 200 };\n"
                       "constexpr task_id Task_of_byte(int b) { return static_cast<task_id>(b); }\n"
                       "constexpr task_id NO_TASK = Task_of_byte(0);\n",
    "slib/func_codes.h": "#pragma once\nenum class func_code : unsigned short { FC_ZMX = 255 };\n"
                         "constexpr func_code Fc_of_wire(unsigned short w) {\n"
                         "  return static_cast<func_code>(w);\n}\n",
    "Database/engine/bp.cpp": "bool Node(point_type pt, int b) {\n  const int ptype = Pt_row(pt);\n"
                              "  if (!Pt_is_node_type(pt) || pt <= PT_VO) return false;\n"
                              "  return b < 17 && bptype_defs[ptype].pclass == 2;  // ptype > 16\n}\n"
                              "point_type Stored(const unsigned char* info) { return Pt_of_row(info[0]); }\n",
    "links/frame.cpp": "void Reply(msg* m) {\n  m->fc = Fc_of_wire(Word(m->body + 2));\n"
                       "  Free(m, Task_of_byte(m->rcvr & 0xFF));\n"
                       "  const char* t = \"Pt_of_row(3)\";\n  Log(t, Pt_row(PT_RT) + 1 > 2);\n}\n",
    # Tests give numbers that name nothing on purpose.
    "tests/t.cpp": "void T() { Check(Pt_of_row(17)); Check(Fc_of_wire(700)); }\n",
}

FAULTS = [
    ("a point type none by its number",
     {"Database/engine/bp.h": "#pragma once\nconstexpr point_type PT_ANY = Pt_of_row(0xFF);\n"},
     "Database/engine/bp.h:2: gives Pt_of_row the literal 0xFF"),
    ("a function code by its number", {"links/frame.cpp": "void Ask() { Send(Fc_of_wire(255)); }\n"},
     "links/frame.cpp:1: gives Fc_of_wire the literal 255"),
    ("a task none by its number",
     {"links/frame.cpp": "void Ask() {\n  Send(FC, DBIF_TASK_ID,\n       Task_of_byte( 0 ));\n}\n"},
     "links/frame.cpp:3: gives Task_of_byte the literal 0"),
    ("an alarm type by an expression of numbers",
     {"Database/hooks/h.cpp": "void A() { Report(Alm_of_row(2 * 36 + 1)); }\n"},
     "gives Alm_of_row the literal 2 * 36 + 1"),
    ("a node type by its number in a generated table",
     {"build/gen/devices/tables.cpp": "const def rec[1] = {{0, Fc_of_wire(254)}};\n"},
     "devices/tables.cpp:1: gives Fc_of_wire the literal 254"),
    ("the engine comparing a point type's number",
     {"Database/engine/bp.cpp": "bool Node(point_type pt) { return Pt_row(pt) > 16; }\n"},
     "Database/engine/bp.cpp:1: compares a point type's number with a number (Pt_row(pt) > 16)"),
    ("the engine comparing a number with a point type's number",
     {"Database/engine/bp.cpp": "bool Node(point_type pt) { return 22 == Pt_row(pt); }\n"},
     "compares a point type's number with a number (22 == Pt_row(pt))"),
    ("the engine comparing a variable that holds a point type's number",
     {"Database/engine/bp.cpp": "int Class(point_type pt) {\n  const int ptype = Pt_row(pt);\n"
                                "  return ptype <= 3 ? 1 : 0;\n}\n"},
     "Database/engine/bp.cpp:3: compares ptype, a point type's number, with a number (ptype <= 3)"),
    ("the engine ranging a variable that holds a point type's number",
     {"Database/engine/bp.cpp": "int Class(point_type pt) {\n  int t = Pt_row(pt);\n"
                                "  return in(t, 0, 16) ? 1 : 0;\n}\n"},
     "compares t, a point type's number, with a number (in(t, 0"),
]


def lay(root, files):
    for rel, text in {**files, "layers.txt": LAYERS}.items():
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)


def run(root):
    return run_tool(TOOL, ["--src", root, "--build", os.path.join(root, "build")])


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "clean")
        lay(root, CLEAN)
        os.makedirs(os.path.join(root, "build", "gen"))
        r = run(root)
        if r.returncode != 0:
            failures.append(f"the clean tree refused: {r.stderr}")
        for name, over, expect in FAULTS:
            root = os.path.join(scratch, "".join(c if c.isalnum() else "_" for c in name))
            lay(root, {**CLEAN, **over})
            os.makedirs(os.path.join(root, "build", "gen"), exist_ok=True)
            r = run(root)
            if r.returncode == 0 or expect not in r.stderr:
                failures.append(f"{name}: rc {r.returncode}, said {r.stderr!r}")
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("check-types refuses each type spoken by number and passes the clean tree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
