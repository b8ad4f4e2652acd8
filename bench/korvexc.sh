#!/usr/bin/env bash
# Korvexc on large generated files, each command beside the standard tool that does the same
# work, in the same run: wall time and peak memory of the whole process (best of three runs).
#   bench/korvexc.sh [path/to/korvexc]
# KORVEXC_BENCH_ONLY, an extended regular expression, keeps only the rows whose label matches.
# Only the ratios mean something; the machine sets the rest.
set -euo pipefail

KORVEXC=$(realpath "${1:-build-bench/bin/korvexc}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvexc-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
RUNS=${KORVEXC_BENCH_RUNS:-3}

# 2 M lines, about 100 MB of UTF-8: words of mixed case (some accented), blanks and tabs at the
# ends of some lines, and runs of neighbours that differ only in case.
python3 - "$WORK/lines.txt" <<'PY'
import random, sys
random.seed(20261216)
words = ["alpha", "Beta", "GAMMA", "delta", "été", "Noël", "café", "zeta", "theta", "iota",
         "kappa", "Lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau"]
out = []
previous = "start"
for i in range(2_000_000):
    r = random.random()
    if r < 0.2:
        line = previous.swapcase() if random.random() < 0.5 else previous
    else:
        n = random.randint(6, 11)
        line = " ".join(random.choice(words) for _ in range(n)) + " %d" % random.randint(0, 10**6)
        if random.random() < 0.3:
            line += random.choice([" ", "  ", "\t", " \t "])
    out.append(line)
    previous = line
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
    f.write("\n".join(out) + "\n")
PY
# 2 M short lines, about 47 MB: the per-line arrays of a sort weigh most beside the text.
python3 - "$WORK/short.txt" <<'PY'
import random, sys
random.seed(20261218)
words = ["alpha", "Beta", "GAMMA", "delta", "été", "Noël", "café", "zeta", "theta", "iota"]
out = []
previous = "start"
for i in range(2_000_000):
    if random.random() < 0.2:
        line = previous.swapcase() if random.random() < 0.5 else previous
    else:
        n = random.randint(2, 3)
        line = " ".join(random.choice(words) for _ in range(n)) + " %d" % random.randint(0, 10**6)
    out.append(line)
    previous = line
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
    f.write("\n".join(out) + "\n")
PY
# One line of 50 MB and one of 25 MB, full of tabs and blank runs: linear work shows as a
# ratio of 2 between them.
python3 - "$WORK" <<'PY'
import sys
unit = "ab\t\tc   d \t e\t" # 16 characters
for mb, name in ((50, "line50.txt"), (25, "line25.txt")):
    with open(f"{sys.argv[1]}/{name}", "w", newline="\n") as f:
        f.write(unit * (mb * 1024 * 1024 // len(unit)) + "\n")
PY

# measure <label> <input> <command...>: the command reads "$IN" and writes "$OUT"; a fresh copy
# of the input is made before each run (not timed). Prints "seconds peak-MiB".
measure() {
    local input=$1
    shift
    local best="" peak=0
    for _ in $(seq "$RUNS"); do
        cp "$input" "$WORK/in.txt"
        sync -f "$WORK/in.txt" 2>/dev/null || true
        IN="$WORK/in.txt" OUT="$WORK/out.txt" /usr/bin/time -f "%e %M" -o "$WORK/time" \
            bash -c "$*" >/dev/null
        read -r secs kib <"$WORK/time"
        if [[ -z $best ]] || awk "BEGIN{exit !($secs < $best)}"; then
            best=$secs
            peak=$kib
        fi
    done
    echo "$best $((peak / 1024))"
}

korvexc_cmd() {
    printf '%s\n' "$1" >"$WORK/cmd.txt"
    printf '%s\n' "$WORK/in.txt" >"$WORK/list.txt"
    echo "\"$KORVEXC\" @$WORK/cmd.txt @$WORK/list.txt"
}

SIZE_MB=$(($(stat -c %s "$WORK/lines.txt") / 1024 / 1024))
echo "Korvexc beside the standard tools: 2 M lines, $SIZE_MB MiB (best of $RUNS runs)"
printf '%-22s %9s %9s   %-38s %9s %9s %7s\n' command "k. s" "k. MiB" tool "tool s" \
    "tool MiB" ratio
row() {
    local label=$1 input=$2 command=$3 tool_label=$4 tool=$5
    [[ -z ${KORVEXC_BENCH_ONLY:-} ]] || grep -Eq -- "$KORVEXC_BENCH_ONLY" <<<"$label" || return 0
    read -r ks km <<<"$(measure "$input" "$(korvexc_cmd "$command")")"
    read -r ts tm <<<"$(measure "$input" "$tool")"
    printf '%-22s %9s %9s   %-38s %9s %9s %7s\n' "$label" "$ks" "$km" "$tool_label" "$ts" "$tm" \
        "$(awk "BEGIN{printf \"%.2f\", $ks / ($ts > 0 ? $ts : 0.01)}")"
}

L=$WORK/lines.txt
row "SORT=ASC" "$L" "SORT=ASC" "LC_ALL=C sort --parallel=1" \
    'LC_ALL=C sort --parallel=1 "$IN" > "$OUT"'
row "SORT=ASC" "$L" "SORT=ASC" "LC_ALL=C sort" 'LC_ALL=C sort "$IN" > "$OUT"'
row "SORT=DESC" "$L" "SORT=DESC" "LC_ALL=C sort -r" 'LC_ALL=C sort -r "$IN" > "$OUT"'
S=$WORK/short.txt
SHORT_MB=$(($(stat -c %s "$S") / 1024 / 1024))
row "SORT=ASC ${SHORT_MB} MiB short" "$S" "SORT=ASC" "LC_ALL=C sort --parallel=1" \
    'LC_ALL=C sort --parallel=1 "$IN" > "$OUT"'
row "SORT=DESC ${SHORT_MB} MiB short" "$S" "SORT=DESC" "LC_ALL=C sort -r" \
    'LC_ALL=C sort -r "$IN" > "$OUT"'
row "SUPPRDOUBLON" "$L" "SUPPRDOUBLON" "uniq -i" 'uniq -i "$IN" > "$OUT"'
row "CASSE=MAJUSCULE" "$L" "CASSE=MAJUSCULE" "perl -CSD -pe '\$_=uc'" \
    'perl -CSD -pe '"'"'$_=uc'"'"' "$IN" > "$OUT"'
row "TRIM=RIGHT" "$L" "TRIM=RIGHT" "sed -E 's/[ \\t]+\$//'" \
    'sed -E '"'"'s/[ \t]+$//'"'"' "$IN" > "$OUT"'
row "; comment only" "$L" "; rien" "cp" 'cp "$IN" "$OUT"'
for size in 25 50; do
    row "TAB2SPACES ${size} MiB line" "$WORK/line$size.txt" "CONVERT=TAB2SPACES" \
        "sed 's/\\t/ x8/g'" 'sed "s/\t/        /g" "$IN" > "$OUT"'
    row "DELDUPSP ${size} MiB line" "$WORK/line$size.txt" "DELDUPSP" "sed -E (four rules)" \
        'sed -E "s/ +/ /g; s/\t\t/ /g; s/\t / /g; s/ \t/ /g" "$IN" > "$OUT"'
done
