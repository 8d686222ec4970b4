#!/usr/bin/env bash
# The manual page renders without a roff warning and names every option and exit code --help gives.
#   manual_page.sh DUSKHOUSE MANPAGE.gz
set -euo pipefail
exe=$1 page=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
# Wide lines keep option names whole; the hyphens must come out as plain minus signs.
text=$(zcat "$page" | MANWIDTH=200 groff -man -Tutf8 -rLL=200n 2>/dev/null | sed 's/.\x08//g')
help=$("$exe" --help)

options=$(grep -oE '^  --[a-z][a-z-]*' <<<"$help" | tr -d ' ' | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$text" || fail "the manual page lacks $option"
done
for section in NAME SYNOPSIS OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
  grep -q "^$section" <<<"$text" || fail "no $section section"
done
codes=$(sed -n '/^Exit status:/,/^$/p' <<<"$help" | grep -oE '^  [0-9]+' | tr -d ' ')
[ -n "$codes" ] || fail "--help lists no exit codes"
exits=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text")
for code in $codes; do
  grep -qE "^ +$code " <<<"$exits" || fail "the manual page lacks exit code $code"
done
echo "manual page: ok ($(wc -w <<<"$options") options)"
