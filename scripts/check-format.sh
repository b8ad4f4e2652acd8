#!/usr/bin/env bash
# Checks (default) or applies (--fix) the committed .clang-format on every C++ source of the tree.
# Test fixtures are inputs read byte for byte (lexer samples), so they keep their own layout.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=check
[[ "${1:-}" == "--fix" ]] && mode=fix

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' \
        ':!:tests/fixtures/**' | while read -r f; do [[ -f "$f" ]] && echo "$f"; done)
else
    mapfile -t files < <(find . \( -path './build*' -o -path './tests/fixtures' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) \
        -print | sed 's|^\./||')
fi

if [[ $mode == fix ]]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 clang-format -i
    echo "formatted ${#files[@]} files"
    exit 0
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 clang-format --dry-run -Werror \
    2>"$report"; then
    grep 'error: code should be clang-formatted' "$report" | cut -d: -f1 | sort -u | head -50
    echo "unformatted files: run 'make format'"
    exit 1
fi
echo "${#files[@]} files formatted"
