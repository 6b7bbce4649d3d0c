"""What the tests of the house's checks share: a check run in this
interpreter as its command line runs it (starting an interpreter for every
small tree costs more than the check), and objects compiled once for all the
trees that hold the same source under the same headers."""
import contextlib
import hashlib
import importlib.machinery
import importlib.util
import io
import os
import shutil
import subprocess
import sys

_modules = {}


def run_tool(path, args):
    """Runs the script at path with args in this interpreter: its exit code,
    standard output and standard error, as subprocess.run gives them."""
    if path not in _modules:
        name = "tool_" + hashlib.sha1(path.encode()).hexdigest()[:12]
        loader = importlib.machinery.SourceFileLoader(name, path)
        spec = importlib.util.spec_from_loader(name, loader)
        module = importlib.util.module_from_spec(spec)
        loader.exec_module(module)
        _modules[path] = module
    out, err = io.StringIO(), io.StringIO()
    argv = sys.argv
    sys.argv = [path] + list(args)
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                rc = _modules[path].main()
            except SystemExit as e:  # argparse's refusals, sys.exit("message")
                if isinstance(e.code, str):
                    print(e.code, file=sys.stderr)
                rc = e.code if isinstance(e.code, int) else (0 if e.code is None else 1)
    finally:
        sys.argv = argv
    return subprocess.CompletedProcess([path] + list(args), rc or 0, out.getvalue(),
                                       err.getvalue())


_objects = {}


def _headers(root):
    texts = []
    for dirpath, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d != "build")
        for f in sorted(files):
            if f.endswith(".h"):
                with open(os.path.join(dirpath, f)) as fh:
                    texts.append((os.path.relpath(os.path.join(dirpath, f), root), fh.read()))
    return tuple(texts)


def compile_object(root, src, obj):
    """Compiles src of the tree at root into obj, or copies the object of the
    same source compiled before in a tree with the same headers."""
    with open(src) as fh:
        key = (os.path.relpath(src, root), fh.read(), _headers(root))
    os.makedirs(os.path.dirname(obj), exist_ok=True)
    if key in _objects:
        shutil.copyfile(_objects[key], obj)
        return
    subprocess.run(["c++", "-c", "-I", root, src, "-o", obj], check=True)
    _objects[key] = obj
