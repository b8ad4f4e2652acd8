#!/usr/bin/env python3
"""The HTML preview under a real X server, read from the status dump: korvex with an ".html"
document, Affichage > Visualiseur HTML; the address box holds the file's address and the web
engine shows the page. The fixture page's script reports in its title what it could reach: its
own picture and style sheet load, a neighbouring file does not.

Usage: htmlpreview_e2e.py <korvex binary> [webengine|textbrowser] (the engine the build has:
the text browser runs no script, so only the address is checked then). Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing. As root the engine's sandbox cannot start: the test turns it off for the
program it runs, and the GPU as well (Xvfb has none).
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program  # noqa: E402
from mainwindow_e2e import start_xvfb, tools_missing, wait_for  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures",
                        "html")


def engine_mapped(pid):
    """Whether the web engine's library is loaded in the process."""
    with open("/proc/%d/maps" % pid) as f:
        return "libQt6WebEngineCore" in f.read()


def preview_an_html_document(korvex, engine, root, files):
    for name in os.listdir(FIXTURES):
        shutil.copy(os.path.join(FIXTURES, name), files)
    page = os.path.join(files, "apercu.html")
    program = Program(korvex, os.path.join(root, "program"), files, [page], "nouveauDoc=0\r\n")
    try:
        status = program.wait(lambda s: s.get("active") == page, "the page open")
        assert status.get("html.engine") == "none", status  # nothing of the engine yet
        assert not engine_mapped(program.process.pid)
        program.menu("affichage", "actVisualiseurHTML")
        status = program.wait(lambda s: s.get("html.address") == "file://" + page,
                              "the page's address in the box")
        assert status.get("html.nomFichier") == page, status
        assert status.get("html.engine") == engine, status
        if engine != "webengine":
            return
        assert engine_mapped(program.process.pid)

        # The page loads in another process: a key release makes the program dump again.
        def title():
            program.xdotool("key", "shift")
            time.sleep(0.2)
            s = program.status()
            return s and s.get("html.title", "").startswith("image=") and s["html.title"]
        assert wait_for(title, "the page's script", 60) == "image=1 style=1 fichier=rien cadre=rien"
        assert program.process.poll() is None, "the program ended"
    finally:
        program.quit()


def main():
    if len(sys.argv) < 2:
        print("usage: htmlpreview_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    engine = sys.argv[2] if len(sys.argv) > 2 else "webengine"
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    os.environ["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    os.environ["QTWEBENGINE_CHROMIUM_FLAGS"] = "--disable-gpu"
    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        files = os.path.join(root, "files")
        os.makedirs(files)
        xvfb, display = start_xvfb()
        os.environ["DISPLAY"] = display
        try:
            preview_an_html_document(korvex, engine, root, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
