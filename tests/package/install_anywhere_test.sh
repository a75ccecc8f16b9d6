#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, as `cmake --install build/release --prefix DIR`
# does by hand, and runs every installed program from there with nothing set in the environment
# to help it: --help and --version of each, then the demonstration program with its installed
# configuration. Every program reports "<program> <version>" (the log server may add its
# protocol version in brackets).
# Usage: install_anywhere_test.sh <build dir> <version>
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/some/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
unset LD_LIBRARY_PATH
export QT_QPA_PLATFORM=offscreen

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

programs=(orxdemo orxlogcat orxlogserver)
if grep -q '^ORX_BUILD_GUI:BOOL=ON$' "$build/CMakeCache.txt"; then
  programs+=(orxlogbook orxconfigmanager orxlogservermgr)
fi
for program in "${programs[@]}"; do
  path=$prefix/bin/$program
  [ -x "$path" ] || fail "$program is not installed"
  "$path" --help >"$work/help.txt" 2>&1 || fail "$program --help: $(cat "$work/help.txt")"
  answer=$("$path" --version 2>&1) || fail "$program --version: $answer"
  [[ "$answer" =~ ^$program\ $version(\ \([0-9.]+\))?$ ]] ||
    fail "$program --version answers '$answer'"
  echo "$answer"
done

# The demo with its installed configuration, writing below a directory of the test's own.
"$prefix/bin/orxdemo" --dir "$work/demo" >"$work/demo.txt" 2>&1 ||
  fail "orxdemo: $(cat "$work/demo.txt")"
klf=$(find "$work/demo/Log/StdLog" -name '*.klf' | head -1)
[ -n "$klf" ] || fail "orxdemo wrote no KLF file"
"$prefix/bin/orxlogcat" "$klf" | grep -q . || fail "orxlogcat prints nothing of $klf"
echo "orxdemo ran from $prefix"
