#!/usr/bin/env python3
"""The outside programs' commands beside the bare programs, in one run:
- HTML Tidy on 1 MB of HTML (the command: save check, section extracted, tidy, the document's
  text replaced) beside tidy on the same file and section;
- a PHP macro upper-casing a 10 MB document (copies written, php, the answer applied) beside php
  reading the same file and printing the same answer;
- an Emmet expansion beside node expand.js;
- a tool printing 1 000 000 lines captured into the console with its error marks beside
  Python's subprocess.run(capture_output=True).

Usage: external.py <korvex_externalbench> <data folder>. Prints each pair and its ratio.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def timed(args, runs, ok=(0,)):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        code = subprocess.run(args, capture_output=True).returncode
        times.append((time.perf_counter() - start) * 1000)
        assert code in ok, (args, code)
    return statistics.mean(times)


def ours(bench, args, runs):
    out = subprocess.run([bench] + args + [str(runs)], check=True, capture_output=True,
                         text=True).stdout
    return float(out.strip())


def section(config, name):
    kept, on = [], False
    for line in open(config, encoding="utf-8").read().splitlines():
        if not line:
            continue
        if line == "[" + name + "]":
            on = True
        elif line.startswith("["):
            on = False
        elif on:
            kept.append(line)
    return "\n".join(kept)


def report(name, mine, reference, aim):
    ratio = mine / reference
    print(f"{name:10s} korvex {mine:9.1f} ms   reference {reference:9.1f} ms   "
          f"ratio {ratio:5.2f} (aim <= {aim})")


def main():
    bench, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as root:
        # Tidy: 1 MB of HTML.
        page = os.path.join(root, "page.html")
        rows = "".join(f"<tr><td>cellule {i}<td><font color=red>{i}</font></tr>\n"
                       for i in range(30000))
        with open(page, "w") as f:
            f.write("<html><head><title>t</title></head><body><table>\n" + rows[:1_000_000]
                    + "</table></body></html>\n")
        cfg = os.path.join(root, "cfg.txt")
        with open(cfg, "w") as f:
            f.write(section(os.path.join(data, "plugins", "Tidy.cfg"),
                            "Tidy - default configuration"))
        reference = timed(["tidy", "-output", os.path.join(root, "o.html"), "-config", cfg,
                           "-file", os.path.join(root, "e.txt"), "-quiet", page], 5, ok=(0, 1))
        report("tidy", ours(bench, ["tidy", page], 5), reference, 1.3)

        # PHP: a 10 MB document upper-cased.
        text = os.path.join(root, "text.txt")
        with open(text, "w") as f:
            f.write(("ligne de texte numéro quelconque\n" * 320000)[:10_000_000])
        macro = os.path.join(root, "upper.php")
        with open(macro, "w") as f:
            f.write('<?php echo "\\x1bText=" . strtoupper($_SERVER["Texte"]) . "\\x1b"; ?>')
        ref = os.path.join(root, "ref.php")
        with open(ref, "w") as f:
            f.write(f'<?php $_SERVER["Texte"]=file_get_contents("{text}"); ?>'
                    + open(macro).read())
        reference = timed(["php", ref], 5)
        report("php", ours(bench, ["php", macro, text], 5), reference, 1.3)

        # Emmet: one expansion.
        script = os.path.join(data, "plugins", "emmet", "expand.js")
        reference = timed(["node", script, "ul>li*2", "html", "html", ""], 10)
        report("emmet", ours(bench, ["emmet", "ul>li*2"], 10), reference, 1.2)

        # The console: 1 000 000 lines, one in ten an error line.
        printer = os.path.join(root, "lines.py")
        with open(printer, "w") as f:
            f.write("import sys\nw = sys.stdout.write\n"
                    "for i in range(1000000):\n"
                    "    w('a.c:%d: erreur\\n' % (i % 100 + 1) if i % 10 == 0 else "
                    "'ligne %d du résultat\\n' % i)\n")
        times = []
        for _ in range(3):
            start = time.perf_counter()
            subprocess.run(["python3", printer], capture_output=True, check=True)
            times.append((time.perf_counter() - start) * 1000)
        report("console", ours(bench, ["console", printer], 3), statistics.mean(times), 2)


if __name__ == "__main__":
    main()
