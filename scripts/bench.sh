#!/usr/bin/env bash
# Builds the Release benchmarks into build-bench/, runs all of them and prints one table of
# figures, each with its min / median / max. The note-spacing run takes about a minute of wall
# time; SLUCHOVKA_BENCH_QUICK=1 leaves it out. The figures under X need Xvfb and the XCB damage
# library, which set-up installs when missing; the script starts one X server of its own that
# never resets between clients (unless DISPLAY already names one).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
SLUCHOVKA_BUILD_DIR=$build \
SLUCHOVKA_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DSLUCHOVKA_BUILD_TESTS=OFF -DSLUCHOVKA_BUILD_BENCH=ON" \
SLUCHOVKA_EXTRA_PACKAGES="xvfb xauth libxcb-damage0-dev ${SLUCHOVKA_EXTRA_PACKAGES:-}" \
  scripts/setup.sh

bin=$build/bench
out=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$out/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The sound benchmarks choose their own drivers; a value from the caller's desktop would skew them.
unset SLUCHOVKA_AUDIO_DRIVER SLUCHOVKA_SOUNDFONT SLUCHOVKA_AUDIO_FILE

# One X server for every figure under X. -noreset: xvfb-run's server resets whenever its last
# client leaves, which adds 25-30 ms to every start and pulls start-up ratios towards 1. The
# screen is wide enough for the main window and the bare window side by side.
if [[ -z ${DISPLAY:-} ]]; then
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1200x24 3>"$out/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $out/display ]] && break; sleep 0.05; done
  export DISPLAY=:$(cat "$out/display")
fi

rows=$out/rows
: >"$rows"
row() { printf '| %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4" "$5" >>"$rows"; }
notes=$out/notes
: >"$notes"

# Runs one Google Benchmark by its exact name, five times, and prints "min median max unit" of
# its time per iteration, then the median of each counter as name=value.
bench_reps() {
  local program=$1 name=$2
  "$program" --benchmark_filter="^${name}\$" --benchmark_repetitions=5 \
    --benchmark_format=csv 2>/dev/null | awk -F, '
    function med(a, n,   i, j, t) {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j-1] > a[j]; --j) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
      return n % 2 ? a[(n+1)/2] : (a[n/2] + a[n/2+1]) / 2
    }
    NR == 1 { for (i = 11; i <= NF; ++i) { gsub(/"/, "", $i); counter[i] = $i } next }
    $1 ~ /^"/ && $1 !~ /_(mean|median|stddev|cv)"$/ {
      ++n; t[n] = $3; unit = $5
      for (i = 11; i <= NF; ++i) if ($i != "") { c[i, n] = $i; has[i] = 1 }
    }
    END {
      if (!n) exit
      for (k = 1; k <= n; ++k) s[k] = t[k]
      lo = s[1]; hi = s[1]; for (k = 1; k <= n; ++k) { if (s[k] < lo) lo = s[k]; if (s[k] > hi) hi = s[k] }
      line = sprintf("%.4g %.4g %.4g %s", lo, med(s, n), hi, unit)
      for (i = 11; i in counter; ++i) if (has[i]) {
        for (k = 1; k <= n; ++k) v[k] = c[i, k]
        line = line sprintf(" %s=%.4g", counter[i], med(v, n))
      }
      print line
    }'
}

# Every benchmark of a Google Benchmark program as a row of its own.
bench_all() {
  local program=$1 name figure lo mid hi unit rest target label
  [[ -x $program ]] || return 0
  while read -r name; do
    figure=$(bench_reps "$program" "$name")
    read -r lo mid hi unit rest <<<"$figure"
    case $name in
      *OpenBlocks*) target="< 16 ms" ;;
      *FirstSoundOn*|*MidiOpenBlocks*) target="< 16 ms" ;;
      *PeakLevel*) target="peak near -12 dBFS" ;;
      *) target="-" ;;
    esac
    label=${name#BM_}
    label=${label%/manual_time}
    label=${label/\/iterations:[0-9]*/}
    row "$(basename "$program") $label, time per iteration (5 repetitions)${rest:+; medians: $rest}" \
      "$lo $unit" "$mid $unit" "$hi $unit" "$target"
  done < <("$program" --benchmark_list_tests 2>/dev/null)
}

# A "... min A median B max C n N" line as the three cells of a row.
spread() { awk '{ for (i = 1; i < NF; ++i) { if ($i == "min") a = $(i+1); if ($i == "median") b = $(i+1); if ($i == "max") c = $(i+1) } } END { printf "%s|%s|%s", a, b, c }' <<<"$1"; }
row_from() {
  local label=$1 line=$2 unit=$3 target=$4 lo mid hi
  IFS='|' read -r lo mid hi <<<"$(spread "$line")"
  row "$label" "$lo$unit" "$mid$unit" "$hi$unit" "$target"
}

echo "Running the benchmarks..." >&2

# ---- Start-up ----
startup_out=$out/startup
"$bin/startup/startup_runner" 20 offscreen xcb >"$startup_out" || true
for platform in offscreen xcb; do
  where=$([[ $platform == xcb ]] && echo "Xvfb (-noreset)" || echo offscreen)
  get() { grep "^startup $platform $1 " "$startup_out" || true; }
  row_from "Start-up, $where: process start to the end of the main window's first paint pass (20 interleaved rounds)" "$(get window_ms)" " ms" "-"
  row_from "Start-up, $where: the same for a bare window of that size with one label in the program's face" "$(get label_ms)" " ms" "-"
  row_from "Start-up, $where: the same for the bare window" "$(get bare_ms)" " ms" "-"
  row_from "Start-up, $where: the same for the main window's controls as plain Qt widgets" "$(get plain_ms)" " ms" "-"
  row_from "Start-up, $where: main window / label window, per round" "$(get ratio_window/label)" "" "<= 1.15"
  row_from "Start-up, $where: main window / bare window, per round" "$(get ratio_window/bare)" "" "-"
  row_from "Start-up, $where: main window / its controls as plain Qt widgets, per round" "$(get ratio_window/plain)" "" "-"
  row_from "Start-up, $where: the plain controls / label window, per round" "$(get ratio_plain/label)" "" "-"
done

# ---- Keys to the screen, regions, memory under X ----
screen_out=$out/screen
if [[ -x $bin/onscreen/screen_runner ]]; then
  "$bin/onscreen/screen_runner" 40 3 >"$screen_out" || true
  get() { grep "^screen $1 " "$screen_out" | head -1 || true; }
  k="as XDamage reports it: key events sent to the window until the last rectangle of its repaint"
  row_from "Bare window repainting all of itself on a key, $k" "$(get key_bare_ms)" " ms" "-"
  row_from "First answer key of a task (interval right, no verdict yet), $k" "$(get key_select_ms)" " ms" "-"
  row_from "Key that gives a right verdict (quality key), $k" "$(get key_verdict_right_ms)" " ms" "-"
  row_from "Key that gives a wrong verdict (wrong interval), $k" "$(get key_verdict_wrong_ms)" " ms" "-"
  row_from "Tick that ends the pause to the next task (F9, which the harness turns into the tick), $k" "$(get key_tick_next_task_ms)" " ms" "-"
  row_from "First answer key / bare window's key, per round" "$(get ratio_select/bare)" "" "-"
  row_from "Right verdict / bare window's key, per round" "$(get ratio_verdict_right/bare)" "" "<= 1.4"
  row_from "Wrong verdict / bare window's key, per round" "$(get ratio_verdict_wrong/bare)" "" "<= 1.4"
  row_from "Next task / bare window's key, per round" "$(get ratio_tick_next_task/bare)" "" "-"
  for what in bare select verdict_right verdict_wrong tick_next_task; do
    row_from "$what: in the process, from the key's arrival at the window to its paint pass" "$(get inprocess_handling_us_$what)" " us" "-"
    row_from "$what: in the process, the paint pass (painting and handing the picture to X)" "$(get inprocess_paint_pass_us_$what)" " us" "-"
    row_from "$what: rectangles drawn on the X window (XDamage)" "$(get rectangles_$what)" "" "-"
    row_from "$what: first to last of those rectangles" "$(get first_to_last_rectangle_ms_$what)" " ms" "-"
    row_from "$what: paint events delivered to widgets" "$(get paint_events_$what)" "" "-"
    row_from "$what: buttons repainted whose look did not change" "$(get unchanged_buttons_repainted_$what)" "" "0"
    echo "- widgets painted, $what (rounds each painted in): $(get widgets_$what | cut -d' ' -f3-)" >>"$notes"
    echo "- paint time by widget in µs, $what (median; the last one includes the flush to X): $(get paint_us_by_widget_$what | cut -d' ' -f3-)" >>"$notes"
  done
  row_from "Peak resident size (VmHWM) of the program (build-bench/sluchovka) under Xvfb at its first paint" "$(get memory_program_first_paint_peak_mb)" " MB" "-"
  row_from "Peak resident size of the drill harness (xdrill) under Xvfb at its first paint" "$(get memory_drill_first_paint_peak_mb)" " MB" "-"
  row_from "Peak resident size of the drill harness under Xvfb after ten sets played by keys" "$(get memory_drill_after_ten_sets_peak_mb)" " MB" "-"
  row_from "Resident size (VmRSS) of the drill harness under Xvfb after ten sets" "$(get memory_drill_after_ten_sets_rss_mb)" " MB" "-"
else
  echo "- the on-screen figures were skipped: screen_runner was not built (libxcb-damage0-dev missing)" >>"$notes"
fi

# ---- The drill's calls, offscreen ----
if [[ -x $bin/bench_drill ]]; then
  for mode in 0 1; do
    label=$([[ $mode == 0 ]] && echo recognise || echo construct)
    for paint in 0 1; do
      what=$([[ $paint == 0 ]] && echo "the calls" || echo "the calls and the repaint they leave pending")
      figure=$(bench_reps "$bin/bench_drill" "BM_TaskTurnaround/construct:$mode/paint:$paint/manual_time")
      c() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$figure"; }
      row "Tick that ends a pause to the next task, offscreen, $label: $what (every task of 5 repetitions)" \
        "$(c min_us) us" "$(c median_us) us" "$(c max_us) us" "-"
    done
  done
  for mode in 0 1; do
    label=$([[ $mode == 0 ]] && echo recognise || echo construct)
    for staff in 0 1; do
      what=$([[ $staff == 0 ]] && echo "whole main window" || echo "staff view alone")
      read -r lo mid hi unit _ <<<"$(bench_reps "$bin/bench_drill" "BM_Repaint/construct:$mode/staff:$staff")"
      row "Synchronous repaint of the $what, offscreen, $label (mean of each of 5 repetitions)" "$lo $unit" "$mid $unit" "$hi $unit" "-"
    done
  done
  for mode in 0 1; do
    label=$([[ $mode == 0 ]] && echo recognise || echo construct)
    read -r lo mid hi unit _ <<<"$(bench_reps "$bin/bench_drill" "BM_WholeSet/construct:$mode")"
    row "Whole set of 100 tasks by a scripted student, ticks called directly, offscreen, $label" "$lo $unit" "$mid $unit" "$hi $unit" "-"
  done
fi

# ---- Sound memory (offscreen harness) and note spacing ----
for run in 1 2 3; do "$bin/memory/memory_probe" | grep peak_mb; done >"$out/memory" || true
while read -r case; do
  what=${case#sound:}
  line=$(grep "^memory $case " "$out/memory" | awk '{ print $4 }' | sort -n | awk '{ v[NR] = $1 } END { printf "min %s median %s max %s", v[1], v[int((NR+1)/2)], v[NR] }')
  case $case in
    idle) label="idle after start" ;;
    ten_sets) label="after ten sets, ticks called directly" ;;
    *) label="sound on, $what, file driver" ;;
  esac
  row_from "Peak resident size, offscreen harness, $label (3 processes)" "$line" " MB" "-"
done < <(awk '{ print $2 }' "$out/memory" | awk '!seen[$0]++')

if [[ ${SLUCHOVKA_BENCH_QUICK:-} != 1 ]]; then
  line=$("$bin/spacing/note_spacing" 50 || true)
  read -r _ _ tasks _ median _ worst _ min _ max _ <<<"$line"
  row "Spacing of a task's two notes in the sound over ${tasks:-?} tasks (worst deviation from 999 ms: ${worst:-?} ms)" \
    "${min:-?} ms" "${median:-?} ms" "${max:-?} ms" "999 ms within 1.45 ms"
  # Drop-outs (one and two busy loops per core), note-on to sink, the spacing of a task's two
  # notes and the return after a crash, through a private PulseAudio server and, where FluidSynth
  # has its PipeWire driver, a private PipeWire server (about four minutes each).
  server_rows() {
    local program=$1 server=$2 line
    [[ -x $bin/$program ]] || return 0
    while read -r line; do
      case $line in
        "$program: skipped"*) echo "- $server figures skipped: ${line#"$program: skipped: "}" >>"$notes" ;;
        "$program dropouts "*)
          read -r _ _ _ config _ load _ secs _ drops _ restarts <<<"$line"
          row "$server null sink, $load busy loop(s) per core, $config: drop-outs in $secs s (restarts: $restarts)" "-" "$drops" "-" \
            "$([[ $load == 1 ]] && echo 0 || echo '<= 2 a minute')"
          ;;
        "$program latency "*)
          read -r _ _ _ config _ busy _ count _ _ median _ low _ max <<<"$line"
          what="quiet machine"; [[ $busy == 1 ]] && what="every core busy"
          row "$server null sink, $what, $config: note-on to the first sample at the sink ($count notes)" "$low ms" "$median ms" "$max ms" "<= 25 ms median"
          ;;
        "$program spacing "*)
          read -r _ _ _ config _ count _ _ median _ low _ max <<<"$line"
          row "$server null sink, every core busy, $config: a task's second note after its first at the sink ($count tasks)" "$low ms" "$median ms" "$max ms" "999 ms within 1.45 ms"
          ;;
        "$program comeback "*)
          read -r _ _ _ config _ rounds _ _ median _ low _ max <<<"$line"
          row "$server killed and started again: its return to the first sound at its sink ($rounds rounds)" "$low ms" "$median ms" "$max ms" "<= 2000 ms"
          ;;
      esac
    done < <("$bin/$program" 2>/dev/null || true; SOUND_BENCH_LOAD=2 SOUND_BENCH_RUNS=dropouts "$bin/$program" 2>/dev/null || true)
  }
  server_rows pulse_sound PulseAudio
  server_rows pipewire_sound PipeWire
fi

# ---- The sound layer against a hanging server, a stalled soundfont and fast toggles ----
if [[ -x $bin/sound_robustness ]]; then
  for run in 1 2 3; do "$bin/sound_robustness" 2>/dev/null | grep '^sound_robustness '; done >"$out/robustness" || true
  field() { grep "^sound_robustness $1 " "$out/robustness" | sed -n "s/.* $2 \([^ ]*\).*/\1/p" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "min %s median %s max %s", v[1], v[int((NR+1)/2)], v[NR] }'; }
  row_from "Sound, nothing wrong (reference): longest gap of a 5 ms timer (3 runs)" "$(field nothing longest_gap_ms)" " ms" "-"
  row_from "Sound, nothing wrong (reference): close request to process end" "$(field nothing exit_ms)" " ms" "-"
  for case in server_queue_full server_never_answers server_stopped soundfont_stalled; do
    row_from "Sound on, $case: longest gap of a 5 ms timer" "$(field $case longest_gap_ms)" " ms" "< 16 ms"
    row_from "Sound on, $case: destroying the output" "$(field $case destroy_ms)" " ms" "< 1000 ms"
    row_from "Sound on, $case: close request to process end" "$(field $case exit_ms)" " ms" "< 1000 ms"
  done
  row_from "Sound, a hundred fast toggles: threads after (before: $(field hundred_toggles threads_before | awk '{ print $4 }'))" \
    "$(field hundred_toggles threads_after)" "" "flat"
  row_from "Sound, a hundred fast toggles: resident size after (before: $(field hundred_toggles rss_mb_before | awk '{ print $4 }') MB)" \
    "$(field hundred_toggles rss_mb_after)" " MB" "flat"
fi

bench_all "$bin/bench_logic"
bench_all "$bin/bench_sound"

echo
echo "| what is timed | min | median | max | target |"
echo "|---|---|---|---|---|"
cat "$rows"
if [[ -s $notes ]]; then
  echo
  cat "$notes"
fi
