#!/usr/bin/env bash
# A run ended from outside half-way through a large document leaves the log
# and the output file of the run before it whole. SIGINT, SIGTERM and SIGHUP
# also remove the files the run was writing, and the run ends by the signal;
# SIGKILL cannot be caught, and leaves the output file's temporary file
# (paper.qov.zembu-XXXXXX) behind, beside the untouched paper.qov.
#
#   interrupted.sh ZEMBU
set -u
set -m # background runs take SIGINT as a run started by hand does
zembu=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0

printf '\\usepackage{zembu}\n\\qov{1:7>}\n' >paper.tex
"$zembu" paper </dev/null >/dev/null || { echo "the first run failed"; exit 1; }
cp paper.qov before.qov
cp paper.qog before.qog
{ echo '\usepackage{zembu}'; yes '\qov{1:2:+=1:>}' | head -n 8000000; } >paper.tex

for sig in KILL INT TERM HUP; do
  "$zembu" paper </dev/null >/dev/null 2>&1 &
  pid=$!
  # Wait until the run has written part of its output.
  for ((i = 0; i < 500; i++)); do
    tmp=$(find . -name 'paper.qov.zembu-*' -size +64k | head -n 1)
    [ -n "$tmp" ] && break
    sleep 0.01
  done
  if [ -z "$tmp" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "SIG$sig: the run was not caught half-way"; fail=1
  fi
  kill -s "$sig" "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  want=$((128 + $(kill -l "$sig")))
  [ "$status" = "$want" ] || { echo "SIG$sig: status $status, not $want"; fail=1; }
  cmp -s paper.qov before.qov || { echo "SIG$sig: paper.qov changed"; fail=1; }
  cmp -s paper.qog before.qog || { echo "SIG$sig: paper.qog changed"; fail=1; }
  left=$(find . -name '*.zembu-*' | sort)
  if [ "$sig" = KILL ]; then
    [ -n "$left" ] || { echo "SIGKILL: no temporary file left, so the run was not caught writing"; fail=1; }
    rm -f ./*.zembu-*
  elif [ -n "$left" ]; then
    echo "SIG$sig: left behind: $left"; fail=1
  fi
done
[ $fail = 0 ] && echo "interrupted runs: ok"
exit $fail
