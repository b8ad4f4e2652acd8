#!/usr/bin/env python3
"""The settings dialog under a real X server: "OK" with nothing changed and a C file open, then a
restart: the file is still shown in the C lexer (the shipped lexers are still there).

Usage: settings_e2e.py <korvex binary>. Exits 77 (skipped) when Xvfb or xdotool is missing, and fails in CI.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, program_env, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for, windows)




def start_with(korvex, env, files, path):
    status = env["KORVEX_STATUS_FILE"]
    if os.path.exists(status):
        os.remove(status)
    program = subprocess.Popen([korvex, "-np", path], cwd=files, env=env)
    opened = wait_for(lambda: (s := read_status(status)) and s.get("active") == path and s,
                      path + " open")
    return program, opened


def main():
    if len(sys.argv) < 2:
        print("usage: settings_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        # The settings command on a key of its own, as a user may set one (one no command
        # takes by default: F12 makes carets).
        env, config = program_env(
            root,
            "nouveauDoc=0\r\ndemarrerPleinEcran=0\r\n[RACCOURCIS]\r\nactConfiguration=Ctrl+Maj+F9\r\n")
        settings = os.path.join(config, "korvex.ini")
        files = os.path.join(root, "files")
        os.makedirs(files)
        path = os.path.join(files, "a.c")
        with open(path, "w", newline="") as f:
            f.write("int main(void)\n{\n    return 0;\n}\n")

        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        program = None
        try:
            program, opened = start_with(korvex, env, files, path)
            assert opened["lexer"] == "C", opened
            window = main_window(env, program)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            before = windows(env, program)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+shift+F9"], env=env)
            dialog = wait_for(lambda: list(windows(env, program) - before), "the settings dialog")[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=env)
            # "OK" is the dialog's default button.
            subprocess.run(["xdotool", "key", "Return"], env=env)
            wait_for(lambda: "repSurligneur" in open(settings, encoding="utf-8").read(),
                     "the settings written")
            wait_for(lambda: dialog not in windows(env, program), "the dialog closed")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
            assert program.wait(timeout=30) == 0

            program, reopened = start_with(korvex, env, files, path)
            assert reopened["lexer"] == "C", reopened
            window = main_window(env, program)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
            assert program.wait(timeout=30) == 0
        finally:
            if program and program.poll() is None:
                program.kill()
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
