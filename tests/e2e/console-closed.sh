#!/usr/bin/env bash
# zembu with a console that nobody reads any more (a pager quit, "| head"):
# its console writes fail, but the run goes on and leaves the same log, output
# file and status as a run whose console is written to /dev/null.
#
#   console-closed.sh ZEMBU
set -u
zembu=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
undate() { sed -E '2s/ -- .*/ -- DATE/' "$1"; }
fail=0
# last line of the document | status
while IFS='|' read -r last status; do
  { echo '\usepackage{zembu}'
    for ((i = 0; i < 100000; i++)); do echo '\qov{1:1:+=1:>}'; done
    echo "$last"; } >paper.tex
  rm -f paper.qog paper.qov
  "$zembu" paper </dev/null >/dev/null
  want=$?
  undate paper.qog >want.qog
  undate paper.qov >want.qov
  rm -f paper.qog paper.qov
  # head exits at once; more than a pipe's worth of marks follows.
  "$zembu" paper </dev/null | head -c 0
  got=${PIPESTATUS[0]}
  if [ "$got" != "$status" ] || [ "$want" != "$status" ]; then
    echo "after '$last': status $got, and $want with the console read; not $status"; fail=1
  fi
  for f in qog qov; do
    if ! cmp -s "want.$f" <(undate "paper.$f"); then
      echo "after '$last': paper.$f differs from that of a run with the console read:"
      diff "want.$f" <(undate "paper.$f") | head -5 | cut -c1-200; fail=1
    fi
  done
done <<'EOF_TABLE'
\qov{1:>}|0
\qov{1:2:+}|3
EOF_TABLE
[ $fail = 0 ] && echo "console closed: ok"
exit $fail
