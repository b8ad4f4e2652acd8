#!/usr/bin/env python3
"""The document switcher and the action list under a real X server: Ctrl+P with two documents
open, keypad 1 and keypad 2 bring the first and the second forward; Ctrl+Maj+P, "Nouveau" typed
and Enter open an untitled document.

Usage: switcher_e2e.py <korvex binary>. Exits 77 (skipped) when Xvfb or xdotool is missing, and
fails in CI.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, program_env, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for, windows)


def key(env, window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=env)


def open_list(env, program, window, shortcut):
    """The list the shortcut opens, once it shows."""
    before = windows(env, program)
    key(env, window, shortcut)
    return wait_for(lambda: list(windows(env, program) - before), "the list")[0]


def active_is(status, path):
    return lambda: (s := read_status(status)) and s.get("active") == path and s


def switcher_and_action_list(korvex, env, files):
    first, second = (os.path.join(files, name) for name in ("first.txt", "second.txt"))
    for path in (first, second):
        with open(path, "w") as f:
            f.write(os.path.basename(path) + "\n")
    status = env["KORVEX_STATUS_FILE"]
    program = subprocess.Popen([korvex, first, second], cwd=files, env=env)
    try:
        opened = wait_for(active_is(status, second), "two documents open")
        assert opened["document"] == [first, second], opened
        window = main_window(env, program)

        # The switcher lists the two documents; the keypad's digits pick them.
        for digit, path in (("KP_1", first), ("KP_2", second)):
            switcher = open_list(env, program, window, "ctrl+p")
            key(env, switcher, digit)
            wait_for(lambda: switcher not in windows(env, program), "the switcher closed")
            wait_for(active_is(status, path), os.path.basename(path) + " brought forward")

        # Escape closes it and changes nothing.
        switcher = open_list(env, program, window, "ctrl+p")
        key(env, switcher, "Escape")
        wait_for(lambda: switcher not in windows(env, program), "the switcher closed")
        assert read_status(status)["active"] == second

        # The action list: "Nouveau" and Enter run FileNew1.
        actions = open_list(env, program, window, "ctrl+shift+p")
        subprocess.run(["xdotool", "windowfocus", "--sync", actions], env=env)
        subprocess.run(["xdotool", "type", "--delay", "30", "Nouveau"], env=env)
        key(env, actions, "Return")
        wait_for(lambda: actions not in windows(env, program), "the action list closed")
        untitled = wait_for(lambda: (s := read_status(status)) and s.get("documents") == "3"
                            and s, "an untitled document")
        # An untitled document: a name of no file, brought forward.
        third = untitled["document"][2]
        assert untitled["document"][:2] == [first, second], untitled
        assert not os.path.isabs(third) and untitled.get("active") == third, untitled

        key(env, window, "ctrl+q")
        assert program.wait(timeout=30) == 0
    finally:
        if program.poll() is None:
            program.kill()


def main():
    if len(sys.argv) < 2:
        print("usage: switcher_e2e.py <korvex>")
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
            switcher_and_action_list(korvex, env, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
