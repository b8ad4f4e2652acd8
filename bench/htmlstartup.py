#!/usr/bin/env python3
"""The program's start-up with the HTML preview hidden, with the web engine's module beside it
and without it (as a build without the engine installs it: the program itself is the same).

Usage: bench/htmlstartup.py <korvex binary> [runs]

Each side is the same binary linked into a folder of its own (the module beside it on one side
only, the data folder on both), started under a private Xvfb with a fresh home, in turns. Timed
from the start to the first status dump, which the main window writes once it has shown (the
event loop's first pass after the show). After each start with the module, the process's maps
are read: nothing of the engine may be loaded while the preview is hidden.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    return xvfb, ":" + number.decode().strip()


def side(root, korvex, name, with_module):
    folder = os.path.join(root, name)
    os.makedirs(folder)
    program = os.path.join(folder, "korvex")
    try:
        os.link(korvex, program)
    except OSError:
        shutil.copy2(korvex, program)
    source = os.path.dirname(korvex)
    os.symlink(os.path.join(source, "data"), os.path.join(folder, "data"))
    if with_module:
        module = os.path.join(source, "libkorvex_webview.so")
        if not os.path.exists(module):
            sys.exit("no web engine module beside " + korvex)
        os.symlink(module, os.path.join(folder, "libkorvex_webview.so"))
    return program


def one_start(program, root, display):
    home = tempfile.mkdtemp(dir=root)
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "c"),
               XDG_DATA_HOME=os.path.join(home, "d"), XDG_CACHE_HOME=os.path.join(home, "k"),
               KORVEX_STATUS_FILE=os.path.join(home, "status.txt"))
    env.pop("QT_QPA_PLATFORM", None)
    config = os.path.join(env["XDG_CONFIG_HOME"], "korvex")
    os.makedirs(config)
    with open(os.path.join(config, "korvex.ini"), "w") as f:
        f.write("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n")
    start = time.monotonic()
    process = subprocess.Popen([program, "-np"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while not os.path.exists(env["KORVEX_STATUS_FILE"]):
            if time.monotonic() - start > 60:
                raise RuntimeError("no status dump")
            time.sleep(0.002)
        elapsed = time.monotonic() - start
        with open("/proc/%d/maps" % process.pid) as f:
            mapped = "WebEngine" in f.read()
        return elapsed, mapped
    finally:
        process.kill()
        process.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    korvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    with tempfile.TemporaryDirectory(prefix="korvex-htmlstartup-") as root:
        built_in = side(root, korvex, "avec", True)
        without = side(root, korvex, "sans", False)
        xvfb, display = start_xvfb()
        try:
            one_start(built_in, root, display)  # the disk cache warmed for both
            times = {"avec": [], "sans": []}
            for run in range(runs):
                order = [("avec", built_in), ("sans", without)]
                if run % 2:
                    order.reverse()
                for name, program in order:
                    elapsed, mapped = one_start(program, root, display)
                    if mapped:
                        sys.exit("the web engine was loaded at start-up")
                    times[name].append(elapsed * 1000)
        finally:
            xvfb.kill()
            xvfb.wait()
    with_engine, without_engine = (statistics.median(times[k]) for k in ("avec", "sans"))
    print("start-up to the first dump, median of %d (ms): with the module %.1f, without %.1f, "
          "ratio %.3f" % (runs, with_engine, without_engine, with_engine / without_engine))
    print("  with:    " + " ".join("%.0f" % t for t in times["avec"]))
    print("  without: " + " ".join("%.0f" % t for t in times["sans"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
