#!/usr/bin/env python3
"""The search under a real X server: three files open, Ctrl+F, a word, Enter (find all): the
results panel lists a header and the hits (placed from the status file); a click on a hit
selects it in its document; "Supprimer les lignes impactées" from the panel's menu, Ctrl+S,
the bytes on disk. Then the same find "Dans tous les fichiers ouverts": a header for each
document with hits, and a click on a hit of the other document activates it with the hit
selected; Ctrl+H, Enter ("Tout"): the count of replacements shows; a document's hexadecimal
page, Ctrl+F "4142": the bytes "AB" selected, F3 the next ones.

Usage: search_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, program_env, read_bytes, read_status,  # noqa: E402
                            start_xvfb, tools_missing, wait_for, windows)


def result_rows(path):
    """The results panel's rows on screen: (level, x, y, width, height, text)."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    rows = []
    for line in lines:
        key, _, value = line.partition("=")
        if key == "result":
            fields = value.split(",", 5)
            rows.append(tuple(int(v) for v in fields[:5]) + (fields[5],))
    return rows


def status_place(value):
    x, y, w, h = (int(v) for v in value.split(","))
    return x + w // 2, y + h // 2


def click(env, x, y, button="1"):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", button], env=env)


def main():
    if len(sys.argv) < 2:
        print("usage: search_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        # Each find command empties the list first, so the rows of a search fit the panel.
        env, _ = program_env(root, "nouveauDoc=0\r\n[EDITEUR]\r\nreinitialiser=1\r\n")
        status = env["KORVEX_STATUS_FILE"]
        files = os.path.join(root, "files")
        os.makedirs(files)
        a = os.path.join(files, "a.txt")
        with open(a, "wb") as f:
            f.write(b"one mot\r\ntwo\r\nmot <mot>\r\nfour\r\n")
        b = os.path.join(files, "b.txt")
        with open(b, "wb") as f:
            f.write(b"mot\r\n")
        c = os.path.join(files, "c.txt")
        with open(c, "wb") as f:
            f.write(b"xAByAB\r\n")

        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        program = subprocess.Popen([korvex, "-np", "b.txt", "c.txt", "a.txt"], cwd=files, env=env)
        try:
            wait_for(lambda: (s := read_status(status)) and s.get("documents") == "3"
                     and s.get("active") == a, "both files open")
            window = main_window(env, program)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            before = windows(env, program)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+f"], env=env)
            dialog = wait_for(lambda: list(windows(env, program) - before), "the find dialog")[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=env)
            subprocess.run(["xdotool", "type", "--delay", "30", "mot"], env=env)
            subprocess.run(["xdotool", "key", "Return"], env=env)

            rows = wait_for(lambda: len(r := result_rows(status)) == 4
                            and all(row[1] >= 0 and row[2] >= 0 for row in r) and r,
                            "the hit rows")
            assert rows[0][0] == 0 and '"mot" (3)' in rows[0][5], rows[0]
            assert [r[0] for r in rows[1:]] == [1, 1, 1], rows
            # The hit after "<" keeps its place; its text is escaped in the node.
            assert rows[3][5].startswith(a + "[3,6,3]: mot &lt;"), rows[3]

            level, x, y, w, h, _ = rows[3]
            click(env, x + 30, y + h // 2)
            wait_for(lambda: (s := read_status(status)) and s.get("active") == a
                     and s.get("line") == "3" and s.get("column") == "6", "the hit selected")

            level, x, y, w, h, _ = rows[0]
            before = windows(env, program)
            click(env, x + 30, y + h // 2, "3")
            wait_for(lambda: list(windows(env, program) - before), "the results menu")[0]
            subprocess.run(["xdotool", "mousemove", "--sync", str(x + 200), str(y - 200)], env=env)
            time.sleep(0.5)
            # Refresh, save, new file, found strings, then "Supprimer les lignes impactées".
            subprocess.run(["xdotool", "key", "--delay", "80", "Down", "Down", "Down", "Down",
                            "Down", "Return"], env=env)
            wait_for(lambda: (s := read_status(status)) and s.get("modified") == "1",
                     "the hit lines deleted")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+s"], env=env)
            wait_for(lambda: read_bytes(a) == b"two\r\nfour\r\n", "a.txt saved")

            # Find "o" in every open document: b.txt (1) and a.txt (2), c.txt none.
            before = windows(env, program)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+f"], env=env)
            dialog = wait_for(lambda: list(windows(env, program) - before), "the find dialog")[0]
            every = "check.Dans tous les fichiers ouverts"
            shown = wait_for(lambda: (s := read_status(status)) and every in s and s,
                             "the find dialog's boxes")
            click(env, *status_place(shown[every]))
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+r", "ctrl+a"], env=env)
            subprocess.run(["xdotool", "type", "--delay", "30", "o"], env=env)
            subprocess.run(["xdotool", "key", "Return"], env=env)
            rows = wait_for(lambda: len(r := result_rows(status)) == 5 and r, "two headers")
            assert [r[0] for r in rows] == [0, 1, 0, 1, 1], rows
            assert '"o" (1)' in rows[0][5] and rows[1][5].startswith(b + "[1,2,1]: "), rows
            assert '"o" (2)' in rows[2][5] and rows[3][5].startswith(a + "[1,3,1]: "), rows
            level, x, y, w, h, _ = rows[1]
            click(env, x + 30, y + h // 2)
            wait_for(lambda: (s := read_status(status)) and s.get("active") == b
                     and s.get("selection") == "1,1", "b.txt active, its hit selected")

            # Replace every "o" of b.txt: the count shows.
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            before = windows(env, program)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+h"], env=env)
            dialog = wait_for(lambda: list(windows(env, program) - before), "the replace dialog")[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=env)
            subprocess.run(["xdotool", "type", "--delay", "30", "o"], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], env=env)
            shown = wait_for(lambda: (s := read_status(status)) and "message" in s and s,
                             "the count")
            assert shown["message"] == "1 remplacement(s) effectué(s).", shown["message"]
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], env=env)
            wait_for(lambda: (s := read_status(status)) and "message" not in s, "the box closed")

            # c.txt's hexadecimal page: "4142" finds "AB", F3 the next one.
            tabs = read_status(status)
            c_tab = next(key for key in ("tab0", "tab1", "tab2")
                         if key in tabs and tabs["document"][int(key[3:])] == c)
            click(env, *status_place(tabs[c_tab]))
            shown = wait_for(lambda: (s := read_status(status)) and s.get("active") == c
                             and "pagetab1" in s and s, "c.txt active")
            click(env, *status_place(shown["pagetab1"]))
            wait_for(lambda: (s := read_status(status)) and s.get("page") == "1", "the hex page")
            before = windows(env, program)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+f"], env=env)
            dialog = wait_for(lambda: list(windows(env, program) - before), "the hex find")[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=env)
            subprocess.run(["xdotool", "type", "--delay", "30", "4142"], env=env)
            subprocess.run(["xdotool", "key", "Return"], env=env)
            first = wait_for(lambda: (s := read_status(status)) and s.get("hexsel", "0,0") != "0,0"
                             and s["hexsel"], "AB selected")
            assert first.startswith("1,"), first
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "F3"], env=env)
            wait_for(lambda: (s := read_status(status)) and s.get("hexsel", "").startswith("4,")
                     and s["hexsel"].split(",")[1] == first.split(",")[1], "the next AB")
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
