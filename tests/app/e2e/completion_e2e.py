#!/usr/bin/env python3
"""The completion list under a real X server, with the shipped word lists: in an HTML document
"<di", Ctrl+Space and Enter give "<div >" with the caret before ">", where Ctrl+Space lists the
attributes of div; in a text document "/us" and Ctrl+Space list "usr"; with the automatic list
on, a space typed in the open list closes it and is inserted.

Usage: completion_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, program_env, read_bytes, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for)


def key(env, *keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=env)
    time.sleep(0.3)


def typed(env, text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], env=env)
    time.sleep(0.3)


def rows(status):
    value = status.get("completionrows", "")
    return value.split("|") if value else []


def session(korvex, env, files, name, steps):
    """Opens name (an empty file), runs steps(env, status) and quits."""
    path = os.path.join(files, name)
    open(path, "wb").close()
    status = env["KORVEX_STATUS_FILE"]
    if os.path.exists(status):
        os.remove(status)
    program = subprocess.Popen([korvex, "-np", name], cwd=files, env=env)
    try:
        wait_for(lambda: (s := read_status(status)) and s.get("active") == path, name + " open")
        window = main_window(env, program)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
        time.sleep(0.5)
        steps(env, status, path)
    finally:
        program.kill()
        program.wait()


def html_steps(env, status, path):
    typed(env, "<di")
    key(env, "ctrl+space")
    shown = wait_for(lambda: (s := read_status(status)) and s.get("completion") == "1" and s,
                     "the list of tags")
    assert "div" in rows(shown), rows(shown)
    key(env, "Return")
    key(env, "ctrl+s")
    wait_for(lambda: read_bytes(path) == b"<div >", "<div > saved")
    # The caret stands before ">": the list there holds the attributes of div.
    key(env, "ctrl+space")
    shown = wait_for(lambda: (s := read_status(status)) and s.get("completion") == "1"
                     and 'id=""' in rows(s) and s, "the attributes of div")
    assert 'class=""' in rows(shown) and "div" not in rows(shown), rows(shown)
    assert shown.get("column") == "6", shown.get("column")
    key(env, "Escape")


def path_steps(env, status, path):
    typed(env, "/us")
    key(env, "ctrl+space")
    shown = wait_for(lambda: (s := read_status(status)) and s.get("completion") == "1" and s,
                     "the entries of /")
    assert "usr" in rows(shown), rows(shown)
    key(env, "Escape")


def space_steps(env, status, path):
    typed(env, "<d")
    wait_for(lambda: (s := read_status(status)) and s.get("completion") == "1", "the automatic list")
    typed(env, " ")
    wait_for(lambda: (s := read_status(status)) and s.get("completion") == "0", "the list closed")
    key(env, "ctrl+s")
    wait_for(lambda: read_bytes(path) == b"<d ", "<d  saved")


def main():
    if len(sys.argv) < 2:
        print("usage: completion_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env, config = program_env(root, "nouveauDoc=0\r\n")
        files = os.path.join(root, "files")
        os.makedirs(files)
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        try:
            session(korvex, env, files, "a.html", html_steps)
            session(korvex, env, files, "b.txt", path_steps)
            with open(os.path.join(config, "korvex.ini"), "a") as f:
                f.write("[EDITEUR]\r\nautoCompleteAuto=1\r\n")
            session(korvex, env, files, "c.html", space_steps)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
