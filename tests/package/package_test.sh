#!/usr/bin/env bash
# The Debian package: built by CPack from a build folder, its contents and dependencies
# checked, then installed with apt-get and removed again, leaving no file behind. Installs
# into the system, so it needs root and runs in CI, not under ctest.
set -u
BUILD_DIR=$(cd "${1:?build folder}" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "needs root (installs the package)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAILED: $1"; fi; }

(cd "$work" && cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB >"$work/cpack.log" 2>&1)
check "cpack -G DEB builds the package" $?
deb=$(ls "$work"/camlyn_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "no package"; exit 1; }
echo "package: $(basename "$deb")"

dpkg-deb --info "$deb" >"$work/info"
depends=$(sed -n 's/^ Depends: //p' "$work/info")
echo "Depends: $depends"
missing=""
# Libraries found by dpkg-shlibdeps, and the GStreamer plugins the program loads at run time.
for dep in libqt6widgets6 libgstreamer1.0-0 libjpeg62-turbo libpng16-16 libexif12 \
           gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
           gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-alsa; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || missing="$missing $dep"
done
[ -z "$missing" ]; check "the dependencies name the libraries and plugins${missing:+ (missing:$missing)}" $?

# "perms owner size date time ./path[ -> target]"; names may hold blanks.
dpkg-deb --contents "$deb" | sed -E 's|^([^ ]+ +){5}\./|/|; s| -> .*$||' >"$work/contents"
missing=""
for f in /usr/bin/camlyn /usr/lib/camlyn/Camlyn /usr/lib/camlyn/libCamlyn_Res.so \
         /usr/lib/camlyn/libgsttessio.so /usr/lib/camlyn/Help/Camlyn.jpg /usr/lib/camlyn/help.html \
         /usr/share/applications/io.github.camlyn.Camlyn.desktop \
         /usr/share/metainfo/io.github.camlyn.Camlyn.metainfo.xml \
         /usr/share/mime/packages/io.github.camlyn.Camlyn.xml \
         /usr/share/icons/hicolor/scalable/apps/io.github.camlyn.Camlyn.svg \
         /usr/share/icons/hicolor/48x48/apps/io.github.camlyn.Camlyn.png; do
    grep -qx "$f" "$work/contents" || missing="$missing $f"
done
[ -z "$missing" ]; check "the package holds the program folder, launcher and desktop files${missing:+ (missing:$missing)}" $?
! grep -q "Camlyn.tes" "$work/contents"; check "the package holds no settings file" $?

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "$deb" >"$work/apt-install.log" 2>&1
check "apt-get install ./camlyn_*.deb" $?
[ "$(readlink -f /usr/bin/camlyn)" = /usr/lib/camlyn/Camlyn ] && [ -x /usr/lib/camlyn/Camlyn ]
check "the installed launcher leads to the program" $?
grep -q "application/x-camlyn-project" /usr/share/mime/globs2 2>/dev/null
check "the desktop's file-type database knows the project file" $?
# Files the package owns (not the folders it shares with others).
grep -v '/$' "$work/contents" >"$work/files"
apt-get remove -y -q camlyn >"$work/apt-remove.log" 2>&1
check "apt-get remove camlyn" $?
left=""
while IFS= read -r f; do { [ -e "$f" ] || [ -L "$f" ]; } && left="$left $f"; done <"$work/files"
[ -d /usr/lib/camlyn ] && left="$left /usr/lib/camlyn/"
[ -z "$left" ]; check "removing leaves no file behind${left:+ (left:$left)}" $?

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
