#!/usr/bin/env bash
# Start-up paths of the real program: missing resource library, edited skin file, a second
# copy raising the first, and a clean close that writes the counters. Runs under the offscreen
# platform; the message boxes answer themselves after a moment.
set -u
PROGRAM_DIR=${1:?program folder}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen CAMLYN_SPLASH_MS=0 CAMLYN_DISMISS_MESSAGES_MS=300
export CAMLYN_INSTANCE_NAME="camlyn-e2e-$$" CAMLYN_SETTINGS_FILE="$work/Camlyn.tes"
# The single-instance socket lives in the user's runtime folder; this run gets its own.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
socket="$XDG_RUNTIME_DIR/$CAMLYN_INSTANCE_NAME"
passed=0 failed=0
check() { # name, condition-result
    if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAILED: $1"; fi
}
copy_program() { rm -rf "$work/prog"; cp -r "$PROGRAM_DIR" "$work/prog"; }

# 1. Missing resource library: the fixed message, then the start ends.
copy_program
rm "$work/prog/libCamlyn_Res.so"
timeout 30 "$work/prog/Camlyn" >"$work/out1" 2>&1; rc=$?
grep -q "An application file cannot be loaded. Please reinstall the application." "$work/out1"
check "missing resource library shows the fixed message" $?
[ $rc -eq 1 ]; check "missing resource library ends the start (rc=$rc)" $?

# 2. One byte of the skin description changed: message 31091, then the start ends.
copy_program
skin="$work/prog/Help/Camlyn.jpg"
printf 'X' | dd of="$skin" bs=1 seek=40 conv=notrunc status=none
timeout 30 "$work/prog/Camlyn" >"$work/out2" 2>&1; rc=$?
grep -q "Camlyn message 31091" "$work/out2"; check "edited skin shows message 31091" $?
[ $rc -eq 1 ]; check "edited skin ends the start (rc=$rc)" $?

# 2b. The skin description missing altogether: the same message, not a silent end.
copy_program
rm "$work/prog/Help/Camlyn.jpg"
timeout 30 "$work/prog/Camlyn" >"$work/out2b" 2>&1; rc=$?
grep -q "Camlyn message 31091" "$work/out2b"; check "missing skin shows message 31091" $?
[ $rc -eq 1 ]; check "missing skin ends the start (rc=$rc)" $?

# 2c. A skin bitmap missing: the same message, not a silent end.
copy_program
rm "$work/prog/Help/Camlyn_1.BMP"
timeout 30 "$work/prog/Camlyn" >"$work/out2c" 2>&1; rc=$?
grep -q "Camlyn message 31091" "$work/out2c"; check "missing skin bitmap shows message 31091" $?
[ $rc -eq 1 ]; check "missing skin bitmap ends the start (rc=$rc)" $?

# 3. A normal start, a second copy, then a clean close by the session's terminate signal.
copy_program
"$work/prog/Camlyn" >"$work/out3" 2>&1 &
first=$!
for _ in $(seq 50); do
    [ -S "$socket" ] && break
    sleep 0.2
done
sleep 1
timeout 30 "$work/prog/Camlyn" >"$work/out4" 2>&1; rc=$?
[ $rc -eq 1 ]; check "second copy ends (rc=$rc)" $?
sleep 0.5
grep -q "another copy asked for this window" "$work/out3"; check "first copy is asked to come forward" $?
kill -0 $first 2>/dev/null; check "first copy keeps running" $?
kill -TERM $first
wait $first; rc=$?
[ $rc -eq 0 ]; check "close ends cleanly (rc=$rc)" $?
grep -q "^Image ID=" "$work/Camlyn.tes" && grep -q "^Year=" "$work/Camlyn.tes"
check "close writes the counters and the date" $?

# 4. A socket left behind by a crashed copy does not block the next start.
"$work/prog/Camlyn" >"$work/out5" 2>&1 &
crashed=$!
sleep 3
kill -KILL $crashed; wait $crashed 2>/dev/null
"$work/prog/Camlyn" >"$work/out6" 2>&1 &
next=$!
sleep 3
kill -0 $next 2>/dev/null; check "start after a crashed copy" $?
kill -TERM $next; wait $next

# 5. Something at the socket's path (a directory, say, that another user left in a shared
# folder) cannot be removed: the program starts anyway and says so on standard error.
mkdir "$socket"
"$work/prog/Camlyn" >"$work/out7" 2>&1 &
blocked=$!
sleep 3
kill -0 $blocked 2>/dev/null; check "start with the socket path taken" $?
grep -q "cannot listen" "$work/out7"; check "a blocked socket is reported on standard error" $?
kill -TERM $blocked; wait $blocked
rmdir "$socket"

# 6. The socket of the old place in the shared /tmp never blocks the start either.
mkdir -p "/tmp/$CAMLYN_INSTANCE_NAME"
"$work/prog/Camlyn" >"$work/out8" 2>&1 &
shared=$!
sleep 3
kill -0 $shared 2>/dev/null; check "a directory in /tmp at the socket's name does not stop the start" $?
[ -S "$socket" ]; check "the socket is in the runtime folder" $?
kill -TERM $shared; wait $shared
rmdir "/tmp/$CAMLYN_INSTANCE_NAME"

# 7. Without a runtime folder the socket goes to a private per-user folder of the temporary
# folder, made with mode 0700.
mkdir "$work/tmp"
TMPDIR="$work/tmp" XDG_RUNTIME_DIR= "$work/prog/Camlyn" >"$work/out9" 2>&1 &
private=$!
sleep 3
kill -0 $private 2>/dev/null; check "start without a runtime folder" $?
folder="$work/tmp/camlyn-$(id -u)"
[ -S "$folder/$CAMLYN_INSTANCE_NAME" ]; check "the socket is in the per-user folder" $?
[ "$(stat -c %a "$folder")" = 700 ]; check "the per-user folder is private (mode $(stat -c %a "$folder"))" $?
kill -TERM $private; wait $private

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
