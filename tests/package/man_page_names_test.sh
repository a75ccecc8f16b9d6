#!/usr/bin/env bash
# Checks the title and NAME line of each built manual page: the title is the program's name in
# capitals, section 1, and NAME reads "<program> - <summary>".
# Usage: man_page_names_test.sh <program>|<summary>|<page.1.gz>...
set -euo pipefail
status=0
for entry in "$@"; do
  IFS='|' read -r program summary page <<<"$entry"
  text=$(gzip -dc "$page")
  title=$(grep -m1 '^\.TH ' <<<"$text")
  name=$(sed -n '/^\.SH NAME$/{n;p;q}' <<<"$text")
  if [[ "$title" != ".TH ${program^^} \"1\" "* ]]; then
    echo "FAIL: $page: title line '$title'" >&2
    status=1
  fi
  if [ "$name" != "$program \\- $summary" ]; then
    echo "FAIL: $page: NAME line '$name'" >&2
    status=1
  fi
  echo "$program: $title | $name"
done
exit $status
