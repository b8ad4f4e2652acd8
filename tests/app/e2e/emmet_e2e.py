#!/usr/bin/env python3
"""Emmet under a real X server: "ul>li*2" typed in an HTML document, Ctrl+Maj+E expands it
through node, the caret lands inside the first item, and Ctrl+S writes the expansion.

Usage: emmet_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or xdotool
is missing.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, read_bytes, read_status, run_under_xvfb,  # noqa: E402
                            wait_for)


def key(env, window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=env, check=True)


def expand(korvex, env, files):
    path = os.path.join(files, "liste.html")
    with open(path, "wb") as f:
        f.write(b"\n")
    status = env["KORVEX_STATUS_FILE"]
    program = subprocess.Popen([korvex, "-np", path], cwd=files, env=env)
    try:
        wait_for(lambda: (s := read_status(status)) and s.get("active") == path
                 and s.get("line") == "1" and s, "liste.html open")
        window = main_window(env, program)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
        subprocess.run(["xdotool", "type", "--delay", "40", "ul>li*2"], env=env, check=True)
        wait_for(lambda: (s := read_status(status)) and s.get("column") == "8" and s,
                 "the abbreviation typed")
        key(env, window, "ctrl+shift+e")
        # The caret inside the first item: line 2, after a tab and "<li>".
        wait_for(lambda: (s := read_status(status)) and s.get("line") == "2"
                 and s.get("column") == "6" and s, "the caret in the first item")
        key(env, window, "ctrl+s")
        saved = wait_for(lambda: (b := read_bytes(path).replace(b"\r\n", b"\n"))
                         .startswith(b"<ul>") and b, "the expansion saved")
        assert saved == b"<ul>\n\t<li></li>\n\t<li></li>\n</ul>\n", saved
        key(env, window, "ctrl+q")
        assert program.wait(timeout=30) == 0
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    sys.exit(run_under_xvfb([expand],
                            settings="nouveauDoc=0\r\ndemarrerPleinEcran=0\r\n"))
