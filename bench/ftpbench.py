#!/usr/bin/env python3
"""The FTP panel's transfers beside curl, one loopback server (pyftpdlib), one run:
100 MB downloaded and uploaded, and a folder of 10 000 entries listed (the panel's rows made
and sorted by name) beside curl listing it.

Usage: bench/ftpbench.py <folder holding korvex_ftpbench> [runs]

Each step alternates `korvex_ftpbench` and curl, `runs` times each (default 5); medians of two
figures: the whole process as started, and the step inside it (ours: log-on and the step, as
the program prints it; curl: its own `%{time_total}`, which includes its log-on too). The
download goes through the safe writer into a folder, as the panel's does; curl writes with -o.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tests", "panels", "ftp", "ftpserver.py")


def python_with_pyftpdlib():
    for candidate in ("/usr/bin/python3", sys.executable):
        if subprocess.run([candidate, "-c", "import pyftpdlib"],
                          capture_output=True).returncode == 0:
            return candidate
    return None


def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        raise AssertionError("%s: %s" % (command, done.stderr.decode()))
    return elapsed, done.stdout.decode()


def ours_inner(out):
    return float(out.split("ms ")[1].split()[0]) / 1000


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.join(os.path.abspath(sys.argv[1]), "korvex_ftpbench")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    python = python_with_pyftpdlib()
    if not shutil.which("curl") or python is None:
        print("curl or pyftpdlib missing (scripts/install-deps.sh and its bench group)")
        return 1
    with tempfile.TemporaryDirectory(prefix="korvex-ftpbench-") as root:
        served = os.path.join(root, "served")
        big_dir = os.path.join(served, "grand")
        os.makedirs(big_dir)
        os.makedirs(os.path.join(served, "depot"))
        with open(os.path.join(served, "big.bin"), "wb") as f:
            f.write(os.urandom(100 * 1024 * 1024))
        for i in range(10000):
            open(os.path.join(big_dir, "fichier %05d.txt" % i), "wb").close()
        local = os.path.join(root, "local")
        os.makedirs(local)
        upload = os.path.join(local, "envoi.bin")
        shutil.copy(os.path.join(served, "big.bin"), upload)
        server = subprocess.Popen([python, SERVER, served, "bob", "secret"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = int(server.stdout.readline())
        site = "ftp://bob:secret@127.0.0.1:%d" % port
        fmt = ["-s", "-w", "%{time_total}"]
        steps = {
            "download 100 MB": (
                [program, str(port), "download", "big.bin", local],
                ["curl"] + fmt + ["-o", os.path.join(local, "curl.bin"), site + "/big.bin"]),
            "upload 100 MB": (
                [program, str(port), "upload", upload],
                ["curl"] + fmt + ["-T", upload, site + "/depot/"]),
            "list 10 000": (
                [program, str(port), "list", "/grand"],
                ["curl"] + fmt + ["-o", os.devnull, site + "/grand/"]),
        }
        try:
            for name, (ours_cmd, curl_cmd) in steps.items():
                whole, inner, curl_whole, curl_inner = [], [], [], []
                for _ in range(runs):
                    t, out = timed(ours_cmd)
                    whole.append(t)
                    inner.append(ours_inner(out))
                    t, out = timed(curl_cmd)
                    curl_whole.append(t)
                    curl_inner.append(float(out))
                w, i, cw, ci = (statistics.median(v) for v in
                                (whole, inner, curl_whole, curl_inner))
                print("%-16s median of %d: step ours %.1f ms, curl %.1f ms, ratio %.2f; "
                      "whole process ours %.1f ms, curl %.1f ms, ratio %.2f"
                      % (name, runs, i * 1000, ci * 1000, i / ci, w * 1000, cw * 1000, w / cw))
        finally:
            server.kill()
            server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
