#!/usr/bin/env python3
"""The update check, in one run: (1) the check against a local server beside `curl -s` of the
same address, each as a process started the same way; (2) the program's start-up to its first
show with the check on and a server that never answers, beside the check off.

Usage: bench/updatecheck.py <build bin folder> [runs]

(1) korvex_updatecheck <site> <own version> (the check's own code over the shared HTTP client)
and `curl -s <site>/vkorvex.txt`, alternated, `runs` times each (default 40); medians of two
figures: the whole process as started, and the transfer alone inside an initialised process
(ours: a check timed after an untimed one; curl: its own `%{time_total}`).
(2) korvex under a private Xvfb (1280 x 1024) with a fresh home, timed from its start to the
status file its first show writes once the window is laid out (KORVEX_STATUS_FILE), alternating
the check off (verifMAJ=0) and on against a server that accepts and never answers; `runs / 4`
starts each (at least 5); medians. The server is Python's http.server on 127.0.0.1.
"""

import http.server
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "app", "e2e"))
from mainwindow_e2e import program_env, read_status, start_xvfb  # noqa: E402


def serve():
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def do_GET(self):
            if self.path.startswith("/silencieux/"):
                while self.rfile.read(1):
                    pass
                return
            # One write with Nagle off: the server's own packet timing stays out of the figures.
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            body = b"2.31.0.100\r\n"
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)

        def log_message(self, *args):
            pass

    # Answers come from one thread (no thread started per request); the silent route needs
    # a server of its own that holds each request on a thread.
    answering = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    silent = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    silent.daemon_threads = True
    for server in (answering, silent):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    return [answering, silent], ["http://127.0.0.1:%d" % server.server_address[1]
                                 for server in (answering, silent)]


def timed(command, env=None):
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    return elapsed, done


def check_beside_curl(bin_dir, site, runs):
    ours, curl, ours_inner, curl_inner = [], [], [], []
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"):
        env.pop(name, None)
    check = os.path.join(bin_dir, "korvex_updatecheck")
    for _ in range(runs):
        t, done = timed([check, site, "2.30.0.115"], env)
        assert done.stdout.split()[0] == b"2.31.0.100", done.stdout
        ours.append(t)
        t, done = timed(["curl", "-s", site + "/vkorvex.txt"], env)
        assert done.stdout.startswith(b"2.31.0.100"), done.stdout
        curl.append(t)
        _, done = timed([check, site, "2.30.0.115", "timed"], env)
        ours_inner.append(float(done.stdout.split()[2]) / 1000)
        _, done = timed(["curl", "-s", "-o", "/dev/null", "-w", "%{time_total}",
                         site + "/vkorvex.txt"], env)
        curl_inner.append(float(done.stdout))
    return [statistics.median(v) for v in (ours, curl, ours_inner, curl_inner)]


def first_show(korvex, display, root, settings):
    env, config = program_env(root)
    env["DISPLAY"] = display
    with open(os.path.join(config, "korvex.ini"), "w") as f:
        f.write("[GENERAL]\r\naccueil=0\r\nnouveauDoc=0\r\ndemarrerPleinEcran=0\r\n" + settings)
    status = env["KORVEX_STATUS_FILE"]
    start = time.perf_counter()
    program = subprocess.Popen([korvex, "-np"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while not read_status(status):
            if time.perf_counter() - start > 60:
                raise AssertionError("no first show")
            time.sleep(0.002)
        return time.perf_counter() - start
    finally:
        program.kill()
        program.wait()


def startup(bin_dir, site, runs):
    korvex = os.path.join(bin_dir, "korvex")
    xvfb, display = start_xvfb()
    off, on = [], []
    try:
        with tempfile.TemporaryDirectory(prefix="korvex-bench-") as root:
            first_show(korvex, display, os.path.join(root, "warm"), "verifMAJ=0\r\n")
            for i in range(runs):
                off.append(first_show(korvex, display, os.path.join(root, "off%d" % i),
                                      "verifMAJ=0\r\n"))
                on.append(first_show(korvex, display, os.path.join(root, "on%d" % i),
                                     "verifMAJ=1\r\nadresseMAJ=" + site + "/silencieux\r\n"))
    finally:
        xvfb.kill()
        xvfb.wait()
    return statistics.median(on), statistics.median(off)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bin_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    for tool in ("curl", "Xvfb"):
        if not shutil.which(tool):
            print(tool + " missing (scripts/install-deps.sh bench installs it)")
            return 1
    servers, (site, silent_site) = serve()
    ours, curl, ours_inner, curl_inner = check_beside_curl(bin_dir, site, runs)
    print("check, median of %d: transfer alone: ours %.2f ms, curl %.2f ms, ratio %.2f; "
          "whole process: korvex_updatecheck %.1f ms, curl -s %.1f ms, ratio %.2f"
          % (runs, ours_inner * 1000, curl_inner * 1000, ours_inner / curl_inner,
             ours * 1000, curl * 1000, ours / curl))
    on, off = startup(bin_dir, silent_site, max(5, runs // 4))
    print("first show, median of %d: check on (silent server) %.0f ms, check off %.0f ms, "
          "ratio %.3f" % (max(5, runs // 4), on * 1000, off * 1000, on / off))
    for server in servers:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
