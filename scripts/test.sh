#!/usr/bin/env bash
# Builds and runs the whole suite twice: an optimised build and a Debug build
# with AddressSanitizer and UndefinedBehaviorSanitizer, where any finding fails; then
# the fuzz targets. First it installs what it needs where that can be done (as root,
# with apt-get; see install-deps.sh): the build tools and GoogleTest are needed, while
# the xboard match (xboard, xvfb, fairymax) and the fuzz targets (clang,
# libclang-rt-dev) are skipped where their packages are missing, except under CI=true.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)

bash scripts/install-deps.sh cmake g++ make libgtest-dev \
  --optional xboard xvfb fairymax clang libclang-rt-dev

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNEK_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

# Then the fuzz targets, a minute each; without clang skipped, except in CI.
bash scripts/fuzz.sh
