#!/usr/bin/env bash
# Builds the Release benchmarks into build-bench/, runs all of them and prints one table of
# figures. The note-spacing run takes about a minute of wall time; SLUCHOVKA_BENCH_QUICK=1 leaves
# it out. Start-up under X needs Xvfb, which set-up installs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
SLUCHOVKA_BUILD_DIR=$build \
SLUCHOVKA_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DSLUCHOVKA_BUILD_TESTS=OFF -DSLUCHOVKA_BUILD_BENCH=ON" \
SLUCHOVKA_EXTRA_PACKAGES="xvfb xauth ${SLUCHOVKA_EXTRA_PACKAGES:-}" \
  scripts/setup.sh

bin=$build/bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$out/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The sound benchmarks choose their own drivers; a value from the caller's desktop would skew them.
unset SLUCHOVKA_AUDIO_DRIVER SLUCHOVKA_SOUNDFONT SLUCHOVKA_AUDIO_FILE

rows=$out/rows
: >"$rows"
row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3" >>"$rows"; }

# Runs one benchmark by its exact name and prints "time unit counter=value...". Run one at a time
# because the CSV reporter names its counter columns from the first benchmark only.
bench_one() {
  local program=$1 name=$2
  "$program" --benchmark_filter="^${name}\$" --benchmark_format=csv 2>/dev/null | awk -F, '
    NR == 1 { for (i = 11; i <= NF; ++i) { gsub(/"/, "", $i); counter[i] = $i } next }
    $1 ~ /^"/ {
      line = sprintf("%.4g %s", $3, $5)
      for (i = 11; i <= NF; ++i) if ($i != "") line = line sprintf(" %s=%.4g", counter[i], $i)
      print line
    }'
}

# Every benchmark of a Google Benchmark program as a row of its own.
bench_all() {
  local program=$1 name figure
  [[ -x $program ]] || return 0
  while read -r name; do
    figure=$(bench_one "$program" "$name")
    case $name in
      *OpenBlocks*) target="< 16 ms" ;;
      *AudioBufferLatency*) target="note starts < 10 ms" ;;
      *PeakLevel*) target="peak near -12 dBFS" ;;
      *) target="-" ;;
    esac
    label=${name#BM_}
    label=${label%/manual_time}
    label=${label/\/iterations:[0-9]*/}
    row "$(basename "$program") $label" "$figure" "$target"
  done < <("$program" --benchmark_list_tests 2>/dev/null)
}

echo "Running the benchmarks..." >&2
# The drill's own figures first, with targets.
for mode in 0 1; do
  label=$([[ $mode == 0 ]] && echo recognise || echo construct)
  for paint in 0 1; do
    what=$([[ $paint == 0 ]] && echo "calls" || echo "calls + repaint")
    figure=$(bench_one "$bin/bench_drill" "BM_TaskTurnaround/construct:$mode/paint:$paint/manual_time")
    median=$(sed -n 's/.*median_us=\([^ ]*\).*/\1/p' <<<"$figure")
    p99=$(sed -n 's/.*p99_us=\([^ ]*\).*/\1/p' <<<"$figure")
    row "Task turnaround, $label ($what)" "median ${median} us, p99 ${p99} us" "median < 1000 us"
  done
done
for mode in 0 1; do
  label=$([[ $mode == 0 ]] && echo recognise || echo construct)
  for staff in 0 1; do
    what=$([[ $staff == 0 ]] && echo "whole main window" || echo "staff view alone")
    figure=$(bench_one "$bin/bench_drill" "BM_Repaint/construct:$mode/staff:$staff")
    row "Repaint of the $what, $label" "${figure%% *} us" "-"
  done
done
for mode in 0 1; do
  label=$([[ $mode == 0 ]] && echo recognise || echo construct)
  figure=$(bench_one "$bin/bench_drill" "BM_WholeSet/construct:$mode")
  row "Whole set of 100 tasks, $label" "${figure% tasks=*}" "-"
done

startup() {
  if [[ -n ${DISPLAY:-} ]]; then
    "$bin/startup/startup_runner" 20 offscreen xcb
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/startup/startup_runner" 20 offscreen xcb
  fi
}
while read -r _ platform _ _ _ window _ bare _ ratio _ _; do
  [[ $platform == xcb ]] && platform=Xvfb
  row "Start-up to first paint, $platform" "window ${window} ms, bare ${bare} ms, ratio ${ratio}" "ratio <= 1.3"
done < <(startup | grep ' ratio ')

while read -r _ case _ mb rest; do
  case $case in
    idle) what="idle after start" ;;
    ten_sets) what="after ten sets" ;;
    sound:*) what="sound on, ${case#sound:}${rest:+ ($rest)}" ;;
    *) what=$case ;;
  esac
  row "Peak resident size, $what" "${mb} MB" "-"
done < <("$bin/memory/memory_probe" | grep peak_mb)

if [[ ${SLUCHOVKA_BENCH_QUICK:-} != 1 ]]; then
  read -r _ _ tasks _ median _ worst _ <<<"$("$bin/spacing/note_spacing" 50 || true)"
  row "Note-on spacing over ${tasks:-?} tasks" "median ${median:-?} ms, worst deviation ${worst:-?} ms" "999 ms"
fi

bench_all "$bin/bench_logic"
bench_all "$bin/bench_sound"

echo
echo "| figure | measured | target |"
echo "|---|---|---|"
cat "$rows"
