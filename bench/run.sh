#!/usr/bin/env bash
# Measures the canvas's painting: first the cost of paints into an image, then
# the whole program for 10 s under a virtual X server with a compositor, with
# repaints of only what changed against forced whole-canvas repaints, drags at
# a mouse's rates, the latency of ink and of typing, and the idle program
# beside gromit-mpx.
#   bash bench/run.sh [BUILD_DIR [SECTION...]]
# SECTION: paint, program, drag, shaped, latency, stream, idle, picture or
# memory; all when none is given.
# BASELINE=VELLIMARK, another build of the program, is measured beside this
# one in the drag, latency, stream, idle and memory sections (as "baseline").
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
shift || true
SECTIONS=("$@")
[ ${#SECTIONS[@]} -gt 0 ] || SECTIONS=(paint program drag shaped latency stream idle picture memory)
source "$ROOT/scripts/packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" "${BENCHMARK_PACKAGES[@]}"
cmake -S "$ROOT" -B "$BUILD" -DVELLIMARK_TESTS=ON -DVELLIMARK_BENCHMARK=ON >/dev/null
cmake --build "$BUILD" -j2 --target paint_bench picture_bench inklatency vellimark xclose >/dev/null

wanted() { [[ " ${SECTIONS[*]} " == *" $1 "* ]]; }
export E2E_TOOLS=$BUILD/tests/e2e
export INKLATENCY=$BUILD/bench/inklatency
export PICTURE_BENCH=$BUILD/bench/picture_bench
percent() { awk "BEGIN { printf \"%.1f\", 100 * $1 / $2 }"; }
ratio() { awk "BEGIN { if ($2 > 0) printf \"%.3f\", $1 / $2; else printf \"-\" }"; }
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# The programs of the rows that compare: this build, the baseline, the peer;
# ours alone where the peer has nothing to compare.
ours=("this incremental")
[ -n "${BASELINE:-}" ] && ours+=("baseline incremental")
compared=("${ours[@]}" "peer peer")
binary_of() { [ "$1" = baseline ] && echo "$BASELINE" || echo "$BUILD/src/vellimark"; }
label_of() { case $1 in this) echo vellimark ;; peer) echo gromit-mpx ;; *) echo "$1" ;; esac; }

if wanted paint; then
echo
echo "== Paints into an image (offscreen) =="
"$BUILD/bench/paint_bench" --benchmark_min_time=0.3 2>/dev/null
fi

if wanted program; then
echo
echo "== The program under Xvfb with a compositor, 10 s each (the burst: as long as its motions take) =="
echo "CPU in % of one core; ratio = repainting what changed / repainting everything"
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

fi

if wanted drag; then
echo
echo "== A freehand drag at a mouse's rate, 10 s, 1920x1080, beside gromit-mpx =="
echo "CPU in % of one core; paints a second (not counted for gromit-mpx)"
for scenario in drag125 drag500; do
    for entry in "${compared[@]}"; do
        read -r who mode <<<"$entry"
        if ! result=$(bash "$ROOT/bench/measure.sh" "$(binary_of "$who")" 1920 1080 $scenario \
            $mode); then
            echo "$scenario $who: measurement failed"
            continue
        fi
        read -r seconds app x paints <<<"$result"
        printf '%-8s %-10s program %5s%%, X server %5s%%, together %5s%%, paints/s %s\n' \
            "$scenario" "$([ "$who" = this ] && echo vellimark || echo "$who")" \
            "$(percent "$app" "$seconds")" "$(percent "$x" "$seconds")" \
            "$(percent "($app + $x)" "$seconds")" \
            "$([ "$paints" = - ] && echo - || awk "BEGIN { printf \"%.1f\", $paints / $seconds }")"
    done
done
fi

if wanted shaped; then
echo
echo "== Without a compositor (shaped window) beside with one (translucent), 10 s, 1920x1080 =="
echo "CPU in % of one core; a freehand drag at 125 motions a second and a laser drag at 60"
for scenario in drag125 laser; do
    for mode in incremental shaped; do
        if ! result=$(bash "$ROOT/bench/measure.sh" "$BUILD/src/vellimark" 1920 1080 $scenario \
            $mode); then
            echo "$scenario $mode: measurement failed"
            continue
        fi
        read -r seconds app x paints <<<"$result"
        printf '%-8s %-11s program %5s%%, X server %5s%%, together %5s%%, paints/s %s\n' \
            "$scenario" "$([ "$mode" = shaped ] && echo shaped || echo composited)" \
            "$(percent "$app" "$seconds")" "$(percent "$x" "$seconds")" \
            "$(percent "($app + $x)" "$seconds")" "$(awk "BEGIN { printf \"%.1f\", $paints / $seconds }")"
    done
done
fi

if wanted latency; then
echo
echo "== Ink latency, this program beside gromit-mpx, in the same run =="
echo "ms from a pointer motion to its ink on screen (median / 90th percentile / worst of"
echo "60 motions at random phases of 16 ms; fading off)"
# latency_row WHO MODE SIZE SCENARIO LABEL UNIT
latency_row()
{
    local result median p90 worst count lost
    if ! result=$(bash "$ROOT/bench/measure.sh" "$(binary_of "$1")" "${3%x*}" "${3#*x}" $4 $2); then
        echo "$3 $5 $(label_of "$1"): measurement failed"
        return
    fi
    read -r median p90 worst count lost _ <<<"$result"
    printf '%-9s %-11s %-10s %6s / %6s / %6s ms (%s %s, %s not seen)\n' "$3" "$5" \
        "$(label_of "$1")" "$median" "$p90" "$worst" "$count" "$6" "$lost"
}
for size in 1920x1080 3840x2160; do
    for scenario in ink ink_crowded; do
        for entry in "${compared[@]}"; do
            latency_row $entry $size $scenario $scenario motions
        done
    done
done
# The highlighter's band, drawn as one path, and the line's preview, beside
# the freehand rows above; then a character typed with the text tool, from its
# key to its glyph on screen.
for scenario in ink_highlighter ink_line typing; do
    for entry in "${ours[@]}"; do
        if [ $scenario = typing ]; then
            latency_row $entry 1920x1080 typing typing characters
        else
            latency_row $entry 1920x1080 $scenario "${scenario#ink_}" motions
        fi
    done
done
fi

if wanted stream; then
echo
echo "== Ink latency while the pointer streams, 1920x1080, beside gromit-mpx =="
echo "ms from each motion of a 2 s drag at a fixed rate to its ink on screen"
echo "(median / 90th percentile / worst; fading off)"
for scenario in stream125 stream250 stream500; do
    for entry in "${compared[@]}"; do
        read -r who mode <<<"$entry"
        if ! result=$(bash "$ROOT/bench/measure.sh" "$(binary_of "$who")" 1920 1080 $scenario \
            $mode); then
            echo "$scenario $who: measurement failed"
            continue
        fi
        read -r median p90 worst count lost rate <<<"$result"
        printf '%-10s %-10s %6s / %6s / %6s ms (%s motions, %s not seen, %s a second)\n' \
            "$scenario" "$([ "$who" = this ] && echo vellimark || echo "$who")" "$median" "$p90" \
            "$worst" "$count" "$lost" "$rate"
    done
done
fi

if wanted idle; then
echo
echo "== Idle wake-ups a second, this program beside gromit-mpx, in the same run =="
# The peer has no board and no text tool.
for scenario in wakeups_holding wakeups_still wakeups_board wakeups_typing wakeups_text; do
    entries=("${ours[@]}")
    [[ $scenario = wakeups_holding || $scenario = wakeups_still ]] && entries=("${compared[@]}")
    for entry in "${entries[@]}"; do
        read -r who mode <<<"$entry"
        if ! result=$(bash "$ROOT/bench/measure.sh" "$(binary_of "$who")" 1920 1080 $scenario \
            $mode); then
            echo "$scenario $(label_of "$who"): measurement failed"
            continue
        fi
        read -r rate app_cpu x_cpu <<<"$result"
        printf '1920x1080 %-15s %-10s %6s wake-ups/s, CPU program %s %%, X server %s %%\n' \
            "$scenario" "$(label_of "$who")" "$rate" "$app_cpu" "$x_cpu"
    done
done
fi

if wanted picture; then
echo
echo "== Saving a picture: the longest the event loop waits, and when the file is written =="
for size in 1920x1080 3840x2160; do
    env -u DISPLAY QT_QPA_PLATFORM=offscreen "$PICTURE_BENCH" "${size%x*}" "${size#*x}" 10 2>/dev/null ||
        echo "$size picture of the canvas: measurement failed"
    bash "$ROOT/bench/measure.sh" "$BUILD/src/vellimark" "${size%x*}" "${size#*x}" picture incremental ||
        echo "$size picture read back: measurement failed"
done
fi
if wanted memory; then
echo
echo "== Resident memory a second after the start, 1920x1080, beside gromit-mpx =="
for entry in "${compared[@]}"; do
    read -r who mode <<<"$entry"
    if result=$(bash "$ROOT/bench/measure.sh" "$(binary_of "$who")" 1920 1080 resident $mode); then
        printf '1920x1080 %-10s %8s kB\n' "$([ "$who" = this ] && echo vellimark || echo "$who")" \
            "$result"
    else
        echo "resident $who: measurement failed"
    fi
done
fi
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
