#!/usr/bin/env bash
# The real program with the test camera in a real X display (run under xvfb-run): Start
# camera shows the moving pattern, a double click toggles full screen, the close button
# leaves it, pulling the camera's cable stops the preview with message 31049, and Start
# camera works again once it is back. Screenshots land in the test's work folder.
set -u
PROGRAM_DIR=${1:?program folder}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (xvfb-run)"; exit 1; }
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
export CAMLYN_SPLASH_MS=0 CAMLYN_DISMISS_MESSAGES_MS=1500
export CAMLYN_INSTANCE_NAME="camlyn-camera-e2e-$$" CAMLYN_SETTINGS_FILE="$work/Camlyn.tes"
export CAMLYN_TEST_CAMERA_UNPLUG="$work/unplugged"
passed=0 failed=0
check() { if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAILED: $1"; fi; }

"$PROGRAM_DIR/Camlyn" --test-camera >"$work/out" 2>&1 &
app=$!
win=""
for _ in $(seq 50); do
    # The splash carries the same title; the main window is the wide one.
    win=""
    for w in $(xdotool search --name '^Solvex Camlyn$' 2>/dev/null); do
        width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
        [ "${width:-0}" -ge 600 ] && win=$w && break
    done
    [ -n "$win" ] && break
    sleep 0.2
done
[ -n "$win" ]; check "main window appears" $?
sleep 1
# The splash carries the same title and may have been the one found: look again once it is gone.
win=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y, WIDTH, HEIGHT
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click --repeat "${3:-1}" --delay 80 1; }
# The picture area of the default skin, and the Start camera button.
area="320x200+$((X + 200))+$((Y + 150))"
shot() { import -window root -crop "$area" +repage "$work/$1.png"; }
differs() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" != 0 ]; }
# Waits up to 15 s for the picture area to change between two shots 0.4 s apart.
moving() {
    for _ in $(seq 30); do
        shot "$1-a"; sleep 0.4; shot "$1-b"
        differs "$1-a" "$1-b" && return 0
        sleep 0.1
    done
    return 1
}
# Waits up to 15 s for a line in the program's output.
said() { for _ in $(seq 75); do grep -q "$1" "$work/out" && return 0; sleep 0.2; done; return 1; }

shot idle
click 35 127
moving start; differs idle start-b; check "Start camera shows a picture" $?
moving live; check "the live picture moves" $?
import -window root "$work/screen-live.png"

read -r screenW screenH < <(xdotool getdisplaygeometry)
click 400 300 2
sleep 2
fullscreen=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | while read -r w; do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" 2>/dev/null
    [ "${WIDTH:-0}" -ge "$screenW" ] && [ "${HEIGHT:-0}" -ge "$screenH" ] && echo "$w"; done | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$win")"
[ -n "$fullscreen" ]; check "double click enters full screen" $?
import -window root "$work/screen-full.png"
xdotool mousemove $((screenW - 12)) 10; sleep 0.3; xdotool click 1
sleep 1.5
gone=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | grep -c "^${fullscreen:-none}$")
[ "$gone" = 0 ]; check "the close button leaves full screen" $?
moving back; check "the preview runs on after full screen" $?

touch "$CAMLYN_TEST_CAMERA_UNPLUG"
said "Camlyn message 31049"; check "pulling the cable shows message 31049" $?
# The message box answers itself; then the picture area stands still (waits up to 15 s, as a
# sanitizer build is slow to close the box).
still() {
    for _ in $(seq 20); do
        shot "$1-a"; sleep 0.5; shot "$1-b"
        differs "$1-a" "$1-b" || return 0
        sleep 0.25
    done
    return 1
}
sleep 2
still lost; check "the preview stopped" $?
grep -qi "^Device Changed=TRUE" "$work/Camlyn.tes"; check "Device Changed is TRUE" $?
rm -f "$CAMLYN_TEST_CAMERA_UNPLUG"
sleep 1
click 35 127
moving again; check "Start camera works again" $?

kill -TERM $app; wait $app; rc=$?
[ $rc -eq 0 ]; check "closes cleanly with the camera running (rc=$rc)" $?

# The session ends while the lost-camera message is still open: a clean close, no crash.
export CAMLYN_DISMISS_MESSAGES_MS=10000
: >"$work/out"
"$PROGRAM_DIR/Camlyn" --test-camera >"$work/out" 2>&1 &
app=$!
for _ in $(seq 50); do
    win=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.2
done
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
click 35 127
moving third
touch "$CAMLYN_TEST_CAMERA_UNPLUG"
said "Camlyn message 31049"
sleep 0.5
kill -TERM $app; wait $app; rc=$?
rm -f "$CAMLYN_TEST_CAMERA_UNPLUG"
[ $rc -eq 0 ]; check "closes cleanly while the lost-camera message is open (rc=$rc)" $?
if [ -n "${CAMLYN_SCREENSHOTS:-}" ]; then mkdir -p "$CAMLYN_SCREENSHOTS"; cp "$work"/screen-*.png "$CAMLYN_SCREENSHOTS"/; fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
