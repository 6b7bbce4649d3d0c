"""One generator process over many sources, for tests that feed it many faulty
sources: starting the interpreter costs more than a check. Each line of the
list file holds a log file and the arguments of one run (shell quoting); the
run's messages go to its log and its exit code is printed, one line per run,
in order. A run that fails in an unexpected way logs its traceback and counts
as exit code 1; the runs after it still run."""
import contextlib
import shlex
import sys
import traceback


def run_many(main, list_path):
    with open(list_path) as f:
        runs = [shlex.split(line) for line in f.read().splitlines() if line.strip()]
    for run in runs:
        log, args = run[0], run[1:]
        with open(log, "w") as out, contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            try:
                rc = main(args)
            except SystemExit as e:  # argparse's refusals
                rc = e.code if isinstance(e.code, int) else 1
            except Exception:  # noqa: BLE001 - one broken run must not stop the others
                traceback.print_exc()
                rc = 1
        print(rc if rc is not None else 0, flush=True)
    return 0


def run(main):
    """The script's entry: `--check-many LIST` runs main once per line of LIST,
    anything else runs it once on the command line."""
    if len(sys.argv) == 3 and sys.argv[1] == "--check-many":
        return run_many(main, sys.argv[2])
    return main()
