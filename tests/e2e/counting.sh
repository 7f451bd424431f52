#!/usr/bin/env bash
# A long document for the cases that check what an error exit leaves behind:
# N counting expressions, each adding 1 to register 1, then one last line.
#
#   counting.sh gen N LASTLINE   (in the run folder) writes paper.tex
#   counting.sh check N [MARKS]  (in the folder of what the run left) checks that
#       paper.qog and paper.qov hold every line of the N expressions, byte for
#       byte, then cuts them to their header and what follows the expressions,
#       and the progress marks on the console (MARKS, N + 1 by default) to their count.
set -u
n=$2
if [ "$1" = gen ]; then
  { echo '\usepackage{zembu}'; echo '\qov{2:1=}'
    for ((i = 0; i < n; i++)); do echo '\qov{1:2:+=1:>}'; done
    printf '%s\n' "$3"; } >paper.tex
  exit 0
fi
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail=0
expect() { # FILE HEADERLINES LINES: after its header, FILE goes on with LINES
  local lines; lines=$(wc -l <"$3")
  if ! head -n $(($2 + lines)) "$1" | tail -n "$lines" | cmp -s - "$3"; then
    echo "$1 does not hold the $n expressions' lines in order" >&2
    fail=1
  fi
  { head -n "$2" "$1"; tail -n +$(($2 + lines + 1)) "$1"; } >"$1.cut" && mv "$1.cut" "$1"
}
awk -v n="$n" 'BEGIN { print "0 2:1=}-> -2:=1.000000 (n=) ";
  for (i = 1; i <= n; i++) printf "%d 1:2:+=1:>}-> 1:=%d.000000 (+>) \n", i, i }' >"$t/log"
awk -v n="$n" 'BEGIN { print "\\def\\@qov@tmp{}\\or%";
  for (i = 1; i <= n; i++) printf "\\def\\@qov@tmp{%d.00}\\or%%\n", i }' >"$t/qov"
expect paper.qog 4 "$t/log"
expect paper.qov 5 "$t/qov"
# One progress mark per expression, shown here by their count.
want=${3:-$((n + 1))}
marks=$(sed -n '6s/^> calculating: \(\.*\).*/\1/p' stdout)
if [ "${#marks}" != "$want" ]; then echo "stdout shows ${#marks} marks" >&2; fail=1; fi
sed -i "6s/^> calculating: \.*/> calculating: ($want marks)/" stdout
exit $fail
