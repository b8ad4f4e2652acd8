#!/usr/bin/env python3
"""The shipped lexers under a real X server: a C++ file opens in the C++ lexer and its keywords
are painted in that lexer's keyword colour (pure blue, $00FF0000); the same text in a .txt file
shows no pixel of that colour.

Usage: lexers_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb, xdotool
or ImageMagick's import is missing.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (program_env, read_status, start_xvfb, tools_missing,  # noqa: E402
                            wait_for)

TEXT = "".join("int main() { return %d; } // class while for if\r\n" % i for i in range(30))
KEYWORD = (0, 0, 255)


def screen_pixels(display, env):
    """The whole screen as (width, height, rgb bytes), read from a binary PPM."""
    data = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                          env=env, capture_output=True, check=True).stdout
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def count_colour(pixels, rgb):
    _, _, raw = pixels
    r, g, b = rgb
    return sum(1 for x, y, z in zip(raw[0::3], raw[1::3], raw[2::3]) if x == r and y == g and z == b)


def shown_with(korvex, env, files, name, display, expect_keywords):
    path = os.path.join(files, name)
    with open(path, "w", newline="") as f:
        f.write(TEXT)
    status = env["KORVEX_STATUS_FILE"]
    if os.path.exists(status):
        os.remove(status)
    program = subprocess.Popen([korvex, "-np", name], cwd=files, env=env)
    try:
        opened = wait_for(lambda: (s := read_status(status)) and s.get("active") == path and s,
                          name + " open")
        wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "Korvex"],
            env=env, capture_output=True, text=True).stdout.split(), "the main window")
        # The analysis runs from the idle timer: wait until the keywords are painted.
        count = 0
        for _ in range(50 if expect_keywords else 5):
            count = count_colour(screen_pixels(display, env), KEYWORD)
            if expect_keywords and count > 200:
                break
            subprocess.run(["sleep", "0.2"])
        shot = os.environ.get("KORVEX_E2E_SHOT")
        if shot:
            subprocess.run(["import", "-display", display, "-window", "root", shot + name + ".png"],
                           env=env, capture_output=True)
        return opened.get("lexer"), count
    finally:
        program.kill()
        program.wait()


def main():
    if len(sys.argv) < 2:
        print("usage: lexers_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool", "import")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env, _ = program_env(root, "nouveauDoc=0\r\ndemarrerPleinEcran=0\r\n")
        files = os.path.join(root, "files")
        os.makedirs(files)
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        try:
            lexer, blue = shown_with(korvex, env, files, "a.cpp", display, True)
            assert lexer == "C++", lexer
            assert blue > 200, "keywords in the C++ keyword colour: %d pixels" % blue
            lexer, blue = shown_with(korvex, env, files, "a.txt", display, False)
            assert lexer == "Defaut", lexer
            assert blue == 0, "plain text shows no keyword colour: %d pixels" % blue
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
