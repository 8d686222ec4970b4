#!/usr/bin/env bash
# Start to first frame in a window: how long the game takes from being started to having shown its
# first frame (and closed again, so each figure is an upper bound), pinned to two cores. Needs the
# release build and xvfb-run.
#
#   bench/game/start.sh [SCENE] [RUNS] [PROGRAM...]
#
# SCENE is a build number or a scene file (default the test house). With more than one PROGRAM (other
# builds of the game, e.g. an older one kept aside) their starts take turns in the same run, so the
# figures compare side by side; the default is the release build. Each program reads the game's data
# from beside it (PREFIX/share/duskhouse for PREFIX/bin/duskhouse), so an older build keeps its
# own shaders. MESA_SHADER_CACHE_DISABLE=true times a first start, before the driver has kept any
# compiled shaders.
#
# QUALITY=N starts as a player whose graphics test stored level N (0 Fastest .. 5 Fantastic) does;
# without it the store is fresh, so a chapter starts the graphics test. FRAMES=K stops after frame K
# instead of the first (a chapter fades in from black: its first frame shows nothing of the scene).
set -euo pipefail
cd "$(dirname "$0")/../.."
scene=${1:-scenes/test/house.yaml}
runs=${2:-9}
frames=${FRAMES:-1}
quality=${QUALITY:-}
shift $(( $# < 2 ? $# : 2 ))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$PWD/build/release/bin/duskhouse")
for p in "${programs[@]}"; do
    [ -x "$p" ] || { echo "start.sh: $p is missing (build the release preset first)" >&2; exit 2; }
done
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$quality" ]; then
    printf 'set pref int skevan_QualityTested 1\nset pref int skevan_quality %s\n' "$quality" >"$work/set.txt"
    for i in "${!programs[@]}"; do
        "${programs[$i]}" --headless --scene 0 --prefs "$work/prefs$i.txt" --script "$work/set.txt" \
            >/dev/null 2>&1
    done
fi
{
    echo '#!/usr/bin/env bash'
    echo "cd '$PWD'"
    # One start of each that is not counted, then the counted ones. The first takes a picture, which
    # waits for the light bake, so the counted starts read the baked light from the cache as every
    # start after a player's first does (and the files are in the page cache). Each build keeps its
    # cache of its own, as builds may store it differently.
    for i in "${!programs[@]}"; do
        echo "export DUSKHOUSE_CACHE$i='$work/cache$i'"
        echo "DUSKHOUSE_CACHE=\$DUSKHOUSE_CACHE$i '${programs[$i]}' --scene '$scene' --screenshot '$work/first$i.png' --prefs '$work/prefs$i.txt' >/dev/null 2>&1"
    done
    echo "for r in \$(seq $runs); do"
    for i in "${!programs[@]}"; do
        echo "  t0=\$(date +%s%N)"
        echo "  DUSKHOUSE_CACHE=\$DUSKHOUSE_CACHE$i '${programs[$i]}' --scene '$scene' --frames $frames --prefs '$work/prefs$i.txt' >/dev/null 2>&1"
        echo "  t1=\$(date +%s%N)"
        echo "  echo $i \$(( (t1 - t0) / 1000000 ))"
    done
    echo "done"
} > "$work/run.sh"
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 "$work/run.sh" > "$work/times"
echo "start to frame $frames and exit, ms, $runs runs on two cores, $scene${quality:+, quality $quality}:"
for i in "${!programs[@]}"; do
    times=$(awk -v i="$i" '$1 == i { print $2 }' "$work/times" | sort -n)
    echo "  ${programs[$i]}"
    echo "    $(echo $times)"
    echo "    min $(echo "$times" | head -1)  median $(echo "$times" | sed -n "$(( (runs + 1) / 2 ))p")"
done
