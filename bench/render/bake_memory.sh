#!/usr/bin/env bash
# Peak memory and time of baking each scene's light from scratch, one bake a process, pinned to two
# cores: the figures that show the bake stays bounded however large the level.
#
#   bench/render/bake_memory.sh [SCENE...]   (default: lights house boxes grove terrain forest)
#
# Needs the release build. Extra bench_bake options (e.g. --budget N) go in BAKE_OPTIONS.
set -euo pipefail
cd "$(dirname "$0")/../.."
# A bake that grew past 3 GB would be a fault, not a figure: it fails instead of taking the machine.
ulimit -v 3000000
bin=build/release/bin/bench_bake
[ -x "$bin" ] || { echo "bake_memory.sh: build the release preset first ($bin is missing)" >&2; exit 2; }
[ $# -gt 0 ] || set -- lights house boxes grove terrain forest
printf '%-10s %10s %9s %10s %10s %9s  %s\n' scene peak_MB wall_s vertices triangles coarsened refused
for scene in "$@"; do
    out=$( { /usr/bin/time -f 'PEAK %M %e' taskset -c 0,1 "$bin" --scenes "$scene" --min-time 0.001 \
             --benchmark_format=csv --benchmark_counters_tabular=true ${BAKE_OPTIONS:-} 2>&1; } )
    peak=$(echo "$out" | awk '/^PEAK/ { printf "%.0f", $2 / 1024 }')
    wall=$(echo "$out" | awk '/^PEAK/ { print $3 }')
    header=$(echo "$out" | grep '^name,' | head -1)
    row=$(echo "$out" | grep '^"BM_Bake' | head -1)
    field() { awk -F, -v h="$header" -v want="$1" 'BEGIN { gsub(/"/, "", h); n = split(h, names, ",") }
        { for (i = 1; i <= n; ++i) if (names[i] == want) { v = $i; gsub(/"/, "", v); print v + 0 } }' <<< "$row"; }
    refused=$(echo "$out" | grep -o 'needs more than.*)' | head -1 || true)
    printf '%-10s %10s %9s %10s %10s %9s  %s\n' "$scene" "$peak" "$wall" "$(field vertices)" \
        "$(field triangles)" "$(field coarsened)" "${refused:-no}"
done
