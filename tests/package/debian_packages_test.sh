#!/usr/bin/env bash
# Builds the Debian packages (scripts/package), lets lintian check each one (errors fail the test,
# warnings are listed), checks that every file `cmake --install` installs is in exactly one
# package, unpacks all packages into a scratch root and uses them from there: the demonstration
# program writes its logs and the unpacked orxlogcat reads them back, the Python binding imports
# from the root and logs, every program has a manual page that man renders without warnings, and
# every link of the user guide resolves.
# Usage: tests/package/debian_packages_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
build=$source/build/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "debian packages: $*" >&2
  exit 1
}

if ! scripts/package >"$work/package.log" 2>&1; then
  cat "$work/package.log" >&2
  fail "packages not built"
fi
mapfile -t debs < <(grep '\.deb$' "$work/package.log" | sed "s|^|$source/|")
[ ${#debs[@]} -gt 0 ] || fail "no packages built"
echo "built: ${debs[*]##*/}"

# lintian: exit status 1 for errors, 2 when it could not check; the warnings are listed.
status=0
lintian --tag-display-limit 0 "${debs[@]}" >"$work/lintian.txt" 2>&1 || status=$?
cat "$work/lintian.txt"
[ "$status" -eq 0 ] || fail "lintian reports errors or failed (status $status)"
echo "lintian: no errors, $(grep -c '^W: ' "$work/lintian.txt" || true) warnings"

# Every installed file belongs to exactly one package (an install() without a component or with
# a component no package takes would be missing).
DESTDIR=$work/install cmake --install "$build" >/dev/null
(cd "$work/install" && find . ! -type d | sed 's|^\.||' | sort) >"$work/installed.txt"
root=$work/root
mkdir -p "$root"
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\.||'
done | sort >"$work/packaged.txt"
uniq -d "$work/packaged.txt" | grep . && fail "files in more than one package"
# The packages add their copyright, changelog and systemd/tmpfiles settings to the installed files.
comm -23 "$work/installed.txt" "$work/packaged.txt" | grep . && fail "installed files in no package"

# Dependencies: the libraries' users name them with the exact version, the Qt programs the
# plugins they load at run time, and dpkg-shlibdeps found the Debian libraries.
version=$(dpkg-deb -f "${debs[0]}" Version)
for deb in "${debs[@]}"; do
  package=$(dpkg-deb -f "$deb" Package)
  depends=$(dpkg-deb -f "$deb" Depends)
  case $package in
  liborxloglib2-dev | python3-orxloglib2) wanted="liborxloglib2 (= $version)" ;;
  orxlog-nats) wanted="liborxloglib2 (= $version)|libnats" ;;
  orxlogbook) wanted="qt6-qpa-plugins|libqt6svg6" ;;
  orxconfigmanager) wanted="qt6-qpa-plugins" ;;
  orxlogservermgr) wanted="orxlogserver (= $version)|qt6-qpa-plugins" ;;
  *) wanted="" ;;
  esac
  IFS='|' read -ra needed <<<"$wanted"
  for item in "${needed[@]}"; do
    [[ $depends == *"$item"* ]] || fail "$package: '$item' not in Depends '$depends'"
  done
  contents=$(dpkg-deb -c "$deb")
  if grep -q '/usr/bin/\|\.so' <<<"$contents"; then
    [[ $depends == *libc6* ]] || fail "$package: no shared library dependencies ('$depends')"
  fi
done

libdir=$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
export LD_LIBRARY_PATH=$libdir

# The demonstration program from the root (it finds its configuration from its own place), and
# the unpacked orxlogcat reading what it wrote.
"$root/usr/bin/orxdemo" --dir "$work/demo" >/dev/null
"$root/usr/bin/orxlogcat" "$work/demo/Log/StdLog" >"$work/demo.txt"
steps=$(grep -cE '	(Network|Storage|Scheduler) step [0-9]+ of 25, ' "$work/demo.txt" || true)
[ "$steps" -eq 75 ] || fail "orxlogcat read $steps of the demo's 75 steps"
grep -q '	Main	Startup	OrxDemo started$' "$work/demo.txt" || fail "demo start line not read"
echo "demo: orxlogcat read its 75 steps"

# The Python binding from the root logs into a KLF file that orxlogcat reads.
pythondir=$root/usr/lib/python3/dist-packages
printf '[StdLog]\nLogDirectory = %s/python-log\nLogWritePeriod = 1\n' "$work" >"$work/python.kcf"
PYTHONPATH=$pythondir /usr/bin/python3 - "$root" "$work/python.kcf" <<'PY'
import sys
import orxloglib2
root, config = sys.argv[1:]
assert orxloglib2.__file__.startswith(root), orxloglib2.__file__
lib = orxloglib2.OrxLogLib()
assert lib.Initialize("PackageTest", config), lib.LastErrorDescription
lib.QuickLog("Python", "Import", "logged from " + orxloglib2.__file__)
lib.Deinitialize()
PY
grep -q "	Python	Import	logged from $pythondir/orxloglib2/" \
  <("$root/usr/bin/orxlogcat" "$work/python-log") || fail "the Python binding's message not read"
echo "python: the binding imports from the root and logs"

# A manual page for every program, rendered by man without warnings.
for program in "$root"/usr/bin/*; do
  page=$root/usr/share/man/man1/${program##*/}.1.gz
  [ -f "$page" ] || fail "no manual page for ${program##*/}"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man ${program##*/}: $warnings"
done
echo "manual pages: $(find "$root/usr/share/man/man1" -name '*.1.gz' | wc -l), rendered cleanly"

# The user guide: the viewer opens its index, and every local link resolves. The chapter on
# shipping logs onward is written beside this one and may not be there yet.
guide=$root/usr/share/doc/orxlog/guide
[ -f "$guide/index.html" ] || fail "no user guide"
if [ -f "$root/usr/bin/orxlogbook" ]; then
  # The viewer holds the path relative to its own folder as a Qt (UTF-16) string.
  python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
    "$root/usr/bin/orxlogbook" "share/doc/orxlog/guide/index.html" ||
    fail "orxlogbook's Help does not open the guide"
fi
for page in "$guide"/*.html; do
  grep -oE '(href|src)="[^"#:]+' "$page" | sed 's/^[a-z]*="//' | sort -u | while read -r link; do
    [ -e "$guide/$link" ] || [ "$link" = shipping.html ] || fail "${page##*/}: broken link $link"
  done
done
echo "user guide: every link resolves"
echo "debian packages test passed"
