#!/usr/bin/env python3
"""The whole program typing into a file beside Geany in the same run: the CPU time each key costs.

Usage: bench/programtype.py <korvex binary> [runs]

Files (PROGRAMTYPE_CASES=0,2 picks some): 3 KB of C, 20 MB of C, 20 MB and 100 MB of plain text
(.c and .txt: each side picks its C highlighting or none from the name). Each side is started
under one private Xvfb (1280 x 1024, no window manager) with a fresh home (the settings of
programopen.py), the caret on the file's middle line from the command line. Once the screen has
settled and the process's CPU has gone quiet, its window gets the keyboard focus (xdotool) and
the idle rate is read over IDLE seconds; then xdotool types, through the X test extension, the
same keys at the same pace into both: one key ("q"), then a second ("w"), each alone, then a
burst of letters and blanks ("qwz " repeated), BURST keys at one key every PACE ms. Each step
ends when the process's CPU is quiet again (no more than the idle rate and one clock tick over
half a second). CPU per key: the process's user and system time (/proc/PID/stat, all threads,
10 ms ticks) over the step, less the idle rate over the step's wall time, divided by its keys.
The runs alternate (Korvex, Geany, Korvex, ...); the medians of the runs are printed.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import programopen  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
IDLE = 3.0
PACE = 50
QUIET = 0.5


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def wait_quiet(pid, idle_rate, timeout=600):
    """Waits until the process used no more than the idle rate and one tick over QUIET seconds;
    answers the time and CPU reading where that quiet stretch began."""
    start = time.monotonic()
    samples = [(start, cpu_seconds(pid))]
    while time.monotonic() - start < timeout:
        time.sleep(0.1)
        now = time.monotonic()
        samples.append((now, cpu_seconds(pid)))
        while len(samples) > 2 and now - samples[1][0] >= QUIET:
            samples.pop(0)
        t0, c0 = samples[0]
        if now - t0 >= QUIET and samples[-1][1] - c0 <= idle_rate * (now - t0) + 1.0 / TICK:
            return t0, c0
    raise RuntimeError("the process never went quiet")


def window_of(pid, env):
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), ""],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            # The largest window: the main one, not a splash or a tool window.
            def area(window):
                geo = subprocess.run(["xdotool", "getwindowgeometry", window], env=env,
                                     capture_output=True, text=True).stdout
                for line in geo.splitlines():
                    if "Geometry:" in line:
                        w, h = line.split(":")[1].strip().split("x")
                        return int(w) * int(h)
                return 0
            return max(found, key=area)
        time.sleep(0.1)
    raise RuntimeError("no window")


def step(pid, idle_rate, keys, send):
    """CPU seconds per key for what send() types."""
    t0, c0 = time.monotonic(), cpu_seconds(pid)
    send()
    t1, c1 = wait_quiet(pid, idle_rate)
    return max(c1 - c0 - idle_rate * (t1 - t0), 0.0) / keys


def type_run(command, env, cwd, screen, burst):
    """[first key, second key, burst per key] in ms of CPU, for one start of the program."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        first, settled = programopen.watch_opening(screen, process, start, 0.0)
        if first is None:
            raise RuntimeError("the window never showed")
        pid = process.pid
        window = window_of(pid, env)
        subprocess.run(["xdotool", "mousemove", "--sync", "640", "500"], env=env)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
        wait_quiet(pid, 0.02)
        t0, c0 = time.monotonic(), cpu_seconds(pid)
        time.sleep(IDLE)
        idle_rate = (cpu_seconds(pid) - c0) / (time.monotonic() - t0)
        xdo = ["xdotool", "type", "--delay", str(PACE)]
        results = [step(pid, idle_rate, 1, lambda: subprocess.run(xdo + ["q"], env=env)),
                   step(pid, idle_rate, 1, lambda: subprocess.run(xdo + ["w"], env=env))]
        text = ("qwz " * (burst // 4 + 1))[:burst]
        results.append(step(pid, idle_rate, burst, lambda: subprocess.run(xdo + [text], env=env)))
        return [r * 1000.0 for r in results] + [idle_rate * 1000.0]
    finally:
        process.kill()
        process.wait()


C_FUNCTION = """/* Sums the weights of the items whose key is in the range. */
static long sum_in_range_%d(const struct item *items, size_t count, int low, int high)
{
    long total = 0;
    for (size_t i = 0; i < count; ++i) {
        if (items[i].key >= low && items[i].key <= high)
            total += items[i].weight * 2 + 1; // "weighted"
    }
    return total;
}

"""

PROSE = ("The quick brown fox jumps over the lazy dog while the river runs to the sea, ",
         "and every line of this text is plain words with nothing for a highlighter to find.")


def write_case(path, size, kind):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        written = 0
        n = 0
        if kind == "c":
            head = "#include <stddef.h>\n\nstruct item {\n    int key;\n    long weight;\n};\n\n"
            f.write(head)
            written = len(head)
        while written < size:
            chunk = C_FUNCTION % n if kind == "c" else "%s%d %s\n" % (PROSE[0], n, PROSE[1])
            chunk = chunk[:size - written]
            f.write(chunk)
            written += len(chunk)
            n += 1
    with open(path, "rb") as f:
        return sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))


def main():
    korvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    geany = shutil.which("geany")
    if not geany or not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("needs geany, Xvfb and xdotool")
        return 77
    # Decimal megabytes: 100 MB stays below our large-file threshold (100 MiB), beyond which
    # the file would be cut into pieces and a piece opened instead.
    cases = [("3 KB C", 3000, "c", "document.c", 200),
             ("20 MB C", 20 * 10**6, "c", "document.c", 200),
             ("20 MB plain text", 20 * 10**6, "text", "document.txt", 40),
             ("100 MB plain text", 100 * 10**6, "text", "document.txt", 20)]
    only = os.environ.get("PROGRAMTYPE_CASES")
    if only:
        cases = [c for i, c in enumerate(cases) if str(i) in only.split(",")]
    xvfb, display = programopen.start_xvfb()
    screen = programopen.Screen(display)
    try:
        for label, size, kind, name, burst in cases:
            with tempfile.TemporaryDirectory(prefix="korvex-bench-") as root:
                env, gconf = programopen.private_env(root, display)
                path = os.path.join(root, name)
                line = write_case(path, size, kind) // 2 + 1
                sides = [("Korvex", [korvex, "-np", "-l:%d" % line, path]),
                         ("Geany", programopen.geany_command(geany, gconf)
                          + ["--line=%d" % line, path])]
                figures = {side: [] for side, _ in sides}
                for _ in range(runs):
                    for side, command in sides:  # alternating
                        figures[side].append(type_run(command, env, root, screen, burst))
                medians = {side: [statistics.median(r[i] for r in figures[side])
                                  for i in range(4)] for side in figures}
                ours, ref = medians["Korvex"], medians["Geany"]
                print("%s (burst of %d keys, %d ms apart): first key Korvex %.1f ms, Geany "
                      "%.1f ms; second key %.1f, %.1f ms; per key in the burst %.2f, %.2f ms, "
                      "ratio %.2f; idle rate %.1f, %.1f ms/s; runs Korvex %s, Geany %s" % (
                          label, burst, PACE, ours[0], ref[0], ours[1], ref[1], ours[2], ref[2],
                          ours[2] / ref[2] if ref[2] else float("inf"), ours[3], ref[3],
                          [[round(v, 1) for v in r] for r in figures["Korvex"]],
                          [[round(v, 1) for v in r] for r in figures["Geany"]]), flush=True)
    finally:
        screen.close()
        xvfb.kill()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
