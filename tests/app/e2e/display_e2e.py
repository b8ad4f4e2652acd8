#!/usr/bin/env python3
"""The insertions and the spelling menu under a real X server, read from the status dump:
- Edition > Insertions > Date puts a dd/mm/yyyy date at the caret, and Ctrl+S saves it;
- with spell checking on and a small word list named in the settings, a right click on a
  misspelt word opens the editor's menu; its spelling sub-menu shows each suggestion once, and
  choosing one replaces the word in the saved file.

Usage: display_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or xdotool
is missing.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program, center  # noqa: E402
from mainwindow_e2e import (read_bytes, run_under_xvfb, wait_for)  # noqa: E402

SETTINGS = "nouveauDoc=0\r\ndemarrerPleinEcran=0\r\n"


def date(korvex, root, files):
    path = os.path.join(files, "date.txt")
    with open(path, "wb") as f:
        f.write(b"x\n")
    program = Program(korvex, os.path.join(root, "date"), files, ["-l:1", "date.txt"], SETTINGS)
    try:
        program.wait(lambda s: s.get("active") == path and s.get("line") == "1", "the file open")
        program.menu("edition", "edition/insertion", "actInsDate")
        program.wait(lambda s: s.get("modified") == "1", "the date inserted")
        program.key("ctrl+s")
        wait_for(lambda: re.fullmatch(rb"\d\d/\d\d/\d{4}x\n", read_bytes(path)),
                 "a dd/mm/yyyy date saved before x")
    finally:
        program.quit()


def suggestions_shown(status_file):
    """The suggestion entries of the menus open now, in the dump's order (repeats kept)."""
    try:
        with open(status_file, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    return [line.partition("=")[0][len("item.suggestion:"):]
            for line in lines if line.startswith("item.suggestion:")]


def spelling(korvex, root, files):
    words = os.path.join(files, "mots.dic")
    with open(words, "wb") as f:
        f.write(b'ESWL;"Test";"fr"\r\nmaison\r\nraison\r\nun\r\n')
    path = os.path.join(files, "spell.txt")
    with open(path, "wb") as f:
        f.write(b"un paison\n")
    settings = (SETTINGS + "[EDITEUR]\r\nverifOrthographe=1\r\n"
                + '[Dectionaries]\r\nCount=1\r\nDectionary1=1;"%s";"Test";"fr"\r\n' % words)
    program = Program(korvex, os.path.join(root, "spelling"), files, ["-l:1", "spell.txt"],
                      settings)
    try:
        program.wait(lambda s: s.get("active") == path and s.get("line") == "1", "the file open")
        program.key("End", "Left", "Left")
        status = program.wait(lambda s: s.get("column") == "8", "the caret inside paison")
        # The checker marks the text a moment after it starts.
        time.sleep(1.0)
        x, y = center(status["caretxy"] + ",0,0")
        program.xdotool("mousemove", "--sync", str(x), str(y))
        program.xdotool("click", "3")
        program.click(program.wait(lambda s: "item.orthographe" in s,
                                   "the editor's menu")["item.orthographe"])
        program.wait(lambda s: "item.suggestion:raison" in s, "the suggestions")
        assert suggestions_shown(program.status_file) == ["maison", "raison"], \
            suggestions_shown(program.status_file)
        program.click(program.status()["item.suggestion:raison"])
        program.wait(lambda s: s.get("modified") == "1", "the word replaced")
        program.key("ctrl+s")
        wait_for(lambda: read_bytes(path) == b"un raison\n", "un raison saved")
    finally:
        program.quit()


if __name__ == "__main__":
    sys.exit(run_under_xvfb([date, spelling]))
