#!/usr/bin/env bash
# ffmpeg's xfade on two 1920 x 1080 pictures, for comparison with bench_playback: a
# four-second transition at 25 fps (100 frames) per effect, timed wall-clock, printed as
# frames per second. Needs ffmpeg; prints nothing else.
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ffmpeg -v error -f lavfi -i "testsrc2=s=1920x1080:d=1" -frames:v 1 "$dir/a.png"
ffmpeg -v error -f lavfi -i "mandelbrot=s=1920x1080" -frames:v 1 "$dir/b.png"
for t in fade wipeleft slideleft circleopen dissolve radial zoomin; do
    start=$(date +%s.%N)
    ffmpeg -v error -threads 1 -filter_threads 1 -loop 1 -t 4 -framerate 25 -i "$dir/a.png" \
        -loop 1 -t 4 -framerate 25 -i "$dir/b.png" \
        -filter_complex "[0][1]xfade=transition=$t:duration=4:offset=0,format=bgra" -f null - 
    end=$(date +%s.%N)
    printf '%-11s %6.1f fps\n' "$t" "$(echo "100 / ($end - $start)" | bc -l)"
done
