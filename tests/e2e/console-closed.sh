#!/usr/bin/env bash
# zembu with a console that nobody reads any more (a pager quit, "| head"):
# its console writes fail, but the run goes on, writes the log and the output
# file whole and ends with the status it would have had.
#
#   console-closed.sh ZEMBU
set -u
zembu=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
# last line of the document | status | value lines in the output file | last line of the log
while IFS='|' read -r last status lines logend; do
  { echo '\usepackage{zembu}'
    for ((i = 0; i < 100000; i++)); do echo '\qov{1:1:+=1:>}'; done
    echo "$last"; } >paper.tex
  rm -f paper.qog paper.qov
  # head exits at once; more than a pipe's worth of marks follows.
  "$zembu" paper </dev/null | head -c 0
  got=${PIPESTATUS[0]}
  if [ "$got" != "$status" ]; then
    echo "after '$last': status $got, not $status"; fail=1
  fi
  if [ "$(tail -n 1 paper.qog)" != "$logend" ]; then
    echo "after '$last': the log ends in '$(tail -n 1 paper.qog | head -c 200)'"; fail=1
  fi
  values=$(grep -c '^\\def\\@qov@tmp{' paper.qov)
  if [ "$values" != "$lines" ]; then
    echo "after '$last': $values value lines, not $lines"; fail=1
  fi
done <<'EOF_TABLE'
\qov{1:>}|0|100001|Calculated 100001 expressions output written to 'paper.qov', ready.
\qov{1:2:+}|3|100000|> Error: > Error in expression 100001 1:2:+}
EOF_TABLE
[ $fail = 0 ] && echo "console closed: ok"
exit $fail
