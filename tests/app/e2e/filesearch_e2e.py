#!/usr/bin/env python3
"""Find in files under a real X server: Edition > "Rechercher dans les fichiers d'un
répertoire...", a folder whose name holds blanks, a word, Enter; the panel lists the hit of
line 3 (placed from the status file); a double-click on it starts the program once more, which
hands the "-l:3_<path>" argument over and ends, and the first instance shows the file with the
caret on line 3.

Usage: filesearch_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, program_env, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for)


def place(value):
    x, y, w, h = (int(v) for v in value.split(",")[:4])
    return x + min(30, w // 2), y + h // 2


def rows(status):
    """The panel's rows on screen: (row, x, y, width, height, text)."""
    found = []
    for line in status.get("_lines", []):
        key, _, value = line.partition("=")
        if key == "form9.row":
            fields = value.split(",", 5)
            found.append(tuple(int(v) for v in fields[:5]) + (fields[5],))
    return found


def status_of(path):
    status = read_status(path)
    if status is not None:
        with open(path, encoding="utf-8") as f:
            status["_lines"] = f.read().splitlines()
    return status


def ended(pid):
    """The process is gone, or has ended and waits to be reaped."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


def main():
    if len(sys.argv) < 2:
        print("usage: filesearch_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env, _ = program_env(root, "nouveauDoc=0\r\n")
        status = env["KORVEX_STATUS_FILE"]
        folder = os.path.join(root, "mes fichiers")
        os.makedirs(os.path.join(folder, "sous dossier"))
        a = os.path.join(folder, "a.txt")
        with open(a, "wb") as f:
            f.write(b"un\ndeux\nle mot trois\nquatre\n")
        with open(os.path.join(folder, "sous dossier", "b.txt"), "wb") as f:
            f.write(b"rien\n")

        xvfb, display = start_xvfb()
        env["DISPLAY"] = display

        def xdotool(*args):
            subprocess.run(["xdotool"] + list(args), env=env, check=True)

        def click(value, double=False):
            x, y = place(value)
            xdotool("mousemove", "--sync", str(x), str(y))
            if double:
                xdotool("click", "--repeat", "2", "--delay", "80", "1")
            else:
                xdotool("click", "1")

        def wait(predicate, what):
            return wait_for(lambda: (s := status_of(status)) and predicate(s) and s, what)

        program = subprocess.Popen([korvex], cwd=root, env=env)
        try:
            wait(lambda s: s.get("documents") == "0" and "menubar.edition" in s, "the start")
            window = main_window(env, program)
            xdotool("windowfocus", "--sync", window)
            click(wait(lambda s: "menubar.edition" in s, "the edit menu")["menubar.edition"])
            click(wait(lambda s: "item.actSearchInRep" in s, "the command")["item.actSearchInRep"])
            shown = wait(lambda s: "form9.edit1" in s and "form9.Edit3" in s, "the panel")

            click(shown["form9.edit1"])
            xdotool("key", "--clearmodifiers", "ctrl+a")
            xdotool("type", "--delay", "20", folder)
            click(shown["form9.Edit3"])
            xdotool("type", "--delay", "30", "mot")
            xdotool("key", "Return")

            found = wait(lambda s: len(rows(s)) == 1 and s.get("form9.status")
                         == "Nb de fichiers trouvés : 1", "the hit")
            row = rows(found)[0]
            assert row[5] == a + "(3): le mot trois", row
            click("%d,%d,%d,%d" % row[1:5], double=True)

            started = wait(lambda s: "form9.started" in s, "the second start")
            pid = int(started["form9.started"])
            wait_for(lambda: ended(pid), "the second start handing over and ending")
            wait(lambda s: s.get("active") == a and s.get("line") == "3", "a.txt on line 3")
            assert program.poll() is None
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
