#!/usr/bin/env bash
# Every message with a place that the end-to-end cases expect on standard
# error must point into the case's input: the file it names exists, its line
# holds the source line the message shows, a backslash stands at its column,
# and the command the message quotes ('\qov{...}', '\begin{', ...) starts there.
# A message about a formula or an expression may point into its text instead.
#
#   diag-places.sh CASESDIR
set -u
export LC_ALL=C # documents may hold any bytes
cases=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checked=0 bad=0
for case in "$cases"/*/; do
  [ -f "$case/out/stderr" ] || continue
  rm -rf "$work/run" && mkdir "$work/run"
  [ -d "$case/in" ] && cp -a "$case/in/." "$work/run/"
  if [ -x "$case/gen" ] && ! (cd "$work/run" && "$case/gen" >/dev/null 2>&1); then
    echo "$(basename "$case"): gen failed"; bad=$((bad + 1)); continue
  fi
  while IFS= read -r head && IFS= read -r shown; do
    checked=$((checked + 1))
    file=$(sed -E 's/^(.*):([0-9]+):([0-9]+): (error|warning): .*/\1/' <<<"$head")
    line=$(sed -E 's/^(.*):([0-9]+):([0-9]+): (error|warning): .*/\2/' <<<"$head")
    col=$(sed -E 's/^(.*):([0-9]+):([0-9]+): (error|warning): .*/\3/' <<<"$head")
    why=""
    if [ ! -f "$work/run/$file" ]; then
      why="no file $file"
    else
      # The line as the file holds it, without its end; a long one is shown in part.
      # Lines end at LF, CRLF or a lone CR, as TeX reads them. Control
      # characters are shown as '?', as the messages show them.
      text=$(perl -pe 's/\r(?!\n)/\n/g' "$work/run/$file" | sed -n "${line}{s/\r\$//;p;q}" | tr '\000-\010\013-\037\177' '?')
      at=${text:$((col - 1))}
      quote=$(grep -a -o "'\\\\[^']*'" <<<"${head#*: }" | head -1 | sed -e "s/^'//" -e "s/'\$//" -e 's/\.\.\.$//')
      # A formula's or an expression's message points into its text, at what
      # it quotes first or, quoting nothing there, at least inside the argument.
      anyquote=$(grep -a -o "'[^']*'" <<<"${head#*: }" | head -1 | sed -e "s/^'//" -e "s/'\$//")
      if [ "${at:0:1}" != '\' ]; then
        if ! { [ -n "$anyquote" ] && [ "${at:0:${#anyquote}}" = "$anyquote" ]; } &&
           [[ "${text:0:$((col - 1))}" != *'\qovf{'* && "${text:0:$((col - 1))}" != *'\qov{'* ]]; then
          why="no backslash, nor what the message quotes, at column $col"
        fi
      # A quote may run on past the line end: what the line holds of it must match.
      elif [ -n "$quote" ] && n=$((${#quote} < ${#at} ? ${#quote} : ${#at})) && [ "${at:0:$n}" != "${quote:0:$n}" ]; then
        why="$quote does not start at column $col"
      elif [ "${shown#...}" = "$shown" ] && [ "$shown" != "${text:0:${#shown}}" ]; then
        why="the line shown is not line $line"
      fi
    fi
    if [ -n "$why" ]; then
      bad=$((bad + 1))
      echo "$(basename "$case"): $head: $why"
    fi
  done < <(grep -a -A1 -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning): ' "$case/out/stderr" | grep -a -v '^--$')
done
echo "diag-places: $checked messages, $bad wrong"
[ "$checked" -gt 0 ] && [ "$bad" = 0 ]
