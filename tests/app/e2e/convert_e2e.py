#!/usr/bin/env python3
"""Conversions and splitting under a real X server: a UTF-8 file holding "ł" split into blocks
of 2 lines through the dialog gives parts with its bytes; "a b" selected, Encodage URL and
Ctrl+S leave "a%20b" in the file; Générer UUID inserts an upper-case UUID without braces.

Usage: convert_e2e.py <korvex binary>. Exits 77 (skipped) when Xvfb or xdotool is missing, and
fails in CI.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, read_bytes, read_status,  # noqa: E402
                            run_under_xvfb, wait_for, windows)


def key(env, window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=env)


def run_command(env, program, window, typed):
    """Runs a command through the action list: its caption typed, then Enter."""
    before = windows(env, program)
    key(env, window, "ctrl+shift+p")
    actions = wait_for(lambda: list(windows(env, program) - before), "the action list")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", actions], env=env)
    subprocess.run(["xdotool", "type", "--delay", "30", typed], env=env)
    key(env, actions, "Return")
    wait_for(lambda: actions not in windows(env, program), "the action list closed")


def opened(korvex, env, files, path):
    status = env["KORVEX_STATUS_FILE"]
    if os.path.exists(status):
        os.remove(status)
    program = subprocess.Popen([korvex, path], cwd=files, env=env)
    wait_for(lambda: (s := read_status(status)) and s.get("active") == path, "the document open")
    return program, main_window(env, program)


def split_into_blocks(korvex, env, files):
    path = os.path.join(files, "s.txt")
    data = "ł1\nł2\nł3\n".encode("utf-8")
    with open(path, "wb") as f:
        f.write(data)
    program, window = opened(korvex, env, files, path)
    try:
        before = windows(env, program)
        run_command(env, program, window, "Scinder le fichier")
        dialog = wait_for(lambda: list(windows(env, program) - before - {window}), "the dialog")[0]
        # The number of lines has the focus, selected: 2 in its place, then "Traitement".
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=env)
        subprocess.run(["xdotool", "type", "--delay", "30", "2"], env=env)
        key(env, dialog, "Return")
        parts = [os.path.join(files, "s.%d" % k) for k in range(2)]
        wait_for(lambda: all(os.path.exists(p) for p in parts), "the parts")
        assert read_bytes(parts[0]) == "ł1\nł2\n".encode("utf-8"), read_bytes(parts[0])
        assert read_bytes(parts[1]) == "ł3\n".encode("utf-8"), read_bytes(parts[1])
        assert read_bytes(parts[0]) + read_bytes(parts[1]) == data
        assert not os.path.exists(os.path.join(files, "s.2"))
        key(env, window, "ctrl+q")
        assert program.wait(timeout=30) == 0
    finally:
        if program.poll() is None:
            program.kill()


def url_and_uuid(korvex, env, files):
    path = os.path.join(files, "u.txt")
    with open(path, "wb") as f:
        f.write(b"a b\n")
    status = env["KORVEX_STATUS_FILE"]
    program, window = opened(korvex, env, files, path)
    try:
        key(env, window, "ctrl+Home", "shift+End")
        wait_for(lambda: (s := read_status(status)) and s.get("selection") == "0,3", "a b selected")
        run_command(env, program, window, "Encodage URL")
        wait_for(lambda: (s := read_status(status)) and s.get("modified") == "1", "the change")
        key(env, window, "ctrl+s")
        wait_for(lambda: read_bytes(path) == b"a%20b\n", "a%20b saved")

        key(env, window, "ctrl+End")
        run_command(env, program, window, "UUID")
        wait_for(lambda: (s := read_status(status)) and s.get("modified") == "1", "the UUID")
        key(env, window, "ctrl+s")
        pattern = re.compile(rb"a%20b\n[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")
        saved = wait_for(lambda: (b := read_bytes(path)) and pattern.fullmatch(b) and b,
                         "the UUID saved")
        assert pattern.fullmatch(saved), saved
        key(env, window, "ctrl+q")
        assert program.wait(timeout=30) == 0
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    sys.exit(run_under_xvfb([split_into_blocks, url_and_uuid],
                            settings="nouveauDoc=0\r\ndemarrerPleinEcran=0\r\n"))
