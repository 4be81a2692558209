#!/usr/bin/env bash
# Builds the engine (an optimised build in build/) and starts it in the repository root,
# the folder that holds its book open.txt; arguments go to the engine. cmake, g++ and
# make are installed first where they are missing (see install-deps.sh).
#
# An interface starts this script as its engine: until the engine runs, nothing may
# read standard input or write on standard output, so everything before it goes to
# standard error.
set -euo pipefail
{
  cd "$(dirname "$0")/.."
  bash scripts/install-deps.sh cmake g++ make
  jobs=$(nproc 2>/dev/null || echo 4)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j "$jobs" --target varnek varnek-bench
} </dev/null >&2
exec ./build/varnek "$@"
