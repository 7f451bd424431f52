#!/usr/bin/env bash
# zembu started with its standard streams closed: the files it opens must not
# take their numbers, or the console would write into the log. Each run must
# leave the same log and output file as a run with all three streams open.
#
#   streams-closed.sh ZEMBU
set -u
zembu=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '\\usepackage{zembu}\n\\qov{1:2>}\n\\qov{1:1:+=1:>}\n' >paper.tex
undate() { sed -E '2s/ -- .*/ -- DATE/' "$1"; }
"$zembu" paper </dev/null >/dev/null 2>&1
undate paper.qog >want.qog
undate paper.qov >want.qov
fail=0
for closed in '<&-' '>&-' '<&- >&-' '<&- >&- 2>&-' '>&- 2>&-'; do
  rm -f paper.qog paper.qov
  eval "\"\$zembu\" paper </dev/null >/dev/null 2>/dev/null $closed"
  status=$?
  if [ $status != 0 ] || ! cmp -s want.qog <(undate paper.qog) || ! cmp -s want.qov <(undate paper.qov); then
    echo "with $closed: status $status, log and output file:"
    cat paper.qog paper.qov | head -20
    fail=1
  fi
done
[ $fail = 0 ] && echo "streams closed: ok"
exit $fail
