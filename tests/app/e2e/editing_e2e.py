#!/usr/bin/env python3
"""The editing commands under a real X server, read from the status dump (the selection and
the commands' enabled state):
- with no document, copy, undo and the text tools are disabled, and their keys do nothing;
- an LF file: Shift+arrows select, Ctrl+Shift+L puts the selected lines on one line, upper
  case clicked through Outils > Modifier la casse, Ctrl+S, Ctrl+Z, Ctrl+S: the bytes on disk
  after each save, still LF;
- two independent programs sharing a network folder: "Copier via le réseau" in one,
  "Coller depuis le réseau" in the other, both clicked through Edition's menus.

Usage: editing_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (program_env, read_bytes, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for)

# Commands a document must be open for; none of them is enabled without one.
DOCUMENT_COMMANDS = ("actCopier", "actCouper", "actAnnuler", "actRedo", "actMajuscule",
                     "actRegrouperLignesSel", "actSupprEspacesFin", "actAccolade",
                     "actAddCommentLine", "ecClear1", "ecPrintAction1")


def enabled(status):
    """The commands' enabled state from the dump: name -> True or False."""
    states = {}
    for entry in (status or {}).get("enabled", "").split(","):
        name, _, state = entry.partition(":")
        if name:
            states[name] = state == "1"
    return states


def center(value):
    x, y, w, h = (int(v) for v in value.split(","))
    return x + w // 2, y + h // 2


class Program:
    def __init__(self, korvex, root, files, args, settings):
        self.env, _ = program_env(root, settings)
        self.env["DISPLAY"] = os.environ["DISPLAY"]
        self.status_file = self.env["KORVEX_STATUS_FILE"]
        self.process = subprocess.Popen([korvex, "-np"] + args, cwd=files, env=self.env)
        # Criteria all met: without --all xdotool lists every window named so, whatever its
        # program.
        self.window = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
             "--name", "Korvex"], env=self.env, capture_output=True, text=True).stdout.split(),
            "the main window")[0]

    def status(self):
        return read_status(self.status_file)

    def wait(self, predicate, what):
        return wait_for(lambda: (s := self.status()) and predicate(s) and s, what)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True)

    def focus(self):
        self.xdotool("windowfocus", "--sync", self.window)

    def key(self, *keys):
        self.focus()
        self.xdotool("key", "--clearmodifiers", *keys)

    def click(self, value):
        x, y = center(value)
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "1")

    def menu(self, top, *path):
        """Clicks the menu bar's menu top, then each item of path in turn (sub-menus by id, the
        last one a command's name), each once the dump shows it in the menu open."""
        self.focus()
        self.click(self.wait(lambda s: "menubar." + top in s, "menu " + top)["menubar." + top])
        for name in path:
            self.click(self.wait(lambda s: "item." + name in s, "menu item " + name)["item." + name])

    def quit(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def no_document(korvex, root, files):
    program = Program(korvex, os.path.join(root, "none"), files, [], "nouveauDoc=0\r\n")
    try:
        status = program.wait(lambda s: "enabled" in s and s.get("documents") == "0",
                              "the start with no document")
        states = enabled(status)
        for name in DOCUMENT_COMMANDS:
            assert name in states, name + " is not in the dump"
            assert not states[name], name + " is enabled with no document"
        # Their keys do nothing either: the program is still there, still without document.
        program.key("ctrl+c", "ctrl+z", "ctrl+shift+l")
        status = program.wait(lambda s: True, "the status")
        assert status.get("documents") == "0", status
        assert program.process.poll() is None
    finally:
        program.quit()


def lf_file(korvex, root, files):
    path = os.path.join(files, "lf.txt")
    with open(path, "wb") as f:
        f.write(b"alpha\nbeta\ngamma\n")
    program = Program(korvex, os.path.join(root, "lf"), files, ["-l:1", "lf.txt"],
                      "nouveauDoc=0\r\n")
    try:
        program.wait(lambda s: s.get("active") == path and s.get("line") == "1", "lf.txt open")
        program.key("shift+Down", "shift+End")
        status = program.wait(lambda s: s.get("selection") == "0,10", "alpha LF beta selected")
        assert enabled(status)["actCopier"], status.get("enabled")

        program.key("ctrl+shift+l")
        program.wait(lambda s: s.get("modified") == "1", "the lines joined")
        program.key("ctrl+Home")
        program.wait(lambda s: s.get("selection", "").endswith(",0") and s.get("line") == "1",
                     "no selection")
        program.menu("outils", "outils/modifierCasse", "actMajuscule")
        program.key("ctrl+s")
        wait_for(lambda: read_bytes(path) == b"ALPHA BETA\nGAMMA\n", "the upper case saved")
        status = program.wait(lambda s: s.get("modified") == "0", "the save")
        # Upper case without a selection: the caret stays, nothing selected.
        assert status.get("line") == "1" and status.get("column") == "1", status
        assert status.get("selection", "").endswith(",0"), status

        program.key("ctrl+z")
        program.wait(lambda s: s.get("modified") == "1", "the undo")
        program.key("ctrl+s")
        wait_for(lambda: read_bytes(path) == b"alpha beta\ngamma\n", "the undo saved")
    finally:
        program.quit()


def network_clipboard(korvex, root, files):
    network = os.path.join(root, "network")
    os.makedirs(network)
    settings = ("nouveauDoc=0\r\n[CopierCollerReseau]\r\nDossier=" + network
                + "\r\nNomFichier=presse-papier.txt\r\n")
    source = os.path.join(files, "source.txt")
    target = os.path.join(files, "target.txt")
    with open(source, "wb") as f:
        f.write(b"shared text\nrest\n")
    with open(target, "wb") as f:
        f.write(b"end\n")
    # With no window manager the later window covers the earlier one: the first copies before
    # the second shows, and keeps running while the second pastes.
    first = Program(korvex, os.path.join(root, "first"), files, ["-l:1", "source.txt"], settings)
    second = None
    try:
        status = first.wait(lambda s: s.get("active") == source, "source.txt open")
        assert not enabled(status)["actCollerReseau"], "network paste with no network file"
        first.key("shift+End")
        first.wait(lambda s: s.get("selection") == "0,11" and enabled(s)["actCopierReseau"],
                   "shared text selected, network copy enabled")
        first.menu("edition", "edition/copierColler", "actCopierReseau")
        clipboard = os.path.join(network, "presse-papier.txt")
        wait_for(lambda: os.path.isfile(clipboard) and read_bytes(clipboard), "the network file")
        assert read_bytes(clipboard) == b"shared text\r\n", read_bytes(clipboard)

        second = Program(korvex, os.path.join(root, "second"), files, ["-l:1", "target.txt"],
                         settings)
        second.wait(lambda s: s.get("active") == target, "target.txt open")
        second.wait(lambda s: enabled(s)["actCollerReseau"], "network paste enabled")
        second.menu("edition", "edition/copierColler", "actCollerReseau")
        second.wait(lambda s: s.get("modified") == "1", "the network paste")
        second.key("ctrl+s")
        wait_for(lambda: read_bytes(target) == b"shared text\nend\n", "the paste saved")
        assert read_bytes(source) == b"shared text\nrest\n", "the copy changed its document"
        assert first.process.poll() is None, "the first program ended"
    finally:
        first.quit()
        if second:
            second.quit()


def main():
    if len(sys.argv) < 2:
        print("usage: editing_e2e.py <korvex>")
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
            no_document(korvex, root, files)
            lf_file(korvex, root, files)
            network_clipboard(korvex, root, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
