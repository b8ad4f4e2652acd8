#!/usr/bin/env python3
"""Documents under a real X server: "Recharger le fichier" (F5) on a modified document answered
"Non" keeps the text and the file; "korvex a b c" into a running instance opens three tabs;
"korvex new.c" for a missing file opens a tab of that name, and the file exists only once
saved (Ctrl+S), at a first start and handed over.

Usage: documents_e2e.py <korvex binary>. Exits 77 (skipped) when Xvfb or xdotool is missing, and fails in CI.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, program_env, read_bytes, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for, windows)





def key(env, window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=env)


def quit_program(env, program):
    key(env, main_window(env, program), "ctrl+q")
    assert program.wait(timeout=30) == 0


def active_is(status, path):
    return lambda: (s := read_status(status)) and s.get("active") == path and s


def reload_modified_answered_no(korvex, env, files):
    path = os.path.join(files, "f5.txt")
    text = b"line 1\nline 2\n"
    with open(path, "wb") as f:
        f.write(text)
    status = env["KORVEX_STATUS_FILE"]
    program = subprocess.Popen([korvex, "-np", "-l:1", path], cwd=files, env=env)
    try:
        wait_for(active_is(status, path), "f5.txt open")
        window = main_window(env, program)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
        subprocess.run(["xdotool", "type", "--delay", "30", "edit "], env=env)
        before = windows(env, program)
        key(env, window, "F5")
        question = wait_for(lambda: list(windows(env, program) - before), "the question")[0]
        # "Non" is the question's escape button.
        key(env, question, "Escape")
        wait_for(lambda: question not in windows(env, program), "the question closed")
        assert read_bytes(path) == text, read_bytes(path)
        # The edit is still there: saved, it reaches the file.
        key(env, window, "ctrl+s")
        wait_for(lambda: read_bytes(path) == b"edit " + text, "the edit saved")
        quit_program(env, program)
    finally:
        if program.poll() is None:
            program.kill()


def hand_over_and_new_files(korvex, env, files):
    paths = []
    for name in ("a.txt", "b.txt", "c.txt"):
        paths.append(os.path.join(files, name))
        with open(paths[-1], "w") as f:
            f.write(name + "\n")
    status = env["KORVEX_STATUS_FILE"]
    if os.path.exists(status):
        os.remove(status)
    # A missing file at a first start: a tab of that name, nothing on disk yet.
    first_new = os.path.join(files, "first.c")
    first = subprocess.Popen([korvex, "first.c"], cwd=files, env=env)
    try:
        opened = wait_for(active_is(status, first_new), "first.c open")
        assert opened["document"] == [first_new], opened
        assert not os.path.exists(first_new)
        window = main_window(env, first)

        def title_shows(name):
            return lambda: name in subprocess.run(["xdotool", "getwindowname", window], env=env,
                                                  capture_output=True, text=True).stdout
        wait_for(title_shows("first.c"), "the tab first.c")

        second = subprocess.run([korvex, "a.txt", "b.txt", "c.txt"], cwd=files, env=env,
                                timeout=30)
        assert second.returncode == 0, second.returncode
        handed = wait_for(active_is(status, paths[2]), "c.txt handed over")
        assert handed["document"] == [first_new] + paths, handed

        new = os.path.join(files, "new.c")
        # "-l:" keeps its rule in a hand-over: the caret goes to line 1 and the editor takes
        # the keys.
        third = subprocess.run([korvex, "-l:1", "new.c"], cwd=files, env=env, timeout=30)
        assert third.returncode == 0, third.returncode
        handed = wait_for(active_is(status, new), "new.c handed over")
        assert handed["document"] == [first_new] + paths + [new], handed
        assert not os.path.exists(new), "no file before a save"
        wait_for(title_shows("new.c"), "the tab new.c")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
        subprocess.run(["xdotool", "type", "--delay", "30", "int x;"], env=env)
        key(env, window, "ctrl+s")
        wait_for(lambda: os.path.exists(new) and read_bytes(new) == b"int x;", "new.c saved")
        assert not os.path.exists(first_new)
        # first.c is unmodified: the exit asks nothing.
        quit_program(env, first)
    finally:
        if first.poll() is None:
            first.kill()


def main():
    if len(sys.argv) < 2:
        print("usage: documents_e2e.py <korvex>")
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
            reload_modified_answered_no(korvex, env, files)
            hand_over_and_new_files(korvex, env, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
