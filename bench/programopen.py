#!/usr/bin/env python3
"""The whole program opening a file beside Geany in the same run: to the first paint of its
text, until the screen stops changing, and how many times each side reads the file in full.

Usage: bench/programopen.py <korvex binary> [runs]

Cases (PROGRAMOPEN_CASES=0,5 picks some): start-up with a 1 MB file on the command line; the
same with a lexer folder of 100 lexer files (the shipped ones repeated under new names); 50 MB
UTF-8 without mark, 50 MB UTF-16 LE without mark, 50 MB ASCII, 20 MB and 100 MB UTF-8 without
mark. Each side is a program started under a private Xvfb (1280 x 1024) with a fresh home; both
are timed the same way, by grabs of the screen through Xlib one after the other (about 20 ms
each, the same on both sides): the first paint is the first grab where at least FRACTION of the
pixels are dark, which only the document's text reaches (lines of full blocks; "#" for ASCII
with a lower fraction); the screen has settled at the last grab that differs from the one before
by more than a blinking caret, once no such change came for two seconds. Full reads
(PROGRAMOPEN_READS=0 leaves them out): the bytes each process reads from the file (strace, in a
separate, untimed run) divided by the file's size.
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-wr",
         "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    return xvfb, ":" + number.decode().strip()


class Screen:
    """Grabs of the X server's root window through Xlib (XGetImage, about 20 ms for 1280 x 1024,
    the same cost on both sides)."""

    class _Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                    ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                    ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                    ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                    ("create_image", ctypes.c_void_p),
                    ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(Screen._Image)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.width, self.height = 1280, 1024

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def grab(self):
        """The screen's pixels, 4 bytes each (B, G, R, unused), row after row."""
        image = self.x11.XGetImage(self.display, self.root, 0, 0, self.width, self.height,
                                   0xFFFFFFFF, 2)  # ZPixmap
        im = image.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        im.destroy_image(ctypes.addressof(im))
        return data


_DARK = bytes(range(64))


def dark_fraction(pixels):
    """The share of pixels whose green channel is below a quarter (dark text on white)."""
    green = pixels[1::4]
    return (len(green) - len(green.translate(None, _DARK))) / len(green)


def changed_pixels(before, after, width):
    """How many pixels of the boxes that differ, row by row (first to last differing pixel of
    each row): a blinking caret is a few tens, a moved text or a new panel text far more."""
    if before == after:
        return 0
    row = width * 4
    total = 0
    for start in range(0, len(after), row):
        a = before[start:start + row]
        b = after[start:start + row]
        if a == b:
            continue
        lo, hi = 0, row  # the first differing byte: a[:lo] == b[:lo]
        while hi - lo > 4:
            mid = (lo + hi) // 2
            if a[:mid] == b[:mid]:
                lo = mid
            else:
                hi = mid
        first = lo
        lo, hi = 0, row  # the last: a[row - lo:] == b[row - lo:]
        while hi - lo > 4:
            mid = (lo + hi) // 2
            if a[row - mid:] == b[row - mid:]:
                lo = mid
            else:
                hi = mid
        last = row - lo
        total += max(last - first, 4) // 4
    return total


# A change of at most this many pixels is a caret blinking, not the screen changing.
CARET_PIXELS = 120


def watch_opening(screen, process, start, fraction, quiet=2.0, timeout=300):
    """(first paint, screen settled) in ms from start: the first grab with `fraction` of dark
    pixels, and the last grab that differed from the one before by more than a caret, once the
    screen has shown no such change for `quiet` seconds. None when the program ended first."""
    painted = None
    last_change = None
    previous = None
    while time.monotonic() - start < timeout:
        pixels = screen.grab()
        now = time.monotonic()
        if process.poll() is not None:
            return None, None
        if painted is None:
            if dark_fraction(pixels) >= fraction:
                painted = last_change = now
        elif changed_pixels(previous, pixels, screen.width) > CARET_PIXELS:
            last_change = now
        elif now - last_change >= quiet:
            return (painted - start) * 1000.0, (last_change - start) * 1000.0
        previous = pixels
    return None, None


def open_times(command, env, cwd, screen, fraction):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        return watch_opening(screen, process, start, fraction)
    finally:
        process.kill()
        process.wait()


def full_reads(command, env, cwd, path, settle):
    """Bytes read from `path` by the program (and its threads) divided by its size."""
    log = os.path.join(cwd, "strace.log")
    process = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=openat,read,pread64,close",
                                "-o", log] + command, env=env, cwd=cwd,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(settle)
    process.kill()
    process.wait()
    size = os.path.getsize(path)
    fds = {}
    total = 0
    name = re.escape(path)
    with open(log, errors="replace") as f:
        for line in f:
            m = re.match(r"(\d+)\s+openat\(.*\"" + name + r"\".*\)\s+=\s+(\d+)", line)
            if m:
                fds[(m.group(1), m.group(2))] = True
                continue
            m = re.match(r"(\d+)\s+(?:read|pread64)\((\d+),.*\)\s+=\s+(\d+)", line)
            if m and (m.group(1), m.group(2)) in fds:
                total += int(m.group(3))
                continue
            m = re.match(r"(\d+)\s+close\((\d+)\)", line)
            if m:
                fds.pop((m.group(1), m.group(2)), None)
    return total / size if size else 0.0


def write_lexers(folder, shipped, count):
    """count lexer files made from the shipped ones, each under a lexer name of its own."""
    os.makedirs(folder)
    files = sorted(f for f in os.listdir(shipped) if f.endswith(".sur"))
    for i in range(count):
        with open(os.path.join(shipped, files[i % len(files)]), encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"LexerName = '([^']*)'", lambda m: "LexerName = 'Lot%d::%s n%d'" % (
            i, m.group(1), i), text, count=1)
        with open(os.path.join(folder, "l%03d.sur" % i), "w", encoding="utf-8") as f:
            f.write(text)


def write_file(path, size, kind):
    if kind == "ascii":
        line = ("#" * 100 + "\n").encode()
    elif kind == "utf16le":
        line = ("\u2588" * 100 + "\n").encode("utf-16-le")
    else:
        line = ("\u2588" * 100 + "\n").encode("utf-8")
    with open(path, "wb") as f:
        written = 0
        while written < size:
            f.write(line)
            written += len(line)


def private_env(root, display, lexers=""):
    """A fresh home under root for both programs: the environment and Geany's configuration
    folder. Both windows at (0, 0), 1280 x 1000; no welcome window, side panel or session."""
    env = dict(os.environ, DISPLAY=display)
    for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"):
        folder = os.path.join(root, name.lower())
        os.makedirs(folder, mode=0o700)
        env[name] = folder
    cfg = os.path.join(env["XDG_CONFIG_HOME"], "korvex")
    os.makedirs(cfg)
    with open(os.path.join(cfg, "korvex.ini"), "w") as f:
        # One section: the settings file's section names ignore case, and of two sections of
        # the same name only the first is read.
        f.write("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nUneInstance=0\r\n" + lexers +
                "Gauche=0\r\nHaut=0\r\nLargeur=1280\r\nHauteur=1000\r\nsavePosFen=0\r\n")
    gconf = os.path.join(root, "geany")
    os.makedirs(gconf)
    with open(os.path.join(gconf, "geany.conf"), "w") as f:
        f.write("[geany]\npref_main_save_winpos=true\ngeometry=0;0;1280;1000;0;\n"
                "sidebar_visible=false\nmsgwindow_visible=false\n"
                "pref_main_load_session=false\npref_main_save_session=false\n")
    return env, gconf


def geany_command(geany, gconf):
    return [geany, "-i", "-c", gconf, "-m", "-n", "-p", "-s", "-t"]


def ms_list(values):
    return [round(v) if v == v else "-" for v in values]


def main():
    korvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    geany = shutil.which("geany")
    if not geany or not shutil.which("Xvfb"):
        print("needs geany and Xvfb")
        return 77
    shipped = os.path.join(os.path.dirname(korvex), "data", "surligneurs", "classique")
    cases = [("start-up, 1 MB UTF-8", 1 << 20, "utf8", 0.15),
             ("start-up, 1 MB UTF-8, 100 lexers", 1 << 20, "utf8", 0.15),
             ("50 MB UTF-8 without mark", 50 << 20, "utf8", 0.15),
             ("50 MB UTF-16 LE without mark", 50 << 20, "utf16le", 0.15),
             ("50 MB ASCII", 50 << 20, "ascii", 0.05),
             # Decimal megabytes: 100 MB stays below our large-file threshold (100 MiB).
             ("20 MB UTF-8 without mark", 20 * 10**6, "utf8", 0.15),
             ("100 MB UTF-8 without mark", 100 * 10**6, "utf8", 0.15)]
    only = os.environ.get("PROGRAMOPEN_CASES")
    if only:
        cases = [c for i, c in enumerate(cases) if str(i) in only.split(",")]
    with_reads = os.environ.get("PROGRAMOPEN_READS", "1") != "0"
    xvfb, display = start_xvfb()
    screen = Screen(display)
    try:
        for label, size, kind, fraction in cases:
            with tempfile.TemporaryDirectory(prefix="korvex-bench-") as root:
                lexers = ""
                if "lexers" in label:
                    write_lexers(os.path.join(root, "lexers"), shipped, 100)
                    lexers = "repSurligneur=%s\r\n" % os.path.join(root, "lexers")
                env, gconf = private_env(root, display, lexers)
                path = os.path.join(root, "document.txt")
                write_file(path, size, kind)
                sides = [("Korvex", [korvex, "-np", path]),
                         ("Geany", geany_command(geany, gconf) + [path])]
                painted = {name: [] for name, _ in sides}
                settled = {name: [] for name, _ in sides}
                for _ in range(runs):
                    for name, command in sides:  # alternating
                        first, last = open_times(command, env, root, screen, fraction)
                        painted[name].append(first if first is not None else float("nan"))
                        settled[name].append(last if last is not None else float("nan"))
                reads = ""
                if with_reads:
                    settle = 3 if size < (10 << 20) else 40
                    r = {name: full_reads(command, env, root, path, settle)
                         for name, command in sides}
                    reads = "; full reads: Korvex %.2f, Geany %.2f" % (r["Korvex"], r["Geany"])
                line = "%s:" % label
                for what, times in (("first paint", painted), ("screen settled", settled)):
                    ours = statistics.median(times["Korvex"])
                    ref = statistics.median(times["Geany"])
                    line += " %s Korvex %.0f ms %s, Geany %.0f ms %s, ratio %.2f;" % (
                        what, ours, ms_list(times["Korvex"]), ref, ms_list(times["Geany"]),
                        ours / ref)
                print(line.rstrip(";") + reads, flush=True)
    finally:
        screen.close()
        xvfb.kill()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
