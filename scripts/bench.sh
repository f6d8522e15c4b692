#!/usr/bin/env bash
# Builds the benchmarks and runs them all, or the executables named
# (`bash scripts/bench.sh KoKalBench AdisImportBench`), then prints one table: each
# benchmark, its floor, both times and the ratio. A benchmark that repeats shows the median
# of its repetitions. Which floor belongs to which benchmark is said in bench/floors.txt.
# BENCH_ARGS adds arguments to every run (say BENCH_ARGS=--benchmark_repetitions=9); each
# run's own output is kept in build/bench-results.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
jobs=${JOBS:-$(nproc)}
floors=$top/bench/floors.txt

# setup.sh installs what is missing (jq reads the results) and configures the build.
if [ ! -f "$build/build.ninja" ] || ! command -v jq >/dev/null; then "$top/scripts/setup.sh"; fi

names=("$@")
if ((${#names[@]} == 0)); then
  for source in "$top"/bench/*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j "$jobs" --target "${names[@]}"

results=$build/bench-results
mkdir -p "$results"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
outputs=()
for name in "${names[@]}"; do
  echo "Kör $name ..." >&2
  rm -f "$results/$name.json"
  # shellcheck disable=SC2086 # BENCH_ARGS is a list of arguments
  if ! "$build/bench/$name" --benchmark_out="$results/$name.json" --benchmark_out_format=json ${BENCH_ARGS:-} \
      >"$results/$name.log" 2>&1; then
    echo "$name misslyckades, se $results/$name.log" >&2
  fi
  [ -s "$results/$name.json" ] && outputs+=("$results/$name.json")
done
((${#outputs[@]})) || exit 1

# One line per run of a benchmark: executable, name, aggregate ("" for a repetition),
# time in ms, error, and the benchmark's counters as NAME=VALUE.
for output in "${outputs[@]}"; do
  jq -r --arg exe "$(basename "$output" .json)" '
    def ms: if .time_unit == "ns" then 1e-6 elif .time_unit == "us" then 1e-3 elif .time_unit == "s" then 1e3 else 1 end;
    .benchmarks[]
    | [$exe, .run_name, (if .run_type == "aggregate" then .aggregate_name else "" end), (.real_time * ms),
       (if .error_occurred then (.error_message // "fel") else "" end),
       ([to_entries[] | select((.value | type) == "number")
         | select(.key | IN("family_index", "per_family_instance_index", "repetitions", "repetition_index",
                            "threads", "iterations", "real_time", "cpu_time") | not)
         | "\(.key)=\(.value)"] | join(" "))]
    | @tsv' "$output"
done | awk -F '\t' '
# The time of one benchmark of an executable: the median of its repetitions, else the mean.
function timeOf(key) {
  if (key in median) return median[key]
  if (key in count) return total[key] / count[key]
  return ""
}
function counterOf(key, counter) {
  if ((key SUBSEP counter) in medianCounter) return medianCounter[key, counter]
  if ((key SUBSEP counter) in totalCounter) return totalCounter[key, counter] / count[key]
  return ""
}
# A floor of floors.txt: "counter:NAME", or benchmarks added with "+"; "" where one is missing.
function floorTime(exe, key, spec,    parts, n, i, t, sum) {
  if (spec ~ /^counter:/) return counterOf(key, substr(spec, 9))
  n = split(spec, parts, "+")
  sum = 0
  for (i = 1; i <= n; i++) {
    t = timeOf(exe SUBSEP parts[i])
    if (t == "") return ""
    sum += t
  }
  return sum
}
function cut(text, width) { return length(text) > width ? substr(text, 1, width - 1) "~" : text }

FILENAME == floorsFile {
  if ($0 ~ /^[ \t]*(#|$)/) next
  split($0, w, /[ \t]+/)
  floorOf[w[1], w[2]] = w[3]
  if (w[3] !~ /^counter:/) {
    n = split(w[3], parts, "+")
    for (i = 1; i <= n; i++) isFloor[w[1], parts[i]] = 1
  }
  next
}
{
  exe = $1; name = $2; aggregate = $3
  gsub(/\/(iterations|repeats|threads|min_time|manual_time|real_time)(:[^\/]*)?/, "", name)
  key = exe SUBSEP name
  if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
  if ($5 != "") { failed[key] = $5; next }
  n = split($6, counters, " ")
  if (aggregate == "median") {
    median[key] = $4
    for (i = 1; i <= n; i++) { split(counters[i], kv, "="); medianCounter[key, kv[1]] = kv[2] }
  } else if (aggregate == "") {
    total[key] += $4; count[key]++
    for (i = 1; i <= n; i++) { split(counters[i], kv, "="); totalCounter[key, kv[1]] += kv[2] }
  }
}
END {
  format = "| %-24s | %-36s | %-42s | %9s | %9s | %6s |\n"
  printf format, "executable", "benchmark", "floor", "ms", "floor ms", "ratio"
  printf "|%s|%s|%s|%s|%s|%s|\n", "--------------------------", "--------------------------------------",
         "--------------------------------------------", "----------:", "----------:", "-------:"
  for (r = 1; r <= rows; r++) {
    key = order[r]
    split(key, k, SUBSEP)
    exe = k[1]; name = k[2]
    if (isFloor[exe, name]) continue
    base = name; sub(/\/.*/, "", base)
    spec = (exe SUBSEP name) in floorOf ? floorOf[exe, name] : (exe SUBSEP base) in floorOf ? floorOf[exe, base] \
         : (exe SUBSEP "*") in floorOf ? floorOf[exe, "*"] : ""
    if (key in failed) {
      printf format, exe, cut(name, 36), cut(spec, 42), "fel", "", ""
      continue
    }
    t = timeOf(key)
    floorMs = spec == "" ? "" : floorTime(exe, key, spec)
    ratio = floorMs != "" && floorMs > 0 ? sprintf("%.1fx", t / floorMs) : "-"
    printf format, exe, cut(name, 36), spec == "" ? "-" : cut(spec, 42), sprintf("%.1f", t),
           floorMs == "" ? "-" : sprintf("%.1f", floorMs), ratio
  }
}
' floorsFile="$floors" "$floors" -
