#!/usr/bin/env python3
"""What the fuzz build compiles passes clang, each file on its own includes.

The everyday build is GCC's, with the common headers precompiled into every file: a file that
forgets an include, or a construct only GCC takes (clang 14 refuses a lambda capturing a
structured binding), still builds there and breaks `make fuzz`. This compiles every file of a
built tree's compile_commands.json that the fuzz build compiles too (the libraries and fuzz/,
not tests/) with clang, unoptimised, the precompiled header taken out. Through ccache an
unchanged file costs a look-up the next time.

    check-standalone.py <build folder> [jobs]   (jobs: $KORVEX_JOBS, else every core)
"""

import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def clang():
    for name in ("clang++", "clang++-14"):
        path = shutil.which(name)
        if path:
            return path
    return None


def standalone(command, compiler, output):
    """The entry's command for clang, without the precompiled header or warnings. With an
    output, an unoptimised object goes there (ccache keeps it, so an unchanged file costs a
    look-up the next time); without, the front end alone runs."""
    args = shlex.split(command)
    out = list(compiler)
    i = 1
    while i < len(args):
        a = args[i]
        if a in ("-include", "-o") and i + 1 < len(args):
            # -include only ever names the precompiled header here.
            i += 2
            continue
        if a in ("-c", "-Winvalid-pch", "-Werror") or a.startswith("-fuse-ld"):
            i += 1
            continue
        out.append(a)
        i += 1
    out += ["-w", "-O0", "-g0"]
    out += ["-c", "-o", output] if output else ["-fsyntax-only"]
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    # `make test JOBS=n` passes n on; otherwise every core.
    jobs = int(sys.argv[2] if len(sys.argv) > 2 else os.environ.get("KORVEX_JOBS", "0") or 0)
    jobs = jobs if jobs > 0 else os.cpu_count() or 2
    compiler = clang()
    if not compiler:
        print("check-standalone: clang++ is missing (scripts/install-deps.sh installs it)")
        return 1
    ccache = shutil.which("ccache")
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    scratch = tempfile.TemporaryDirectory(prefix="korvex-standalone-")
    work = []
    for n, e in enumerate(entries):
        path = os.path.abspath(os.path.join(e["directory"], e["file"]))
        # The project's own files: generated moc files and precompiled-header hosts are not.
        if not path.startswith(ROOT + os.sep) or path.startswith(build + os.sep):
            continue
        if os.path.relpath(path, ROOT).startswith("tests" + os.sep):
            continue
        output = os.path.join(scratch.name, f"{n}.o") if ccache else None
        front = [ccache, compiler] if ccache else [compiler]
        work.append((path, e["directory"], standalone(e["command"], front, output)))

    def run(item):
        path, folder, args = item
        p = subprocess.run(args, cwd=folder, capture_output=True, text=True)
        if "-o" in args and os.path.exists(args[-1]):
            os.remove(args[-1])  # only the compiling counts
        return path, p.returncode, p.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, code, errors in pool.map(run, work):
            if code != 0:
                failed += 1
                print(f"{os.path.relpath(path, ROOT)}:\n{errors}")
    print(f"check-standalone: {len(work)} files, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
