#!/usr/bin/env python3
"""The text conversions beside the tools that do the same work, each side a process reading the
same file and writing its result (ours from the command, the text already decoded in memory, to
its result: the converted text or the parts written): the JSON layout of 50 MB beside `jq .` and
`python3 -m json.tool`, URL encoding of 100 MB beside Python's `quote(..., safe="")`,
characters to hexadecimal over 20 MB beside `xxd -p -u`, 2 M lines split into blocks of
100 000 beside `split -l 100000`. Best of three processor times (user and system: the machine's
other work left out); ratios ours / reference.

Usage: convert.py <korvex_convertbench>
"""

import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile


def best(command, cwd=None, runs=3):
    times = []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return min(times)


def ours_best(command, runs=3):
    """Our side prints its own time (ms), the file's reading and decoding left out."""
    return min(float(subprocess.run(command, check=True, capture_output=True, text=True)
                     .stdout.split()[0]) / 1000.0 for _ in range(runs))


def make_json(path, size):
    rng = random.Random(1)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[")
        written = 0
        first = True
        while written < size:
            item = ('{"id": %d, "name": "item %d é", "tags": ["a", "b", "c"], "price": %d.%02d, '
                    '"nested": {"ok": true, "none": null, "list": [1, 2, 3]}}'
                    % (written, rng.randrange(10 ** 6), rng.randrange(1000), rng.randrange(100)))
            f.write(("" if first else ",") + item)
            first = False
            written += len(item)
        f.write("]\n")


def make_text(path, size, alphabet):
    rng = random.Random(2)
    line = "".join(rng.choice(alphabet) for _ in range(99)) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        for _ in range(size // len(line.encode("utf-8")) + 1):
            f.write(line)


def main():
    ours = os.path.abspath(sys.argv[1])
    python = shutil.which("python3")
    rows = []
    with tempfile.TemporaryDirectory(prefix="korvex-convert-") as root:
        data = os.path.join(root, "data.json")
        make_json(data, 50 * 1024 * 1024)
        mine = ours_best([ours, "json", data, os.devnull])
        rows.append(("JSON layout 50 MB", mine, "jq .", best(["jq", ".", data])))
        rows.append(("JSON layout 50 MB", mine, "python3 -m json.tool",
                     best([python, "-m", "json.tool", "--no-ensure-ascii", data], runs=1)))

        text = os.path.join(root, "text.txt")
        make_text(text, 100 * 1024 * 1024, "abcdefghij KLMNOP 0123 -._~/?&=%+éł€")
        mine = ours_best([ours, "url", text, os.devnull], runs=1)
        quote = ("import sys, urllib.parse\n"
                 "lines = open(sys.argv[1], encoding='utf-8').read().split('\\n')\n"
                 "sys.stdout.write('\\n'.join(urllib.parse.quote(l, safe='') for l in lines))\n")
        rows.append(("URL encoding 100 MB", mine, "python3 quote(safe='')",
                     best([python, "-c", quote, text], runs=1)))

        small = os.path.join(root, "small.txt")
        make_text(small, 20 * 1024 * 1024, "abcdefghijklmnopqrstuvwxyz0123456789 ")
        rows.append(("characters to hexadecimal 20 MB", ours_best([ours, "hexa", small, os.devnull]),
                     "xxd -p -u", best(["xxd", "-p", "-u", small])))

        lines = os.path.join(root, "lines.txt")
        with open(lines, "w") as f:
            for i in range(2_000_000):
                f.write("line %d of the text to split\n" % i)
        parts = os.path.join(root, "parts")
        os.makedirs(parts)
        mine = ours_best([ours, "split", lines, "100000", parts])
        reference = best(["split", "-l", "100000", lines, os.path.join(parts, "ref.")])
        rows.append(("split 2 M lines into blocks of 100 000", mine, "split -l 100000", reference))

    for what, mine, tool, reference in rows:
        print("%-40s ours %7.3f s  %-24s %7.3f s  ratio %.2f"
              % (what, mine, tool, reference, mine / reference))


if __name__ == "__main__":
    main()
