#!/usr/bin/env python3
"""Sorting, CSV columns and fill under a real X server, each command clicked in its menu: a CSV
file aligned on ";" typed into the separator box, then saved; a descending sort of a text with
blank lines keeps them all; the fill dialog driven by the keyboard with numbering.

Usage: arrange_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import center  # noqa: E402
from mainwindow_e2e import (main_window, program_env, read_bytes, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for, windows)


def run_on_file(korvex, env, files, name, content, menu_path, answer, expected):
    """Opens name holding content, clicks menu_path (the menu bar's menu id, sub-menu ids, the
    command's name), lets answer(dialog) fill the box it opens (when given), saves with Ctrl+S
    and waits for the expected bytes on disk."""
    path = os.path.join(files, name)
    with open(path, "wb") as f:
        f.write(content)
    status = env["KORVEX_STATUS_FILE"]
    if os.path.exists(status):
        os.remove(status)
    program = subprocess.Popen([korvex, "-np", "-l:1", name], cwd=files, env=env)

    def xdo(*args):
        subprocess.run(["xdotool", *args], env=env)

    def click(place):
        x, y = center(place)
        xdo("mousemove", "--sync", str(x), str(y))
        xdo("click", "1")

    def menu(top, *path):
        """Clicks each entry once the status dump shows where it is."""
        key = "menubar." + top
        click(wait_for(lambda: (s := read_status(status)) and key in s and s, "menu " + top)[key])
        for entry in path:
            key = "item." + entry
            click(wait_for(lambda: (s := read_status(status)) and key in s and s,
                           "menu item " + entry)[key])

    try:
        wait_for(lambda: (s := read_status(status)) and s.get("active") == path, name + " open")
        window = main_window(env, program)
        xdo("windowfocus", "--sync", window)
        before = windows(env, program)
        menu(*menu_path)
        if answer is not None:
            dialog = wait_for(lambda: list(windows(env, program) - before), name + ": the box")[0]
            xdo("windowfocus", "--sync", dialog)
            answer(xdo)
            wait_for(lambda: not (windows(env, program) - before), name + ": the box closed")
            xdo("windowfocus", "--sync", window)
        xdo("key", "--clearmodifiers", "ctrl+s")
        wait_for(lambda: read_bytes(path) == expected, name + " saved as expected", timeout=15)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    if len(sys.argv) < 2:
        print("usage: arrange_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env, _ = program_env(root, "nouveauDoc=0\r\ndemarrerPleinEcran=0\r\n")
        files = os.path.join(root, "files")
        os.makedirs(files)
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        try:
            def separator(xdo):
                xdo("type", "--delay", "40", ";")
                xdo("key", "Return")
            run_on_file(korvex, env, files, "a.csv", b"a;bb\r\nccc;d\r\n",
                        ("outils", "actColonageCSV"), separator,
                        b"a  ;bb\r\nccc;d \r\n")

            run_on_file(korvex, env, files, "b.txt", b"b\n\na\n  \nc\n",
                        ("outils", "outils/trier", "actTriDecroissant"), None,
                        b"c\nb\na\n  \n\n")

            def fill(xdo):
                # The text, then "Avec incrémentation" (the seventh field), start 1, step 1,
                # two digits, and Enter for "Ok".
                xdo("type", "--delay", "40", "n%:")
                xdo("key", "--delay", "60", *(["Tab"] * 6), "space", "Tab", "Tab")
                xdo("type", "--delay", "40", "1")
                xdo("key", "Tab")
                xdo("type", "--delay", "40", "1")
                xdo("key", "Tab")
                xdo("type", "--delay", "40", "2")
                xdo("key", "Return")
            run_on_file(korvex, env, files, "c.txt", b"x\ny\n", ("outils", "actRemplir"), fill,
                        b"n01:x\nn02:y\n")
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
