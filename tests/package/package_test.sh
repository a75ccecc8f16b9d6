#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, builds the C++ example against it with CMake
# (find_package) and with pkg-config, runs both and checks that every message sent is in the
# KLF files they wrote; then the same for the C example and the Python example. The installed
# log server must start and come with its systemd units, the server manager (when the Qt programs
# are built) with its desktop entry and help page.
# Usage: package_test.sh <build dir> <source dir>
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
# The log server and the systemd units that start it.
"$prefix/bin/orxlogserver" --version >/dev/null
grep -q "^ExecStart=\"$prefix/bin/orxlogserver\"$" "$prefix/lib/systemd/system/orxlogserver.service"
grep -q "^ListenStream=/run/orxlogserver/socket$" "$prefix/lib/systemd/system/orxlogserver.socket"
# The server manager with its desktop entry and help page, when the Qt programs were built.
if grep -q '^ORX_BUILD_GUI:BOOL=ON$' "$build/CMakeCache.txt"; then
  "$prefix/bin/orxlogservermgr" --version | grep -q '^orxlogservermgr '
  grep -q '^Exec=orxlogservermgr$' "$prefix/share/applications/orxlogservermgr.desktop"
  test -s "$prefix/share/doc/orxlog/help/orxlogservermgr.html"
fi
libdir=$(dirname "$(find "$prefix" -name 'liborxloglib2.so' | head -1)")
# The written files are read back by the installed orxlogcat.
export ORXLOGCAT=$prefix/bin/orxlogcat

cmake -S "$source/examples/cpp" -B "$work/cmake-build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/cmake-build" >/dev/null

mkdir -p "$work/pkgconfig-build"
# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/pkgconfig-build/orxlog_example" "$source/examples/cpp/main.cpp" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs orxloglib2) \
  -pthread -Wl,-rpath,"$libdir"

threads=4
per_thread=300
expected=$((threads * per_thread))
for variant in cmake-build pkgconfig-build; do
  logs=$work/logs-$variant
  config=$work/$variant.kcf
  printf '[StdLog]\nLogDirectory = %s/std\n\n[Orders]\nLogDirectory = %s/orders\nLogWritePeriod = 1\n' \
    "$logs" "$logs" >"$config"
  (cd "$work" && "$work/$variant/orxlog_example" "$config" "$threads" "$per_thread")
  texts=$work/$variant.txt
  python3 "$source/tests/support/logged_entries.py" "$logs/orders" >"$texts"
  found=$(grep -c '^orxlog-example message' "$texts" || true)
  distinct=$(grep '^orxlog-example message' "$texts" | sort -u | wc -l)
  threads_done=$(python3 "$source/tests/support/logged_entries.py" "$logs/std" |
    grep -c '^orxlog-example thread' || true)
  echo "$variant: $found messages ($distinct distinct), $threads_done thread lines"
  if [ "$found" -ne "$expected" ] || [ "$distinct" -ne "$expected" ] ||
    [ "$threads_done" -ne "$threads" ]; then
    echo "$variant: expected $expected messages and $threads thread lines" >&2
    exit 1
  fi
done
# The C example, built against the prefix with CMake (find_package) and with pkg-config, and the
# Python example run with the installed package. Each writes KLF files of its own; every message
# must be there, the one the C example leaves unsent with the warning added at de-initialisation.
cmake -S "$source/examples/c" -B "$work/c-cmake-build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/c-cmake-build" >/dev/null
mkdir -p "$work/c-pkgconfig-build"
# shellcheck disable=SC2046
cc -std=c99 -o "$work/c-pkgconfig-build/orxlog_c_example" "$source/examples/c/orxlog_c_example.c" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs orxloglib2c) \
  -Wl,-rpath,"$libdir"
pythondir=$(dirname "$(dirname "$(find "$prefix" -path '*/orxloglib2/__init__.py' | head -1)")")

count=50
for variant in c-cmake-build c-pkgconfig-build python; do
  logs=$work/logs-$variant
  config=$work/$variant.kcf
  printf '[StdLog]\nLogDirectory = %s\nLogWritePeriod = 1\n' "$logs" >"$config"
  if [ "$variant" = python ]; then
    (cd "$work" && PYTHONPATH="$pythondir" /usr/bin/python3 \
      "$source/examples/python/orxlog_example.py" "$config" "$count") >/dev/null
    wanted="message:$count record:$count"
  else
    (cd "$work" && "$work/$variant/orxlog_c_example" "$config" "$count") >/dev/null
    wanted="message:$count one.call:1 never.sent.explicitly.n-----.nWarning:1"
  fi
  texts=$work/$variant.txt
  python3 "$source/tests/support/logged_entries.py" "$logs" >"$texts"
  for item in $wanted; do
    found=$(grep -c "^${item%:*}" "$texts" || true)
    echo "$variant: $found lines starting '${item%:*}'"
    if [ "$found" -ne "${item##*:}" ]; then
      echo "$variant: expected ${item##*:}" >&2
      exit 1
    fi
  done
done
# C++ programs that use the C interface: one with only its header, and one with both headers in
# either order, each calling QuickLog as the headers document.
cxx_programs="c_api_from_cpp:orxloglib2c both_headers:orxloglib2c,orxloglib2"
cxx_programs="$cxx_programs both_headers_c_first:orxloglib2c,orxloglib2"
for program in $cxx_programs; do
  name=${program%%:*}
  source_file=$source/tests/package/${name%_c_first}.cpp
  defines=""
  [ "$name" = both_headers_c_first ] && defines="-DORX_C_HEADER_FIRST"
  modules=${program#*:}
  # shellcheck disable=SC2046,SC2086
  c++ -std=c++17 -Wall -Werror $defines -o "$work/$name" "$source_file" \
    $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs ${modules//,/ }) \
    -Wl,-rpath,"$libdir"
  logs=$work/logs-$name
  printf '[StdLog]\nLogDirectory = %s\nLogWritePeriod = 1\n' "$logs" >"$work/$name.kcf"
  (cd "$work" && "$work/$name" "$work/$name.kcf")
  texts=$(python3 "$source/tests/support/logged_entries.py" "$logs")
  case $name in
  c_api_from_cpp) wanted="c-from-cpp quick|c-from-cpp message" ;;
  *) wanted="both-headers c++|both-headers c" ;;
  esac
  IFS='|' read -ra lines <<<"$wanted"
  for line in "${lines[@]}"; do
    if ! grep -qx "$line" <<<"$texts"; then
      echo "$name: '$line' not written" >&2
      exit 1
    fi
  done
  echo "$name: built as C++ and wrote its messages"
done
echo "package test passed"
