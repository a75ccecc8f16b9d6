#!/bin/sh
# The MIME package maps *.kcf to the type the desktop entry opens.
# Usage: mime_type_test.sh <mime package xml> <desktop entry>
set -eu
xml=$1
desktop=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$xml" "$work/mime/packages/"
update-mime-database "$work/mime"
type=$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$xml")
grep -qx "50:$type:\*.kcf" "$work/mime/globs2" || { echo "*.kcf not mapped to $type"; exit 1; }
grep -qx "MimeType=$type;" "$desktop" || { echo "desktop entry does not open $type"; exit 1; }
grep -qx "Exec=orxconfigmanager %f" "$desktop" || { echo "desktop entry does not pass the file"; exit 1; }
echo "ok: *.kcf is $type and opens in orxconfigmanager"
