#!/usr/bin/env python3
"""Where the keys go under a real X server: typed right after `korvex -np` opened files, after a
menu of the menu bar and the F2 menu closed with Escape, after a dialog closed, and after the
front document closed, also answering "Non" to its question (its right-hand neighbour, else
its left-hand one, takes over, shown and titled).

Usage: focus_e2e.py <korvex binary>. Exits 77 (skipped) when Xvfb or xdotool is missing, and fails in CI.
KORVEX_E2E_SHOT=<folder> keeps a screenshot of each step there (ImageMagick's import).
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (program_env, read_status, start_xvfb, tools_missing,  # noqa: E402
                            wait_for)


def main():
    if len(sys.argv) < 2:
        print("usage: focus_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing
    shots = os.environ.get("KORVEX_E2E_SHOT")

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env, _ = program_env(root, "nouveauDoc=0\r\n")
        status = env["KORVEX_STATUS_FILE"]
        files = os.path.join(root, "files")
        os.makedirs(files)
        names = ["t.txt", "u.txt", "v.txt"]
        for name in names:
            with open(os.path.join(files, name), "w", newline="") as f:
                f.write("".join("%s %d\r\n" % (name, i) for i in range(1, 31)))
        paths = [os.path.join(files, name) for name in names]

        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        program = None

        def xdo(*args):
            subprocess.run(["xdotool", *args], env=env, check=True)

        def windows():
            return set(subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), ""],
                env=env, capture_output=True, text=True).stdout.split())

        def shot(step):
            if shots:
                os.makedirs(shots, exist_ok=True)
                subprocess.run(["import", "-display", display, "-window", "root",
                                os.path.join(shots, "focus-%s.png" % step)],
                               env=env, capture_output=True)

        def typed(text, path, column, what):
            """Types text and waits until the document of path shows the caret at column."""
            xdo("type", "--delay", "40", text)
            return wait_for(lambda: (s := read_status(status)) and s.get("active") == path
                            and s.get("column") == str(column) and s,
                            "the keys typed %s to reach the editor" % what, timeout=15)

        try:
            program = subprocess.Popen([korvex, "-np"] + names, cwd=files, env=env)
            wait_for(lambda: (s := read_status(status)) and s.get("active") == paths[2] and s,
                     "the files open")
            window = wait_for(lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name",
                 "Korvex"], env=env, capture_output=True, text=True).stdout.split(),
                "the main window")[0]
            xdo("windowfocus", "--sync", window)
            column = 1
            typed("ab", paths[2], column + 2, "after the opening")
            column += 2
            shot("opened")

            # A menu of the menu bar opened by the mouse and closed with Escape.
            menu = read_status(status)["menu"]
            x, y, w, h = (int(v) for v in menu.split(","))
            before = windows()
            xdo("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1")
            wait_for(lambda: windows() - before, "the menu to open")
            shot("menu")
            xdo("key", "Escape")
            wait_for(lambda: not (windows() - before), "the menu to close")
            typed("c", paths[2], column + 1, "after a menu closed")
            column += 1

            # The F2 menu.
            xdo("key", "F2")
            wait_for(lambda: windows() - before, "the F2 menu to open")
            xdo("key", "Escape")
            wait_for(lambda: not (windows() - before), "the F2 menu to close")
            typed("d", paths[2], column + 1, "after the F2 menu closed")
            column += 1

            # A dialog: Open, cancelled.
            xdo("key", "ctrl+o")
            dialog = wait_for(lambda: list(windows() - before), "the open dialog")[0]
            shot("dialog")
            xdo("windowfocus", "--sync", dialog)
            xdo("key", "Escape")
            wait_for(lambda: not (windows() - before), "the open dialog to close")
            xdo("windowfocus", "--sync", window)
            typed("e", paths[2], column + 1, "after a dialog closed")
            column += 1

            # The middle document in front with the first one used just before it, closed:
            # not the one used last but the right-hand neighbour comes forward, shown, titled
            # and taking the keys.
            xdo("key", "ctrl+s")
            wait_for(lambda: read_status(status).get("modified") == "0", "the save")
            # By their tabs: the first document, then the middle one.
            for index in (0, 1):
                x, y, w, h = (int(v) for v in read_status(status)["tab%d" % index].split(","))
                xdo("mousemove", "--sync", str(x + w // 3), str(y + h // 2), "click", "1")
                wait_for(lambda: read_status(status).get("active") == paths[index],
                         names[index] + " in front")
            xdo("key", "ctrl+F4")
            after = wait_for(lambda: (s := read_status(status)) and len(s["document"]) == 2
                             and s, "the document closed")
            assert after.get("active") == paths[2], after
            assert names[2] in after["title"], after
            shot("closed")
            typed("z", paths[2], column + 1, "after a close")

            # The last tab, modified, closed and its question answered "Non" (the third of
            # Oui, Oui pour tous, Non, ...): the tab on its left is the document in front.
            xdo("key", "ctrl+F4")
            question = wait_for(lambda: list(windows() - before), "the close question")[0]
            xdo("windowfocus", "--sync", question)
            xdo("key", "--delay", "100", "Tab", "Tab", "space")
            after = wait_for(lambda: (s := read_status(status)) and len(s["document"]) == 1
                             and s, "the modified document closed")
            assert after.get("active") == paths[0], after
            assert names[0] in after["title"], after
            shot("closed-no")
            xdo("windowfocus", "--sync", window)
            typed("Q", paths[0], 2, "after a close answered No")
        finally:
            if program and program.poll() is None:
                program.kill()
                program.wait()
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
