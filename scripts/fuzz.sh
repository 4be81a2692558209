#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for a bounded time from its
# committed seeds in fuzz/corpus/<target>/ and with the words of fuzz/dict/<target>.dict.
# Any finding (crash, sanitizer report, leak, slow input, memory limit) fails the run
# and is saved in build-fuzz/findings/.
#
# VARNEK_FUZZ_SECONDS sets the time per target (default 60). Without clang and its
# fuzzer runtime the run is skipped, except under CI=true, where that is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 4)
seconds=${VARNEK_FUZZ_SECONDS:-60}
build=build-fuzz

# name of the binary (fuzz/<Name>Fuzz.cpp) and its seed folder
targets=(
  "CommandFuzz command"
  "NotationFuzz notation"
  "BookFuzz book"
)

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe_dir/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" \
     >"$probe_dir/probe.log" 2>&1; then
  if [ "${CI:-}" = "true" ]; then
    cat "$probe_dir/probe.log" 2>/dev/null || true
    echo "fuzz: clang++ with the libFuzzer runtime is required in CI (packages clang, libclang-rt-dev)" >&2
    exit 1
  fi
  echo "fuzz: skipped, clang++ with the libFuzzer runtime is not installed (packages clang, libclang-rt-dev)"
  exit 0
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVARNEK_FUZZ=ON
cmake --build "$build" -j "$jobs" --target varnek_fuzz

# The fuzzer's own settings: leaks are findings; no abort_on_error inherited from the
# sanitizer build of the test command, so libFuzzer reports and saves every finding.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

mkdir -p "$build/findings"
summary=()
failed=0
for entry in "${targets[@]}"; do
  read -r binary seeds <<<"$entry"
  # New inputs go to a scratch folder, emptied on every run so that replaying it cannot
  # outgrow the time bound; the committed seeds are only read.
  work="$build/corpus/$seeds"
  rm -rf "$work"
  mkdir -p "$work"
  log="$build/$binary.log"
  echo "fuzz: $binary for $seconds s (log in $log)"
  dict=()
  [ -f "fuzz/dict/$seeds.dict" ] && dict=(-dict="$root/fuzz/dict/$seeds.dict")
  status=0
  "$build/$binary" "$root/$work" "$root/fuzz/corpus/$seeds" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$root/$build/findings/$binary-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    failed=1
    tail -n 60 "$log"
    summary+=("$binary: FAILED (exit status $status) after ${runs:-?} executions; findings in $build/findings/")
  else
    summary+=("$binary: ${runs:-?} executions in $seconds s (${rate:-?}/s), no finding")
  fi
done

echo "fuzz summary:"
printf '  %s\n' "${summary[@]}"
exit "$failed"
