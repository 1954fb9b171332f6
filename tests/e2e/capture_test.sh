#!/usr/bin/env bash
# The real program with the test camera in a real X display (run under xvfb-run): Capture
# saves Image-N_<date>.jpg into Documents/Solvex Camlyn, MultiCapture takes three pictures a
# second apart and stops by itself, and a "Photo Path" that is a file gives the failure
# message and the box about pictures kept unsaved, whose Retry saves them all once the way
# is clear. Screenshots land in the test's work folder.
set -u
PROGRAM_DIR=${1:?program folder}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (xvfb-run)"; exit 1; }
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
export CAMLYN_SPLASH_MS=0 CAMLYN_DISMISS_MESSAGES_MS=1500
export CAMLYN_INSTANCE_NAME="camlyn-capture-e2e-$$" CAMLYN_SETTINGS_FILE="$work/Camlyn.tes"
printf '[Device]\nMulti Images Count=3\nMulti Images Duration=0\n' >"$CAMLYN_SETTINGS_FILE"
photos="$HOME/Documents/Solvex Camlyn"
today=$(date -u +%Y-%m-%d)
passed=0 failed=0
check() { if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAILED: $1"; fi; }
count() { find "$1" -maxdepth 1 -name 'Image-*.jpg' 2>/dev/null | wc -l; }
# Waits up to $2 s for $1 pictures in folder $3.
pictures() { for _ in $(seq $(($2 * 5))); do [ "$(count "$3")" -ge "$1" ] && return 0; sleep 0.2; done; return 1; }
said() { for _ in $(seq 75); do grep -q "$1" "$work/out" && return 0; sleep 0.2; done; return 1; }

"$PROGRAM_DIR/Camlyn" --test-camera >"$work/out" 2>&1 &
app=$!
win=""
for _ in $(seq 50); do
    win=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.2
done
[ -n "$win" ]; check "main window appears" $?
sleep 1
win=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y, WIDTH, HEIGHT
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
click 35 127   # Start camera
sleep 3

click 35 177   # Capture
pictures 1 10 "$photos"; check "Capture saves a picture into Documents/Solvex Camlyn" $?
[ -s "$photos/Image-1_$today.jpg" ]; check "the first picture is Image-1_$today.jpg" $?
import -window root "$work/screen-captured.png"

start=$(date +%s.%N)
click 35 221   # MultiCapture
pictures 4 15 "$photos"; check "MultiCapture takes three more pictures" $?
sleep 2.5
[ "$(count "$photos")" = 4 ]; check "the series stops after three" $?
last=$(stat -c %Y "$photos/Image-4_$today.jpg" 2>/dev/null || echo 0)
first=$(stat -c %Y "$photos/Image-2_$today.jpg" 2>/dev/null || echo 0)
[ $((last - first)) -ge 1 ] && [ $((last - first)) -le 4 ]; check "a second apart (${first} .. ${last})" $?
import -window root "$work/screen-series.png"

# The photo folder's place is taken by a file.
blocked="$work/blocked"
echo "not a folder" >"$blocked"
printf '[Device]\nMulti Images Count=2\nMulti Images Duration=0\nPhoto Path=%s\n' "$blocked" >"$CAMLYN_SETTINGS_FILE"
click 35 221
said "Camlyn message 31024"; check "a failed save names the path (31024)" $?
said "Camlyn message 31101"
grep -q "Camlyn message 31101: 2 pictures are kept unsaved" "$work/out"; check "the box tells of 2 pictures kept unsaved" $?
sleep 0.5
import -window root "$work/screen-kept.png"
rm -f "$blocked"
xdotool key Return   # Retry, the default button of the box that has the focus
pictures 2 10 "$blocked"; check "Retry saves both once the way is clear" $?
[ "$(grep -c "Camlyn message 31101" "$work/out")" = 1 ]; check "the box was asked once" $?

# Closing asks about the changed project (dialog 152): Don't Save.
kill -TERM $app
prompt=""
for _ in $(seq 50); do
    prompt=$(xdotool search --onlyvisible --name '^Solvex Camlyn$' 2>/dev/null | grep -v "^$win$" | head -n 1)
    [ -n "$prompt" ] && break
    kill -0 $app 2>/dev/null || break
    sleep 0.2
done
[ -n "$prompt" ]; check "closing offers to save the project with the new pictures" $?
if [ -n "$prompt" ]; then
    import -window root "$work/screen-close.png"
    eval "$(xdotool getwindowgeometry --shell "$prompt")"
    # Save, Don't Save and Cancel sit in one row at the bottom: the middle one.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 20)); sleep 0.3; xdotool click 1
fi
wait $app; rc=$?
[ $rc -eq 0 ]; check "closes cleanly (rc=$rc)" $?
if [ -n "${CAMLYN_SCREENSHOTS:-}" ]; then mkdir -p "$CAMLYN_SCREENSHOTS"; cp "$work"/screen-*.png "$photos/Image-1_$today.jpg" "$CAMLYN_SCREENSHOTS"/; fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
