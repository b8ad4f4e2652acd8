#!/usr/bin/env python3
"""The to-do list under a real X server, read from the status dump (the list's rows): a C file
holding "TODO" comments open, Affichage > Liste à faire lists its comments (not the "TODO" of a
string), and a click on a row puts the caret on that row's line.

Usage: todo_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or xdotool is
missing.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program  # noqa: E402
from mainwindow_e2e import run_under_xvfb  # noqa: E402

SOURCE = (b"/* TODO first subject */\n"
          b"int main(void)\n"
          b"{\n"
          b"    const char *s = \"TODO in a string\";\n"
          b"    return 0; // TODO last one\n"
          b"}\n")


def rows(status):
    """The shown rows as (tag, subject, place)."""
    found = []
    for key, value in status.items():
        if key.startswith("todo.row."):
            x, y, w, h, tag, subject = value.split(",", 5)
            found.append((int(tag), subject, ",".join((x, y, w, h))))
    return sorted(found)


def todo_list(korvex, root, files):
    path = os.path.join(files, "main.c")
    with open(path, "wb") as f:
        f.write(SOURCE)
    program = Program(korvex, os.path.join(root, "program"), files, [path], "nouveauDoc=0\r\n")
    try:
        program.wait(lambda s: s.get("active") == path, "main.c open")
        program.menu("affichage", "actTodo")
        status = program.wait(lambda s: s.get("todo.rows") == "2" and len(rows(s)) == 2,
                              "the to-do list")
        listed = rows(status)
        assert [(tag, subject) for tag, subject, _ in listed] == \
            [(1, "first subject */"), (5, "last one")], listed

        program.click(listed[1][2])
        program.wait(lambda s: s.get("line") == "5", "the caret on line 5")
        assert program.process.poll() is None, "the program ended"
    finally:
        program.quit()


if __name__ == "__main__":
    sys.exit(run_under_xvfb([todo_list]))
