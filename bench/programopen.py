#!/usr/bin/env python3
"""The whole program opening a file, to the first paint of its text, beside Geany in the same
run, and how many times each side reads the file in full.

Usage: bench/programopen.py <korvex binary> [runs]

Cases: start-up with a 1 MB file on the command line; the same with a lexer folder of 100 lexer
files (the shipped ones repeated under new names); 50 MB UTF-8 without mark, 50 MB UTF-16 LE
without mark and 50 MB ASCII. Each side is a program started under a private Xvfb (1280 x 1024)
with a fresh home; both are timed the same way: from the start of the program until a grab of
the screen (ImageMagick `import`, a few tens of ms each, the same on both sides) shows at least
FRACTION of its pixels dark, which only the document's text reaches (lines of full blocks; "#"
for ASCII with a lower fraction). Full reads: the bytes each process reads from the file
(strace, in a separate, untimed run) divided by the file's size.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-wr",
         "-nolisten", "tcp"],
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


def dark_fraction(env):
    grab = subprocess.run(["import", "-window", "root", "miff:-"], env=env,
                          capture_output=True).stdout
    out = subprocess.run(["convert", "-", "-colorspace", "gray", "-threshold", "25%",
                          "-format", "%[fx:1-mean]", "info:"],
                         input=grab, capture_output=True).stdout.decode()
    try:
        return float(out.strip())
    except ValueError:
        return 0.0


def first_paint(command, env, cwd, fraction, timeout=300):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while time.monotonic() - start < timeout:
            if dark_fraction(env) >= fraction:
                return (time.monotonic() - start) * 1000.0
            if process.poll() is not None:
                return None
        return None
    finally:
        process.kill()
        process.wait()


def full_reads(command, env, cwd, path, settle):
    """Bytes read from `path` by the program (and its threads) divided by its size."""
    log = os.path.join(cwd, "strace.log")
    process = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=openat,read,pread64,close",
                                "-o", log] + command, env=env, cwd=cwd,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(settle)
    process.kill()
    process.wait()
    size = os.path.getsize(path)
    fds = {}
    total = 0
    name = re.escape(path)
    with open(log, errors="replace") as f:
        for line in f:
            m = re.match(r"(\d+)\s+openat\(.*\"" + name + r"\".*\)\s+=\s+(\d+)", line)
            if m:
                fds[(m.group(1), m.group(2))] = True
                continue
            m = re.match(r"(\d+)\s+(?:read|pread64)\((\d+),.*\)\s+=\s+(\d+)", line)
            if m and (m.group(1), m.group(2)) in fds:
                total += int(m.group(3))
                continue
            m = re.match(r"(\d+)\s+close\((\d+)\)", line)
            if m:
                fds.pop((m.group(1), m.group(2)), None)
    return total / size if size else 0.0


def write_lexers(folder, shipped, count):
    """count lexer files made from the shipped ones, each under a lexer name of its own."""
    os.makedirs(folder)
    files = sorted(f for f in os.listdir(shipped) if f.endswith(".sur"))
    for i in range(count):
        with open(os.path.join(shipped, files[i % len(files)]), encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"LexerName = '([^']*)'", lambda m: "LexerName = 'Lot%d::%s n%d'" % (
            i, m.group(1), i), text, count=1)
        with open(os.path.join(folder, "l%03d.sur" % i), "w", encoding="utf-8") as f:
            f.write(text)


def write_file(path, size, kind):
    if kind == "ascii":
        line = ("#" * 100 + "\n").encode()
    elif kind == "utf16le":
        line = ("\u2588" * 100 + "\n").encode("utf-16-le")
    else:
        line = ("\u2588" * 100 + "\n").encode("utf-8")
    with open(path, "wb") as f:
        written = 0
        while written < size:
            f.write(line)
            written += len(line)


def main():
    korvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    geany = shutil.which("geany")
    if not geany or not shutil.which("Xvfb") or not shutil.which("import"):
        print("needs geany, Xvfb and ImageMagick's import")
        return 77
    shipped = os.path.join(os.path.dirname(korvex), "data", "surligneurs", "classique")
    cases = [("start-up, 1 MB UTF-8", 1 << 20, "utf8", 0.15),
             ("start-up, 1 MB UTF-8, 100 lexers", 1 << 20, "utf8", 0.15),
             ("50 MB UTF-8 without mark", 50 << 20, "utf8", 0.15),
             ("50 MB UTF-16 LE without mark", 50 << 20, "utf16le", 0.15),
             ("50 MB ASCII", 50 << 20, "ascii", 0.05)]
    only = os.environ.get("PROGRAMOPEN_CASES")
    if only:
        cases = [c for i, c in enumerate(cases) if str(i) in only.split(",")]
    xvfb, display = start_xvfb()
    try:
        for label, size, kind, fraction in cases:
            with tempfile.TemporaryDirectory(prefix="korvex-bench-") as root:
                env = dict(os.environ, DISPLAY=display)
                for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                             "XDG_CACHE_HOME"):
                    folder = os.path.join(root, name.lower())
                    os.makedirs(folder, mode=0o700)
                    env[name] = folder
                cfg = os.path.join(env["XDG_CONFIG_HOME"], "korvex")
                os.makedirs(cfg)
                lexers = ""
                if "lexers" in label:
                    write_lexers(os.path.join(root, "lexers"), shipped, 100)
                    lexers = "repSurligneur=%s\r\n" % os.path.join(root, "lexers")
                # The same place and size for both windows; no welcome window.
                with open(os.path.join(cfg, "korvex.ini"), "w") as f:
                    f.write("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nUneInstance=0\r\n" + lexers +
                            "[General]\r\nGauche=0\r\nHaut=0\r\nLargeur=1280\r\nHauteur=1000\r\n"
                            "savePosFen=0\r\n")
                gconf = os.path.join(root, "geany")
                os.makedirs(gconf)
                with open(os.path.join(gconf, "geany.conf"), "w") as f:
                    f.write("[geany]\npref_main_save_winpos=true\ngeometry=0;0;1280;1000;0;\n"
                            "sidebar_visible=false\nmsgwindow_visible=false\n"
                            "pref_main_load_session=false\npref_main_save_session=false\n")
                path = os.path.join(root, "document.txt")
                write_file(path, size, kind)
                sides = [("Korvex", [korvex, "-np", path]),
                         ("Geany", [geany, "-i", "-c", gconf, "-m", "-n", "-p", "-s", "-t", path])]
                times = {name: [] for name, _ in sides}
                for _ in range(runs):
                    for name, command in sides:  # alternating
                        ms = first_paint(command, env, root, fraction)
                        times[name].append(ms if ms is not None else float("nan"))
                settle = 3 if size < (10 << 20) else 40
                reads = {name: full_reads(command, env, root, path, settle)
                         for name, command in sides}
                ours = statistics.median(times["Korvex"])
                ref = statistics.median(times["Geany"])
                print("%s: Korvex %.0f ms %s, Geany %.0f ms %s, ratio %.2f; full reads: "
                      "Korvex %.2f, Geany %.2f" % (
                          label, ours, [round(t) for t in times["Korvex"]], ref,
                          [round(t) for t in times["Geany"]], ours / ref, reads["Korvex"],
                          reads["Geany"]), flush=True)
    finally:
        xvfb.kill()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
