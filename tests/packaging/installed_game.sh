#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays the installed game headless from another
# folder: the game must find its data through its own prefix, wherever that prefix is moved.
#   installed_game.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

entry=$prefix/share/applications/duskhouse.desktop
[ -f "$entry" ] || fail "no desktop entry"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$prefix/bin/$exec_name" ] || fail "the entry starts '$exec_name', which is not in bin/"
for size in 16 22 24 32 48 64 128 256 512; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no ${size}px icon '$icon'"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"
[ -s "$prefix/share/man/man6/duskhouse.6.gz" ] || fail "no manual page"
for f in scenes/build.yaml scenes/test/house.yaml data/shaders; do
  [ -e "$prefix/share/duskhouse/$f" ] || fail "no share/duskhouse/$f"
done
# Real copies: a link back into the source tree would not survive packaging.
[ -z "$(find "$prefix/share/duskhouse" -type l)" ] || fail "the installed data holds links"

elsewhere=$scratch/elsewhere
mkdir "$elsewhere"
cd "$elsewhere"
unset DUSKHOUSE_DATA
export DUSKHOUSE_PREFS=$scratch/prefs.txt
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

[ "$("$prefix/bin/duskhouse" --version)" = "duskhouse $version" ] || fail "--version does not say $version"

# The test house, named as the README names it, from a folder that has no scenes/.
cat > walk.txt <<'SCRIPT'
frames 5
expect field Durys.001 Door.doorState == false
place 0 0.9 2.8 0 0
frames 2
expect text TextButtonE == Open
click ButtonE
until field Durys.001 Door.doorState == true max 240
SCRIPT
"$prefix/bin/duskhouse" --headless --scene scenes/test/house.yaml --script walk.txt \
  || fail "the installed game did not play the test house"

# Moved elsewhere, the installation still finds its own data.
mv "$prefix" "$scratch/moved"
prefix=$scratch/moved
"$prefix/bin/duskhouse" --headless --frames 30 || fail "a moved installation did not start"

# Without its data it says so and exits 2; --data and DUSKHOUSE_DATA point elsewhere.
cp -r "$prefix/share/duskhouse" "$scratch/other-data"
rm "$prefix/share/duskhouse/scenes/build.yaml"
set +e
message=$("$prefix/bin/duskhouse" --headless --frames 1 2>&1)
code=$?
set -e
[ $code -eq 2 ] || fail "missing data gave exit code $code, not 2"
case $message in *"cannot find the game's data"*) ;; *) fail "missing data was not reported: $message" ;; esac
"$prefix/bin/duskhouse" --headless --frames 5 --data "$scratch/other-data" || fail "--data was not used"
DUSKHOUSE_DATA=$scratch/other-data "$prefix/bin/duskhouse" --headless --frames 5 || fail "DUSKHOUSE_DATA was not used"
echo "installed game: ok"
