#!/usr/bin/env python3
"""The layer check on small trees of its own: what it must refuse and pass."""
import os
import subprocess
import sys
import tempfile

from tool_runs import compile_object, run_tool

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers")
LAYERS = ("lo:\nhi: lo\n  hi/base:\n  hi/edit: base\n  hi/core: base edit\n"
          "no circles: hi/core\n")
CLEAN = {
    "lo/a.h": "#pragma once\nint A();\n",
    "lo/a.cpp": '#include "lo/a.h"\nint A() { return 1; }\n',
    "hi/base/b.h": '#pragma once\n#include "lo/a.h"\nint B();\n',
    "hi/base/b.cpp": '#include "hi/base/b.h"\nint B() { return A(); }\n',
    "hi/edit/e.cpp": '#include "hi/base/b.h"\nint E() { return B(); }\n',
    "hi/core/c.h": "#pragma once\nint C();\n",
    "hi/core/c.cpp": '#include "hi/core/c.h"\n#include "hi/core/c_types.h"\nint C() { return 3; }\n',
    # A header of types alone ties nothing, whoever it includes.
    "hi/core/c_types.h": '#pragma once\n#include "hi/core/c.h"\nstruct c_rec { int n; };\n',
}
# Each fault: files laid over the clean tree, and what the message names.
FAULTS = [
    ("angle include upward", {"lo/x.cpp": "#include <hi/core/c.h>\n"}, "lo/x.cpp:1: includes hi/"),
    ("relative include upward", {"lo/x.cpp": '#include "../hi/core/c.h"\n'}, "includes hi/"),
    ("sub-folder include upward", {"hi/edit/x.cpp": '#include "hi/core/c.h"\n'},
     "includes hi/core/, which hi/edit does not use"),
    ("relative sub-folder include", {"hi/edit/x.cpp": '#include "../core/c.h"\n'},
     "includes hi/core/"),
    ("code outside the sub-folders", {"hi/loose.cpp": "int L() { return 0; }\n"},
     "has sub-folders"),
    ("circle in a folder without circles",
     {"hi/core/p.h": "#pragma once\nint P();\n",
      "hi/core/p.cpp": '#include "hi/core/p.h"\n#include "hi/core/q.h"\nint P() { return Q(); }\n',
      "hi/core/q.h": '#pragma once\n#include "hi/core/c.h"\nint Q();\n',
      "hi/core/q.cpp": '#include "hi/core/q.h"\n#include "hi/core/p.h"\nint Q() { return 1; }\n'},
     "hi/core/: 2 files use each other in a circle (p q): hi/core/p.cpp:2 includes hi/core/q.h, "
     "hi/core/q.cpp:2 includes hi/core/p.h"),
]
CALL_UP = {"hi/edit/x.cpp": "int C();\nint X() { return C(); }\n"}
# An editor reading the core's state record, and an editor calling into a
# core file of its own file name (the archive names both objects alike).
SYMBOL_FAULTS = [
    ("editor reads the core's record",
     {"hi/core/s.cpp": "struct rec { int page; };\nrec core_state;\n",
      "hi/edit/y.cpp": "struct rec { int page; };\nextern rec core_state;\n"
                       "int Y() { return core_state.page; }\n"},
     "hi/edit/y.cpp: calls core_state of hi/core"),
    ("editor calls a core file of its own name",
     {"hi/core/same.cpp": "int Same_core() { return 4; }\n",
      "hi/edit/same.cpp": "int Same_core();\nint Same_edit() { return Same_core(); }\n"},
     "hi/edit/same.cpp: calls Same_core() of hi/core"),
]


def lay(root, files):
    for rel, text in files.items():
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)
    with open(os.path.join(root, "layers.txt"), "w") as f:
        f.write(LAYERS)


def run(root, build=None):
    return run_tool(CHECK, ["--src", root] + (["--build", build] if build else []))


def build_libs(root, build):
    """The libraries as CMake leaves them: objects under CMakeFiles/qx_<top>.dir
    named by source path, archives naming them by file name."""
    os.makedirs(build)
    for top in ("lo", "hi"):
        objs = []
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if f.endswith(".cpp"):
                    rel = os.path.relpath(os.path.join(dirpath, f), root)
                    o = os.path.join(build, "CMakeFiles", f"qx_{top}.dir", rel + ".o")
                    compile_object(root, os.path.join(dirpath, f), o)
                    objs.append(o)
        subprocess.run(["ar", "rc", os.path.join(build, f"libqx_{top}.a")] + objs, check=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        clean = os.path.join(scratch, "clean")
        lay(clean, CLEAN)
        r = run(clean)
        if r.returncode != 0:
            failures.append(f"clean tree refused: {r.stderr}")
        for name, extra, expect in FAULTS:
            root = os.path.join(scratch, name.replace(" ", "_"))
            lay(root, {**CLEAN, **extra})
            r = run(root)
            if r.returncode == 0 or expect not in r.stderr:
                failures.append(f"{name}: rc {r.returncode}, said {r.stderr!r}")
            # A pending line lets the same crossing pass, for sub-folders only.
        root = os.path.join(scratch, "call_up")
        lay(root, {**CLEAN, **CALL_UP})
        build_libs(root, os.path.join(root, "build"))
        r = run(root, os.path.join(root, "build"))
        if r.returncode == 0 or "hi/edit/x.cpp: calls C() of hi/core" not in r.stderr:
            failures.append(f"call up without include: rc {r.returncode}, said {r.stderr!r}")
        for name, extra, expect in SYMBOL_FAULTS:
            froot = os.path.join(scratch, name.replace(" ", "_").replace("'", ""))
            lay(froot, {**CLEAN, **extra})
            build_libs(froot, os.path.join(froot, "build"))
            r = run(froot, os.path.join(froot, "build"))
            if r.returncode == 0 or expect not in r.stderr:
                failures.append(f"{name}: rc {r.returncode}, said {r.stderr!r}")
        os.makedirs(os.path.join(root, "tools"))
        with open(os.path.join(root, "tools", "layers-pending.txt"), "w") as f:
            f.write("hi/edit/x.cpp: core\n")
        r = run(root, os.path.join(root, "build"))
        if r.returncode != 0:
            failures.append(f"pending crossing still refused: {r.stderr!r}")
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("the layer check refuses every fault and passes the clean tree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
