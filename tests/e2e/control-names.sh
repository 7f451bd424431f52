#!/usr/bin/env bash
# File names with control characters (ESC, BEL, CR, LF) reach neither the
# console nor standard error raw: an escape sequence in a name could clear
# the screen or set the window title, and a line end would break the
# FILE:LINE:COLUMN form that editors read. Each is shown as '?'.
#
#   control-names.sh ZEMBU
set -u
zembu=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0

esc=$'esc\e[2J\e]0;TITLE\a'
crlf=$'cr\rlf\nname'
main=$'doc\e[31m\a'
# Each included file holds a formula that fails, so that its name is the
# FILE of a diagnostic; the main file ends with an error that stops the run
# (on its line 6: the CR and the LF in the name end lines of the document).
printf '\\qovf{1+}\n' >"$esc.tex"
printf 'x \\qovf{2*}\n' >"$crlf.tex"
printf '\\usepackage{zembu}\n\\input{%s}\n\\input{%s}\n\\input{missing%s}\n' "$esc" "$crlf" $'\e[H' >"$main.tex"
"$zembu" "$main" </dev/null >stdout 2>stderr
status=$?
[ "$status" = 2 ] || { echo "status $status, not 2"; fail=1; }

# No byte below 32 but the line end, and no DEL, on either stream.
for s in stdout stderr; do
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$s"; then
    echo "a control character reaches $s:"; cat -A "$s" | head; fail=1
  fi
done
want_err=$'esc?[2J?]0;TITLE?.tex:1:9: error: a value is missing after \'+\'
cr?lf?name.tex:1:11: error: a value is missing after \'*\'
doc?[31m?.tex:6:1: error: cannot open \'missing?[H\' or \'missing?[H.tex\': No such file or directory'
got_err=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: error: ' stderr)
[ "$got_err" = "$want_err" ] || { echo "diagnostics:"; echo "$got_err"; echo "not:"; echo "$want_err"; fail=1; }
for line in "> opening 'doc?[31m?.tex' for reading ... done." "> opening 'doc?[31m?.qog' for noting .... done." \
  "> opening inputfile 'esc?[2J?]0;TITLE?.tex' for reading ... done." \
  "> opening inputfile 'cr?lf?name.tex' for reading ... done." \
  "> Error:   could not open inputfile 'missing?[H' "; do
  grep -qxF -- "$line" stdout || { echo "the console lacks: $line"; cat stdout; fail=1; }
done
[ $fail = 0 ] && echo "control characters in names: ok"
exit $fail
