#!/usr/bin/env bash
# Makes sure Debian packages are installed, for the run and test commands.
#
# Usage: scripts/install-deps.sh PACKAGE... [--optional PACKAGE...]
#   The packages before --optional are needed; those after it serve only some of the
#   tests, which skip themselves where their tools are missing (except under CI=true,
#   where every package is needed).
#
# Missing packages are installed with apt-get where that can be done: as root, with
# apt-get present. Otherwise the missing packages are named, and the exit status is 1
# when a needed one is among them. Everything goes to standard error and nothing reads
# standard input, so that the run command's standard output holds only what the engine
# says to its interface.
set -euo pipefail
exec </dev/null >&2

needed=()
optional=()
target=needed
for arg in "$@"; do
  case $arg in
    --optional) target=optional ;;
    -*) echo "install-deps: unknown option '$arg'"; exit 2 ;;
    *) if [ "$target" = needed ]; then needed+=("$arg"); else optional+=("$arg"); fi ;;
  esac
done
if [ "${CI:-}" = true ]; then
  needed+=(${optional[@]+"${optional[@]}"})
  optional=()
fi

# Installed as dpkg records it; without dpkg (not Debian) by the package's main command,
# and a package without one is taken as present: the build says what it lacks.
installed() {
  if command -v dpkg-query >/dev/null 2>&1; then
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
    return
  fi
  local tool
  case $1 in
    g++) tool=g++ ;;
    clang) tool=clang++ ;;
    xvfb) tool=Xvfb ;;
    cmake | make | xboard | fairymax) tool=$1 ;;
    *) return 0 ;;
  esac
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/games/$tool" ]
}

missing_of() {
  local p
  for p in "$@"; do installed "$p" || echo "$p"; done
}

missing_needed=()
missing_optional=()
recount() {
  mapfile -t missing_needed < <(missing_of ${needed[@]+"${needed[@]}"})
  mapfile -t missing_optional < <(missing_of ${optional[@]+"${optional[@]}"})
}
recount
[ ${#missing_needed[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0

# One apt-get run for the needed packages and one for the others, so that an optional
# package the archive lacks cannot stop the needed ones from being installed. The lock
# timeout waits for another apt or dpkg run to finish instead of failing at once.
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt=(apt-get -o DPkg::Lock::Timeout=600)
  echo "install-deps: installing ${missing_needed[*]} ${missing_optional[*]}"
  if "${apt[@]}" update; then
    [ ${#missing_needed[@]} -eq 0 ] ||
      "${apt[@]}" install -y --no-install-recommends "${missing_needed[@]}" ||
      echo "install-deps: apt-get could not install ${missing_needed[*]}"
    [ ${#missing_optional[@]} -eq 0 ] ||
      "${apt[@]}" install -y --no-install-recommends "${missing_optional[@]}" ||
      echo "install-deps: apt-get could not install ${missing_optional[*]}"
  else
    echo "install-deps: apt-get update failed"
  fi
  recount
  [ ${#missing_needed[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0
elif [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: not root, so nothing is installed"
else
  echo "install-deps: no apt-get here, so nothing is installed"
fi

all=(${missing_needed[@]+"${missing_needed[@]}"} ${missing_optional[@]+"${missing_optional[@]}"})
if [ ${#missing_needed[@]} -gt 0 ]; then
  echo "install-deps: missing packages: ${missing_needed[*]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  echo "install-deps: missing packages (the tests that need them are skipped): ${missing_optional[*]}"
fi
if command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: install them as root with: apt-get install ${all[*]}"
else
  echo "install-deps: install them (Debian's names: ${all[*]}) with this system's package manager"
fi
[ ${#missing_needed[@]} -eq 0 ]
