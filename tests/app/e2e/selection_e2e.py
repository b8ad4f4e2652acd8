#!/usr/bin/env python3
"""The selection, mark and go-to commands under a real X server, read from the status dump (the
caret's line and column, the selection, the carets):
- in "a(bc)d" with the caret after "b", Ctrl+Shift and the key right of P (where a US layout
  has "["), then "X" and Ctrl+S: the file reads "a(X)d";
- marks set through Edition > Marquer on lines 9 then 3, the caret on line 1: "Marque
  suivante" puts it on line 9, and "A chaque marque" makes two carets;
- "Aller à..." on a key of its own, its fields filled from the keyboard (a letter typed is
  refused), Enter: the caret on the line and column typed; Ctrl+Alt+Enter then puts an empty
  line before it.

Usage: selection_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program  # noqa: E402
from mainwindow_e2e import (read_bytes, start_xvfb, tools_missing, wait_for,  # noqa: E402
                            windows)

SETTINGS = "nouveauDoc=0\r\ndemarrerPleinEcran=0\r\n[RACCOURCIS]\r\nactAllerA=F6\r\n"


def brackets(korvex, root, files):
    path = os.path.join(files, "brackets.txt")
    with open(path, "wb") as f:
        f.write(b"a(bc)d\n")
    program = Program(korvex, os.path.join(root, "brackets"), files, ["-l:1", "brackets.txt"],
                      SETTINGS)
    try:
        program.wait(lambda s: s.get("active") == path and s.get("line") == "1", "the file open")
        program.key("Right", "Right", "Right")
        program.wait(lambda s: s.get("column") == "4", "the caret after b")
        program.key("ctrl+shift+bracketleft")
        program.wait(lambda s: s.get("selection") == "2,2", "bc selected")
        program.key("X")
        program.wait(lambda s: s.get("modified") == "1", "X typed")
        program.key("ctrl+s")
        wait_for(lambda: read_bytes(path) == b"a(X)d\n", "a(X)d saved")
    finally:
        program.quit()


def marks(korvex, root, files):
    path = os.path.join(files, "marks.txt")
    with open(path, "wb") as f:
        f.write(b"".join(b"line %d\n" % i for i in range(1, 13)))
    program = Program(korvex, os.path.join(root, "marks"), files, ["-l:9", "marks.txt"],
                      SETTINGS)
    try:
        program.wait(lambda s: s.get("active") == path and s.get("line") == "9", "line 9")
        program.menu("edition", "edition/marquer", "actMarquer")
        program.key("Up", "Up", "Up", "Up", "Up", "Up")
        program.wait(lambda s: s.get("line") == "3", "line 3")
        program.menu("edition", "edition/marquer", "actMarquer")
        program.key("ctrl+Home")
        program.wait(lambda s: s.get("line") == "1", "line 1")
        program.menu("edition", "edition/marquer", "actMarqueSuivante")
        status = program.wait(lambda s: s.get("line") == "9", "the next mark on line 9")
        assert status.get("column") == "1", status
        assert status.get("carets") == "0", status
        # A caret at each mark.
        program.menu("edition", "edition/curseursMultiples", "actCurMulMarques")
        program.wait(lambda s: s.get("carets") == "2", "a caret at each of the two marks")
    finally:
        program.quit()


def go_to(korvex, root, files):
    path = os.path.join(files, "goto.txt")
    with open(path, "wb") as f:
        f.write(b"".join(b"0123456789 %d\n" % i for i in range(1, 21)))
    program = Program(korvex, os.path.join(root, "goto"), files, ["-l:1", "goto.txt"], SETTINGS)
    try:
        program.wait(lambda s: s.get("active") == path and s.get("line") == "1", "the file open")
        before = windows(program.env, program.process)
        program.key("F6")
        dialog = wait_for(lambda: list(windows(program.env, program.process) - before),
                          "the go-to dialog")[0]
        program.xdotool("windowfocus", "--sync", dialog)
        # The line field holds "0": "x" is refused, "12" makes it 012; the character field 5.
        program.xdotool("key", "--delay", "60", "x", "1", "2", "Tab", "BackSpace", "5")
        program.xdotool("key", "Return")
        wait_for(lambda: not (windows(program.env, program.process) - before),
                 "the dialog closed")
        program.wait(lambda s: s.get("line") == "12" and s.get("column") == "6",
                     "the caret on line 12, character 5")
        # Ctrl+Alt+Enter: an empty line before line 12, the caret on it.
        program.key("ctrl+alt+Return")
        program.wait(lambda s: s.get("modified") == "1" and s.get("column") == "1",
                     "the empty line before")
        program.key("ctrl+s")
        wait_for(lambda: read_bytes(path).split(b"\n")[11:13] == [b"", b"0123456789 12"],
                 "the empty line saved as line 12")
    finally:
        program.quit()


def main():
    if len(sys.argv) < 2:
        print("usage: selection_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        files = os.path.join(root, "files")
        os.makedirs(files)
        xvfb, display = start_xvfb()
        os.environ["DISPLAY"] = display
        try:
            brackets(korvex, root, files)
            marks(korvex, root, files)
            go_to(korvex, root, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
