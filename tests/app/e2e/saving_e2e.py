#!/usr/bin/env python3
"""Editing and saving under a real X server: text typed into a document, Ctrl+S, the bytes on
disk; an edit left unsaved at Ctrl+Q, the close question answered "Oui"; a UTF-16 BE file with
CR LF line ends keeps its coding, its mark and its line ends.

Usage: saving_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (program_env, read_bytes, read_status, start_xvfb,  # noqa: E402
                            tools_missing, wait_for)



def edit_and_save(korvex, env, files, name, expected_after_save, expected_after_close):
    """Opens name with the caret on line 1, types "new " and saves, then types "X" and quits,
    answering the close question with its default button."""
    path = os.path.join(files, name)
    status = env["KORVEX_STATUS_FILE"]
    if os.path.exists(status):
        os.remove(status)
    program = subprocess.Popen([korvex, "-np", "-l:1", name], cwd=files, env=env)
    try:
        wait_for(lambda: (s := read_status(status)) and s.get("active") == path, name + " open")
        window = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "Korvex"],
            env=env, capture_output=True, text=True).stdout.split(), "the main window")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
        subprocess.run(["xdotool", "type", "--delay", "30", "new "], env=env)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+s"], env=env)
        wait_for(lambda: read_bytes(path) == expected_after_save, name + " saved")

        subprocess.run(["xdotool", "type", "--delay", "30", "X"], env=env)

        def windows():
            return set(subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), ""],
                env=env, capture_output=True, text=True).stdout.split())
        before = windows()
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
        # The close question is modal; its default button is "Oui".
        question = wait_for(lambda: list(windows() - before), "the close question")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", question], env=env)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        assert program.wait(timeout=30) == 0
        assert read_bytes(path) == expected_after_close, read_bytes(path)
    finally:
        if program.poll() is None:
            program.kill()


def main():
    if len(sys.argv) < 2:
        print("usage: saving_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env, _ = program_env(root, "nouveauDoc=0\r\n")

        files = os.path.join(root, "files")
        os.makedirs(files)
        text = "line 1\r\nline 2\r\n"
        with open(os.path.join(files, "a.txt"), "wb") as f:
            f.write(text.encode("ascii"))
        mark = b"\xfe\xff"
        with open(os.path.join(files, "be.txt"), "wb") as f:
            f.write(mark + text.encode("utf-16-be"))

        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        try:
            edit_and_save(korvex, env, files, "a.txt", ("new " + text).encode("ascii"),
                          ("new X" + text).encode("ascii"))
            edit_and_save(korvex, env, files, "be.txt", mark + ("new " + text).encode("utf-16-be"),
                          mark + ("new X" + text).encode("utf-16-be"))
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
