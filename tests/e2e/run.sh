#!/usr/bin/env bash
# Runs one end-to-end case of zembu and compares everything it leaves behind.
#
#   run.sh [--update] ZEMBU CASEDIR
#
# A case folder holds:
#   in/      the files of the document (copied to a fresh folder; the run happens there)
#   args     optional: the arguments, one per line (no file: the one argument "paper";
#            an empty file: no argument at all)
#   out/     what the run must leave: "stdout", "status", and every file the run
#            creates or changes, by name. The set of files after the run must be
#            exactly in/ plus out/ (without stdout and status).
#   gen      optional executable: makes further input files in the run folder (its
#            working directory) before the run, for inputs too large to keep in git.
#            What it makes counts as part of in/.
#   check    optional executable: runs after the run in the folder of what the run
#            left (stdout, status and the files it made, dates replaced), with the
#            run folder as its argument. It checks what is too large for out/ and
#            shortens those files to what out/ holds; a non-zero status fails the case.
# The date text in the second line of the log and the output file is replaced by
# DATE before comparing; both must carry the same date. Standard input is /dev/null.
# --update writes out/ from the actual run, for a new case that has been checked by hand.
set -u
update=0
if [ "${1:-}" = --update ]; then update=1; shift; fi
zembu=$(realpath "$1")
case=$(realpath "$2")
name=$(basename "$case")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/actual"
[ -d "$case/in" ] && cp -a "$case/in/." "$work/run/"
if [ -x "$case/gen" ] && ! (cd "$work/run" && "$case/gen"); then
  echo "$name: gen failed"
  exit 1
fi
# Every input file with its checksum, to tell the files the run made or changed.
sums() { (cd "$work/run" && find . -mindepth 1 -type f -exec md5sum {} + | sort -k2); }
before=$(cd "$work/run" && find . -mindepth 1 \( -type f -o -type l \) | sort)
beforesums=$(sums)

args=(paper)
if [ -f "$case/args" ]; then mapfile -t args < "$case/args"; fi

(cd "$work/run" && exec "$zembu" "${args[@]}" </dev/null >"$work/actual/stdout" 2>"$work/stderr")
echo "$?" >"$work/actual/status"

datere=' -- [0-9]{4}/[0-9]{2}/[0-9]{2}  [0-9]{2}:[0-9]{2}:[0-9]{2}$'
dates=""
after=$(cd "$work/run" && find . -mindepth 1 \( -type f -o -type l \) | sort)
while IFS= read -r f; do
  [ -n "$f" ] || continue
  f=${f#./}
  if [ -f "$work/run/$f" ] && ! [ -L "$work/run/$f" ]; then
    d=$(sed -n -E "2{/$datere/s/.*--//p}" "$work/run/$f" 2>/dev/null)
    [ -n "$d" ] && dates="$dates$d"$'\n'
    if ! grep -qxF "./$f" <<<"$before" || ! grep -qxF "$(cd "$work/run" && md5sum "./$f")" <<<"$beforesums"; then
      mkdir -p "$(dirname "$work/actual/$f")"
      sed -E "2s#$datere# -- DATE#" "$work/run/$f" >"$work/actual/$f"
    fi
  fi
done <<<"$after"

if [ -x "$case/check" ] && ! (cd "$work/actual" && "$case/check" "$work/run"); then
  echo "$name: check failed"
  exit 1
fi

if [ $update = 1 ]; then
  rm -rf "$case/out"
  cp -a "$work/actual" "$case/out"
  echo "updated $name"
  exit 0
fi

fail=0
if [ ! -d "$case/out" ]; then echo "$name: no out/ folder"; exit 1; fi
expected=$(cd "$case/out" && find . -type f | sort)
actual=$(cd "$work/actual" && find . -type f | sort)
if [ "$expected" != "$actual" ]; then
  echo "$name: the run left other files than expected"
  diff <(echo "$expected") <(echo "$actual") | sed 's/^/  /'
  fail=1
fi
while IFS= read -r f; do
  f=${f#./}
  [ -f "$work/actual/$f" ] || continue
  if ! cmp -s "$case/out/$f" "$work/actual/$f"; then
    echo "$name: $f differs (expected, actual):"
    diff -u -a --label "expected/$f" --label "actual/$f" "$case/out/$f" "$work/actual/$f" | head -60
    fail=1
  fi
done <<<"$expected"
if [ "$(sort -u <<<"$dates" | grep -c .)" -gt 1 ]; then
  echo "$name: the log and the output file carry different dates:"
  echo "$dates"
  fail=1
fi
if [ -s "$work/stderr" ]; then
  echo "$name: unexpected text on standard error:"
  head -20 "$work/stderr"
  fail=1
fi
[ $fail = 0 ] && echo "$name: ok"
exit $fail
