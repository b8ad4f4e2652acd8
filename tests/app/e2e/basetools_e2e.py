#!/usr/bin/env python3
"""Outils > Outils internes under a real X server, read from the status dump:
- Conversion de base...: 255 typed in the decimal field, the Roman row's "->", the window
  closed, Ctrl+S: the file holds "CCLV";
- Evaluer une expression... with no document open: the result follows the typed expression;
- Extracteur... driven with the keyboard on a ";" file (a criterion typed, Enter through the
  three tabs): a new document opens, modified, whose file holds the lines that meet it.

Usage: basetools_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program  # noqa: E402
from mainwindow_e2e import (read_bytes, run_under_xvfb, wait_for, windows)  # noqa: E402

INTERNAL = "outils/outilsInternes"


def new_window(program, before, what):
    """The window the program showed since before."""
    return wait_for(lambda: list(windows(program.env, program.process) - before), what)[0]


def type_into(program, window, *keys, text=None):
    program.xdotool("windowfocus", "--sync", window)
    if keys:
        program.xdotool("key", "--clearmodifiers", *keys)
    if text is not None:
        program.xdotool("type", "--delay", "30", text)


def conversion(korvex, root, files):
    path = os.path.join(files, "conv.txt")
    with open(path, "wb") as f:
        f.write(b"ab\r\n")
    program = Program(korvex, os.path.join(root, "conversion"), files, ["conv.txt"],
                      "nouveauDoc=0\r\n")
    try:
        program.wait(lambda s: s.get("documents") == "1", "the file open")
        before = windows(program.env, program.process)
        program.menu("outils", INTERNAL, "actConversionBase")
        window = new_window(program, before, "the conversion window")
        program.wait(lambda s: "conversion.Edit1" in s, "the conversion window in the dump")
        type_into(program, window, "ctrl+a", text="255")
        status = program.wait(lambda s: s.get("conversion.Edit4") == "CCLV", "CCLV")
        assert status.get("conversion.Edit2") == "11111111", status
        assert status.get("conversion.Edit3") == "FF", status
        assert status.get("conversion.Edit5") == "377", status
        program.click(status["conversion.Button5"])
        program.click(program.wait(lambda s: "conversion.Button2" in s, "Fermer")
                      ["conversion.Button2"])
        program.wait(lambda s: "conversion.Edit1" not in s and s.get("modified") == "1",
                     "the window closed, the document modified")
        program.key("ctrl+s")
        wait_for(lambda: read_bytes(path) == b"CCLVab\r\n", "CCLV saved")
    finally:
        program.quit()


def evaluator(korvex, root, files):
    program = Program(korvex, os.path.join(root, "evaluator"), files, [], "nouveauDoc=0\r\n")
    try:
        program.wait(lambda s: s.get("documents") == "0", "the start with no document")
        before = windows(program.env, program.process)
        program.menu("outils", INTERNAL, "actEvaluerExpression")
        window = new_window(program, before, "the evaluator")
        program.wait(lambda s: "expression.resultat" in s, "the evaluator in the dump")
        type_into(program, window, text="6*7")
        program.wait(lambda s: s.get("expression.resultat") == "42", "42 shown")
        type_into(program, window, text="/0")
        program.wait(lambda s: s.get("expression.resultat") == "Erreur : Division par zéro",
                     "the division by zero in the field")
        type_into(program, window, "Escape")
        program.wait(lambda s: "expression.resultat" not in s, "the evaluator closed")
        assert program.process.poll() is None, "the program ended"
    finally:
        program.quit()


def extractor(korvex, root, files):
    path = os.path.join(files, "data.txt")
    with open(path, "wb") as f:
        f.write(b"A;B;1\r\nC;D;2\r\nA;E;3\r\n")
    program = Program(korvex, os.path.join(root, "extractor"), files, ["data.txt"],
                      "nouveauDoc=0\r\n")
    try:
        program.wait(lambda s: s.get("documents") == "1", "the file open")
        before = windows(program.env, program.process)
        program.menu("outils", INTERNAL, "actExtracteur")
        dialog = new_window(program, before, "the extractor")
        program.wait(lambda s: s.get("extracteur.edition") == "1", "a criterion being edited")
        # "A" from column 1 (the caret's), Enter applies it, then Enter through the tabs.
        type_into(program, dialog, text="A")
        type_into(program, dialog, "Return")
        program.wait(lambda s: s.get("extracteur.criteres", "").startswith("A,=,C,1,ET"),
                     "the criterion applied")
        for tab in ("1", "2"):
            type_into(program, dialog, "Return")
            program.wait(lambda s, t=tab: s.get("extracteur.tab") == t, "tab " + tab)
        type_into(program, dialog, "Return")
        status = program.wait(lambda s: s.get("documents") == "2" and s.get("modified") == "1",
                              "the result opened, modified")
        result = [d for d in status["document"] if "resultat-" in os.path.basename(d)]
        assert len(result) == 1, status
        assert os.path.dirname(result[0]).endswith("/resultats"), result
        assert status.get("active") == result[0], status
        assert read_bytes(result[0]) == b"A;B;1\r\nA;E;3\r\n", read_bytes(result[0])
    finally:
        program.quit()


if __name__ == "__main__":
    sys.exit(run_under_xvfb([conversion, evaluator, extractor]))
