"""One generator process over many sources, for tests that feed it many faulty
sources: starting the interpreter costs more than a check. Each line of the
list file holds a log file and the arguments of one run (shell quoting); the
run's messages go to its log and its exit code is printed, one line per run,
in order. A run that fails in an unexpected way logs its traceback and counts
as exit code 1; the runs after it still run.

A run may first change one file of the sources, so that many faulty cases
share one copy of them: after the log, `--edit FILE FROM TO` replaces the
first FROM in FILE by TO (appends TO when FROM is empty) and `--remove FILE`
takes FILE away (the three write a newline as \\n and a backslash as \\\\,
so that a case stays on its line). The file is put back as it was once the
run ends. A case whose FILE is missing or whose FROM is not in it is not run:
it logs so and counts as exit code 2."""
import contextlib
import os
import re
import shlex
import sys
import traceback


def _unescape(s):
    return re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), s)


class _Fault:
    """One case's change of the sources, undone by restore()."""

    def __init__(self, args):
        self.path, self.original, self.refused, self.rest = None, None, None, args
        try:
            if args[:1] == ["--edit"] and len(args) >= 4:
                self.rest = args[4:]
                path, was, now = (_unescape(a) for a in args[1:4])
                with open(path, encoding="utf-8", newline="") as f:
                    original = f.read()
                at = len(original) if was == "" else original.find(was)
                if at < 0:
                    self.refused = "%s does not hold %r" % (path, was)
                    return
                self.path, self.original = path, original
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(original[:at] + now + original[at + len(was):])
            elif args[:1] == ["--remove"] and len(args) >= 2:
                self.rest = args[2:]
                path = _unescape(args[1])
                with open(path, "rb") as f:
                    self.path, self.original = path, f.read()
                os.remove(path)
        except (OSError, ValueError) as e:  # no such file, or not text
            self.refused = str(e)

    def restore(self):
        if self.path is None:
            return
        if isinstance(self.original, bytes):
            with open(self.path, "wb") as f:
                f.write(self.original)
        else:
            with open(self.path, "w", encoding="utf-8", newline="") as f:
                f.write(self.original)


def run_many(main, list_path):
    with open(list_path, encoding="utf-8") as f:
        runs = [shlex.split(line) for line in f.read().splitlines() if line.strip()]
    for run in runs:
        log, args = run[0], run[1:]
        with open(log, "w") as out, contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            fault = _Fault(args)
            try:
                if fault.refused is not None:
                    print("gen_many: %s" % fault.refused)
                    rc = 2
                else:
                    rc = main(fault.rest)
            except SystemExit as e:  # argparse's refusals
                rc = e.code if isinstance(e.code, int) else 1
            except Exception:  # noqa: BLE001 - one broken run must not stop the others
                traceback.print_exc()
                rc = 1
            finally:
                fault.restore()
        print(rc if rc is not None else 0, flush=True)
    return 0


def run(main):
    """The script's entry: `--check-many LIST` runs main once per line of LIST,
    anything else runs it once on the command line."""
    if len(sys.argv) == 3 and sys.argv[1] == "--check-many":
        return run_many(main, sys.argv[2])
    return main()
