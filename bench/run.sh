#!/usr/bin/env bash
# Measures the canvas's painting: first the cost of paints into an image, then
# the whole program for 10 s under a virtual X server with a compositor, with
# repaints of only what changed against forced whole-canvas repaints.
#   bash bench/run.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
source "$ROOT/scripts/packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" "${BENCHMARK_PACKAGES[@]}"
cmake -S "$ROOT" -B "$BUILD" -DVELLIMARK_TESTS=ON -DVELLIMARK_BENCHMARK=ON >/dev/null
cmake --build "$BUILD" -j2 --target paint_bench inklatency vellimark xclose >/dev/null

echo "== Paints into an image (offscreen) =="
"$BUILD/bench/paint_bench" --benchmark_min_time=0.3 2>/dev/null

echo
echo "== The program under Xvfb with a compositor, 10 s each (the burst: as long as its motions take) =="
echo "CPU in % of one core; ratio = repainting what changed / repainting everything"
export E2E_TOOLS=$BUILD/tests/e2e
percent() { awk "BEGIN { printf \"%.1f\", 100 * $1 / $2 }"; }
ratio() { awk "BEGIN { if ($2 > 0) printf \"%.3f\", $1 / $2; else printf \"-\" }"; }
for size in 1920x1080 3840x2160; do
    for scenario in idle laser fading burst; do
        if ! inc=$(bash "$ROOT/bench/measure.sh" "$BUILD/src/vellimark" "${size%x*}" \
            "${size#*x}" $scenario incremental) ||
            ! all=$(bash "$ROOT/bench/measure.sh" "$BUILD/src/vellimark" "${size%x*}" \
                "${size#*x}" $scenario whole); then
            echo "$size $scenario: measurement failed"
            continue
        fi
        read -r t_inc app_inc x_inc paints_inc <<<"$inc"
        read -r t_all app_all x_all paints_all <<<"$all"
        printf '%-9s %-6s program %5s%% vs %5s%% (ratio %s), X server %5s%% vs %5s%% (ratio %s), paints/s %s vs %s\n' \
            "$size" "$scenario" "$(percent "$app_inc" "$t_inc")" "$(percent "$app_all" "$t_all")" \
            "$(ratio "$app_inc" "$app_all")" "$(percent "$x_inc" "$t_inc")" \
            "$(percent "$x_all" "$t_all")" "$(ratio "$x_inc" "$x_all")" \
            "$(awk "BEGIN { printf \"%.1f\", $paints_inc / $t_inc }")" \
            "$(awk "BEGIN { printf \"%.1f\", $paints_all / $t_all }")"
    done
done

echo
echo "== Ink latency and idle wake-ups, this program beside gromit-mpx, in the same run =="
echo "ms from a pointer motion to its ink on screen (median / 90th percentile / worst of"
echo "60 motions at random phases of 16 ms; fading off); wake-ups a second when idle"
export INKLATENCY=$BUILD/bench/inklatency
program_name() { [ "$1" = peer ] && echo gromit-mpx || echo vellimark; }
for size in 1920x1080 3840x2160; do
    for scenario in ink ink_crowded; do
        for mode in incremental peer; do
            if ! result=$(bash "$ROOT/bench/measure.sh" "$BUILD/src/vellimark" "${size%x*}" \
                "${size#*x}" $scenario $mode); then
                echo "$size $scenario $(program_name $mode): measurement failed"
                continue
            fi
            read -r median p90 worst count lost <<<"$result"
            printf '%-9s %-11s %-10s %6s / %6s / %6s ms (%s motions, %s not seen)\n' "$size" \
                "$scenario" "$(program_name $mode)" "$median" "$p90" "$worst" "$count" "$lost"
        done
    done
done
for scenario in wakeups_holding wakeups_still; do
    for mode in incremental peer; do
        if ! result=$(bash "$ROOT/bench/measure.sh" "$BUILD/src/vellimark" 1920 1080 $scenario \
            $mode); then
            echo "$scenario $(program_name $mode): measurement failed"
            continue
        fi
        read -r rate app_cpu x_cpu <<<"$result"
        printf '1920x1080 %-15s %-10s %6s wake-ups/s, CPU program %s %%, X server %s %%\n' \
            "$scenario" "$(program_name $mode)" "$rate" "$app_cpu" "$x_cpu"
    done
done
