#!/usr/bin/env bash
# Builds the .deb from this build tree and reads it back: the files a player needs, runtime (not
# development) dependencies with the fonts, and a version the packaged game reports itself.
#   debian_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/*.deb)

dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/files"
for f in ./usr/bin/duskhouse ./usr/share/duskhouse/scenes/build.yaml ./usr/share/duskhouse/scenes/test/house.yaml \
  ./usr/share/duskhouse/data/shaders/ ./usr/share/applications/duskhouse.desktop \
  ./usr/share/icons/hicolor/48x48/apps/duskhouse.png ./usr/share/icons/hicolor/256x256/apps/duskhouse.png \
  ./usr/share/icons/hicolor/scalable/apps/duskhouse.svg ./usr/share/man/man6/duskhouse.6.gz; do
  grep -qxF "$f" "$scratch/files" || fail "the package lacks $f"
done

[ "$(dpkg-deb -f "$deb" Package)" = duskhouse ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libepoxy0 libopenal1 libyaml-cpp0.7 libfreetype6 libharfbuzz0b libpng16-16 \
  fonts-noto-core fonts-noto-cjk libgl1; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
if grep -qE -- '-dev( |,|$)' <<<"$depends"; then fail "Depends names a development package: $depends"; fi

# The packaged game, unpacked anywhere, finds its packaged data and names the package's version.
dpkg-deb -x "$deb" "$scratch/root"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
[ "$("$scratch/root/usr/bin/duskhouse" --version)" = "duskhouse $version" ] || fail "packaged --version"
(cd "$scratch" && DUSKHOUSE_PREFS="$scratch/prefs.txt" "$scratch/root/usr/bin/duskhouse" --headless --frames 10) \
  || fail "the packaged game did not start"
echo "debian package: ok ($(wc -l <"$scratch/files") entries)"
