#!/usr/bin/env python3
"""The comparison window under a real X server, read from the status dump (its status panels,
its toolbar buttons and panes): two files open, Outils > Comparateur..., "Comparer" counts one
modified line; "Cible", the right pane's block copied with "Copier le bloc de droite", and
"Enregistrer la cible" under a new name through the save dialog: that file's bytes are file 2's
text in file 1's line ends.

Usage: compare_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program, center, enabled  # noqa: E402
from mainwindow_e2e import read_bytes, start_xvfb, tools_missing, wait_for, windows  # noqa: E402


def compare_states(status):
    """The comparison window's buttons' enabled state: name -> True or False."""
    return enabled({"enabled": (status or {}).get("compare.enabled", "")})


def compare_and_merge(korvex, root, files):
    first = os.path.join(files, "first.txt")
    second = os.path.join(files, "second.txt")
    # The one difference on the first line: a click at the top of a pane puts the caret on it.
    with open(first, "wb") as f:
        f.write(b"alpha\r\nbeta\r\ngamma\r\n")
    with open(second, "wb") as f:
        f.write(b"alpha 2\nbeta\ngamma\n")
    merged = os.path.join(files, "zmerged.txt")
    program = Program(korvex, os.path.join(root, "program"), files,
                      ["first.txt", "second.txt"], "nouveauDoc=0\r\n")
    try:
        program.wait(lambda s: s.get("documents") == "2" and enabled(s).get("actComparer"),
                     "both files open")
        program.menu("outils", "actComparer")

        def press(name):
            """Clicks the window's command name once enabled: its button, or its item in the
            menu of the bar's "more" button when the bar has no room for it."""
            status = program.wait(lambda s: compare_states(s).get(name), name + " enabled")
            if "compare.button." + name in status:
                program.click(status["compare.button." + name])
                return
            program.click(status["compare.more"])
            program.click(program.wait(lambda s: "item." + name in s,
                                       "the bar's menu item " + name)["item." + name])

        press("actComparer")
        status = program.wait(lambda s: s.get("compare.panel0") == " Modifiés : 1",
                              "the comparison")
        assert status.get("compare.panel1") == " Ajoutés : 0", status
        assert status.get("compare.panel2") == " Supprimés : 0", status

        press("actAffCible")
        status = program.wait(lambda s: "compare.pane.SyntaxMemo3" in s, "the merge target shown")
        # The right pane's first line: the caret on the modified line, the pane focused.
        x, y, w, _ = (int(v) for v in status["compare.pane.SyntaxMemo2"].split(","))
        program.xdotool("mousemove", "--sync", str(x + w // 2), str(y + 6))
        program.xdotool("click", "1")
        press("actBlocDroit")

        before = windows(program.env, program.process)
        press("actEnregistrerCible")
        # The new window once the bar's menu, if it was used, has gone: the save dialog.
        dialog = wait_for(lambda: (s := program.status()) and "item.actEnregistrerCible" not in s
                          and list(windows(program.env, program.process) - before),
                          "the save dialog")[0]
        # The dialog opens in file 1's folder with its name selected: a bare name replaces it.
        program.xdotool("windowfocus", "--sync", dialog)
        program.xdotool("key", "--clearmodifiers", "ctrl+a")
        program.xdotool("type", "--delay", "20", os.path.basename(merged))
        program.xdotool("key", "--clearmodifiers", "Return")
        wait_for(lambda: os.path.isfile(merged), "the merge target saved")
        assert read_bytes(merged) == b"alpha 2\r\nbeta\r\ngamma\r\n", read_bytes(merged)
        assert read_bytes(first) == b"alpha\r\nbeta\r\ngamma\r\n", "file 1 changed"
        assert program.process.poll() is None, "the program ended"
    finally:
        program.quit()


def main():
    if len(sys.argv) < 2:
        print("usage: compare_e2e.py <korvex>")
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
            compare_and_merge(korvex, root, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
