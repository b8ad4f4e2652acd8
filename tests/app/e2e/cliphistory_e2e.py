#!/usr/bin/env python3
"""The clipboard history under a real X server, fed by another X client: xclip takes the
clipboard three times (a text, the same text again, another one); the history shows two blocks,
and a double click on the first inserts it, trimmed, at the document's caret (read back from
the file after Ctrl+S).

Usage: cliphistory_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb,
xdotool or xclip is missing.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program, center  # noqa: E402
from mainwindow_e2e import (read_bytes, run_under_xvfb, wait_for)  # noqa: E402


def copy_elsewhere(env, text):
    """Another client owns the clipboard, holding text, until it is stopped."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode("utf-8"))
    owner.stdin.close()
    return owner


def history_fed_by_another_client(korvex, root, files):
    document = os.path.join(files, "doc.txt")
    with open(document, "wb") as f:
        f.write(b"ab\n")
    program = Program(korvex, os.path.join(root, "program"), files, [document],
                      "nouveauDoc=0\r\n")
    owners = []
    try:
        program.wait(lambda s: s.get("active") == document, "the document open")
        program.menu("affichage", "actClipboardViewer")
        program.wait(lambda s: s.get("clip.blocks") == "0", "the clipboard history")

        def blocks(count):
            def check():
                program.xdotool("key", "shift")  # a key release makes the program dump again
                time.sleep(0.2)
                s = program.status()
                return s and s.get("clip.blocks") == str(count) and s
            try:
                return wait_for(check, "%d blocks" % count)
            except AssertionError:
                print(program.status())
                raise

        owners.append(copy_elsewhere(program.env, "  bonjour(1);"))
        blocks(1)
        owners.append(copy_elsewhere(program.env, "  bonjour(1);"))
        # The same text again adds nothing; the program reads it before the next copy, as a
        # user's copies come apart (two owners in a row within a few milliseconds can leave
        # the toolkit's read of the first one answering after the second took over).
        time.sleep(1.5)
        owners.append(copy_elsewhere(program.env, "autre"))
        status = blocks(2)

        x, y = center(status["clip.block.0"])
        program.xdotool("mousemove", "--sync", str(x), str(y))
        program.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        program.wait(lambda s: s.get("modified") == "1", "the block inserted")
        program.key("ctrl+s")
        wait_for(lambda: read_bytes(document) == b"bonjour(1);ab\n", "the document saved")
        assert program.process.poll() is None, "the program ended"
    finally:
        for owner in owners:
            if owner.poll() is None:
                owner.kill()
            owner.wait()
        program.quit()


if __name__ == "__main__":
    sys.exit(run_under_xvfb([history_fed_by_another_client], "xclip"))
