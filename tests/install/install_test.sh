#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, the installed files checked by the desktop's own
# validators, then the installed launcher started from elsewhere in a real X display (run
# under xvfb-run): the window appears without a message, the settings land in
# $XDG_CONFIG_HOME/Camlyn/ and the installed folder stays as installed.
set -u
BUILD_DIR=${1:?build folder}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (xvfb-run)"; exit 1; }
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
passed=0 failed=0
check() { if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAILED: $1"; fi; }

prefix="$work/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install succeeds" $?
prog="$prefix/lib/camlyn"
missing=""
for f in bin/camlyn lib/camlyn/Camlyn lib/camlyn/libCamlyn_Res.so lib/camlyn/libgsttessio.so \
         lib/camlyn/Help/Camlyn.jpg lib/camlyn/help.html lib/camlyn/camlyn-picture \
         share/applications/io.github.camlyn.Camlyn.desktop \
         share/metainfo/io.github.camlyn.Camlyn.metainfo.xml \
         share/mime/packages/io.github.camlyn.Camlyn.xml \
         share/icons/hicolor/scalable/apps/io.github.camlyn.Camlyn.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-camlyn-project.svg; do
    [ -e "$prefix/$f" ] || missing="$missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
    for icon in apps/io.github.camlyn.Camlyn mimetypes/application-x-camlyn-project; do
        f="share/icons/hicolor/${size}x${size}/$icon.png"
        [ "$(identify -format '%wx%h' "$prefix/$f" 2>/dev/null)" = "${size}x${size}" ] || missing="$missing $f"
    done
done
[ -z "$missing" ]; check "the program folder, launcher, desktop entry and icons are installed${missing:+ (missing:$missing)}" $?
[ -L "$prefix/bin/camlyn" ] && [ "$(readlink -f "$prefix/bin/camlyn")" = "$(readlink -f "$prog/Camlyn")" ]
check "the launcher leads to the installed program" $?
[ -z "$(find "$prog" -name 'Camlyn.tes*')" ]; check "no settings file is installed" $?

desktop-file-validate "$prefix/share/applications/io.github.camlyn.Camlyn.desktop" >"$work/validate.log" 2>&1 &&
    ! grep -Eq ': (error|warning):' "$work/validate.log"
check "desktop-file-validate accepts the desktop entry" $?
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.camlyn.Camlyn.metainfo.xml" >"$work/as.log" 2>&1
check "appstreamcli accepts the metainfo" $?
xmllint --noout "$prefix/share/mime/packages/io.github.camlyn.Camlyn.xml"
check "the file-type description parses" $?
# The desktop's own database recognises a saved project by its name and by its contents.
mkdir -p "$work/mime" && cp -r "$prefix/share/mime/packages" "$work/mime/"
update-mime-database "$work/mime" >/dev/null 2>&1
grep -q "application/x-camlyn-project:\*\.rpj" "$work/mime/globs2" &&
    grep -q "application/x-camlyn-project" "$work/mime/magic"
check "update-mime-database knows the project file" $?

# What is installed, to compare after the run.
snapshot() { (cd "$prog" && find . -printf '%p %s %T@ %m\n' | sort); }
chmod -R a-w "$prog"   # as an install by root leaves it to users
snapshot >"$work/before"

export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"
unset CAMLYN_PROGRAM_DIR CAMLYN_SETTINGS_FILE
export CAMLYN_SPLASH_MS=0 CAMLYN_DISMISS_MESSAGES_MS=1500 CAMLYN_INSTANCE_NAME="camlyn-install-e2e-$$"
(cd / && exec "$prefix/bin/camlyn") >"$work/out" 2>&1 &
app=$!
win=""
for _ in $(seq 100); do
    win=$(xdotool search --name '^Solvex Camlyn$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.2
done
[ -n "$win" ]; check "the installed program's window appears" $?
sleep 2   # a sanitizer build is slower to finish its start
[ -n "${CAMLYN_SCREENSHOTS:-}" ] && mkdir -p "$CAMLYN_SCREENSHOTS" && import -window root "$CAMLYN_SCREENSHOTS/installed.png"
! grep -q "Camlyn message" "$work/out"; check "the start shows no message" $?
kill -TERM $app; wait $app; rc=$?
[ $rc -eq 0 ]; check "closes cleanly (rc=$rc)" $?
[ -f "$XDG_CONFIG_HOME/Camlyn/Camlyn.tes" ] && grep -q "^Image ID=" "$XDG_CONFIG_HOME/Camlyn/Camlyn.tes"
check "the settings land in \$XDG_CONFIG_HOME/Camlyn/" $?
snapshot >"$work/after"
diff "$work/before" "$work/after"; check "the installed folder is unchanged" $?

# Opened from outside: `camlyn saved.rpj` opens the project (its first picture shows), and a
# second `camlyn b.jpg` hands the picture to the first copy (it shows) and ends.
convert -size 320x240 xc:'#d02020' "$work/red.jpg"
convert -size 320x240 xc:'#2040d0' "$work/blue.jpg"
python3 - "$work/saved.rpj" "$work/red.jpg" <<'PY'
import struct, sys
out, pictures = sys.argv[1], sys.argv[2:]
data = b"ZorvoCamlynProject V1.0".ljust(32, b"\0") + struct.pack("<i", len(pictures))
for p in pictures:
    data += p.encode().ljust(260, b"\0") + struct.pack("<i", 0)
open(out, "wb").write(data)
PY
# The colour in the middle of the picture area, as "r g b".
# The window is looked up each time: the one found first at start-up may be replaced.
area_colour() {
    local w X= Y=
    w=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | head -n 1)
    [ -n "$w" ] && eval "$(xdotool getwindowgeometry --shell "$w")"
    [ -n "$X" ] || return 0
    import -window root -crop "1x1+$((X + 540))+$((Y + 300))" -depth 8 txt:- 2>/dev/null | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n 1
}
# Waits up to 15 s for the picture area to be mostly red (r) or blue (b).
shows() {
    for _ in $(seq 75); do
        read -r r g b < <(area_colour)
        case $1 in
            r) [ "${r:-0}" -gt 150 ] && [ "${b:-255}" -lt 100 ] && return 0 ;;
            b) [ "${b:-0}" -gt 150 ] && [ "${r:-255}" -lt 100 ] && return 0 ;;
        esac
        sleep 0.2
    done
    return 1
}
(cd "$work" && exec "$prefix/bin/camlyn" saved.rpj) >"$work/out2" 2>&1 &
app=$!
win=""
for _ in $(seq 100); do
    win=$(xdotool search --name '^Solvex Camlyn$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.2
done
shows r; check "camlyn saved.rpj opens the project" $?
(cd "$work" && timeout 30 "$prefix/bin/camlyn" blue.jpg) >"$work/out3" 2>&1; rc=$?
[ $rc -eq 1 ]; check "a second camlyn FILE ends (rc=$rc)" $?
shows b; check "the second copy's picture is added to the first" $?
[ -n "${CAMLYN_SCREENSHOTS:-}" ] && import -window root "$CAMLYN_SCREENSHOTS/installed-opened.png"
kill -0 $app 2>/dev/null; check "the first copy keeps running" $?
# The added picture changed the project, so a close would ask to save it: end it here.
kill -KILL $app; wait $app 2>/dev/null
! grep -q "Camlyn message" "$work/out2"; check "opening the files shows no message" $?

chmod -R u+w "$prog"
grep "Camlyn message" "$work/out" "$work/out2"

[ $failed -eq 0 ] || tail -n 60 "$work/out" "$work/out2" "$work/out3"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
