#!/usr/bin/env bash
# Runs the same logging workload through OrxLog and through the logging libraries users would pick
# instead, each run in a process of its own, loggers interleaved, several rounds; then prints the
# table of medians, ranges and ratios to OrxLog with a KLF channel (bench/tools/BenchTable.cpp).
#
# Usage: bench/compare.sh [--rounds N] [--messages N] [--latency-messages N] [--threads "1 2 4 8"]
#                         [--loggers "orxlog-klf spdlog-sync ..."] [--results FILE] [--no-build]
# Builds the release preset first (unless --no-build). Output files go to a fresh directory under
# $TMPDIR (default /tmp), which is removed after each run. By default the throughput runs use 1, 2,
# 4 and 8 producer threads, and 16 where the machine has more than 16 cores.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=3
messages=1000000
latency_messages=100000
threads_list="1 2 4 8"
[ "$(nproc)" -gt 16 ] && threads_list="$threads_list 16"
loggers="orxlog-klf orxlog-klf-channels orxlog-txt spdlog-sync spdlog-async log4cxx-buffered log4cxx-async
         boost-log-sync boost-log-async glog plain-write plain-fwrite"
results_copy=""
build=1

while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --messages) messages=$2; shift 2 ;;
    --latency-messages) latency_messages=$2; shift 2 ;;
    --threads) threads_list=$2; shift 2 ;;
    --loggers) loggers=$2; shift 2 ;;
    --results) results_copy=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    *) sed -n '2,10p' "$0" >&2; exit 2 ;;
  esac
done

program_of() {
  case "$1" in
    orxlog-*) echo bench_orxlog ;;
    spdlog-*) echo bench_spdlog ;;
    log4cxx-*) echo bench_log4cxx ;;
    boost-log-*) echo bench_boost_log ;;
    glog) echo bench_glog ;;
    plain-*) echo bench_plain ;;
    *) echo "unknown logger $1" >&2; exit 2 ;;
  esac
}

bin=build/release/bench
if [ "$build" = 1 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target orxbench_programs >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$work/results.txt
: >"$results"
start=$SECONDS

echo "## Machine"
echo
echo "- $(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "- $(free -g | awk '/^Mem:/ {print $2}') GiB memory; kernel $(uname -r)"
echo "- output directory on $(df -T "$work" | awk 'NR == 2 {print $2}') ($(df "$work" | awk 'NR == 2 {print $1}'))"
echo "- compiler: $(c++ --version | head -1)"
for p in libspdlog-dev liblog4cxx-dev libboost-log-dev libgoogle-glog-dev; do
  echo "- $(dpkg-query -W -f='${Package} ${Version}' "$p" 2>/dev/null || echo "$p: not installed")"
done
echo "- $rounds rounds; $messages messages per throughput run; $latency_messages per latency run"

run_one() {  # logger mode threads count
  local program
  program=$bin/$(program_of "$1")
  if [ ! -x "$program" ]; then
    echo "skipped $1: $program is not built" >&2
    return
  fi
  if ! "$program" --logger "$1" --mode "$2" --threads "$3" --messages "$4" \
      --dir "$work/run" >>"$results"; then
    echo "FAILED: $1 $2 threads=$3" >&2
  fi
  rm -rf "$work/run"
}

read -r -a logger_list <<<"$(echo $loggers)"
count=${#logger_list[@]}
for round in $(seq 1 "$rounds"); do
  # Each round starts the logger order at a different place, so no logger always runs first.
  order=()
  for i in $(seq 0 $((count - 1))); do order+=("${logger_list[$(((i + round - 1) % count))]}"); done
  for threads in $threads_list; do
    for logger in "${order[@]}"; do run_one "$logger" throughput "$threads" "$messages"; done
  done
  # The caller's cost with one sender, and while eight send at once.
  for senders in 1 8; do
    for logger in "${order[@]}"; do run_one "$logger" latency "$senders" "$latency_messages"; done
  done
  echo "round $round done after $((SECONDS - start)) s" >&2
done

[ -z "$results_copy" ] || cp "$results" "$results_copy"
"$bin/bench_table" "$results"
echo
echo "Comparison took $((SECONDS - start)) s."
