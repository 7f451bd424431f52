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
#            exactly in/ plus out/ (without stdout, status and stderr).
#            With "stderr" in out/, standard error must be that text byte for byte;
#            without it, any text on standard error fails the case.
#   gen      optional executable: makes further input files in the run folder (its
#            working directory) before the run, for inputs too large to keep in git.
#            What it makes counts as part of in/.
#   limits   optional: ulimit options for the run alone, one per line ("-n 6", "-f 64";
#            "#" starts a comment line); a limit that cannot be set fails the case.
#   maxrss   optional: the most resident memory the run may take, in KiB, as
#            /usr/bin/time measures it; not measured where ZEMBU_SANITIZED is set,
#            since the sanitizers' own memory would count.
#   maxtime  optional: the most seconds the run may take (wall clock, as /usr/bin/time
#            measures it), for a case whose cost must not grow with the square of its
#            size; not measured where ZEMBU_SANITIZED is set either.
#   check    optional executable: runs after the run in the folder of what the run
#            left (stdout, status and the files it made, dates replaced), with the
#            run folder as its argument and the program in $ZEMBU. It checks what
#            varies from run to run (where a failed write stops a run) and writes
#            those files as out/ holds them; a non-zero status fails the case.
#   cut      optional: files too large for out/, shortened after check, one per line
#            ("#" starts a comment line):
#              FILE lines HEAD TAIL   keeps the first HEAD and the last TAIL lines and
#                                     writes those between as one line
#                                     "[N lines, md5 SUM]" (md5sum of their bytes);
#              FILE runs              writes every run of more than 3 equal lines as
#                                     "[N x] LINE", and within a line every run of more
#                                     than 16 equal characters as "[N x C]".
# The date text in the second line of the log and the output file is replaced by
# DATE before comparing; both must carry the same date. Standard input is /dev/null.
# --update writes out/ from the actual run, for a new case that has been checked by
# hand; a shortened file's md5 stands for lines that must have been checked too.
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

limits=()
if [ -f "$case/limits" ]; then mapfile -t limits < <(grep -v '^#' "$case/limits"); fi
timed=()
if { [ -f "$case/maxrss" ] || [ -f "$case/maxtime" ]; } && [ -z "${ZEMBU_SANITIZED:-}" ]; then
  timed=(/usr/bin/time -f "%e %M" -o "$work/rss")
fi

(cd "$work/run" || exit 1
  # The limits come after the redirections, which need descriptors of their own.
  exec </dev/null >"$work/actual/stdout" 2>"$work/stderr"
  # No descriptor but these three, whatever the caller left open (ctest does):
  # a case may count them. Bash keeps its script on 255, closed at exec.
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    if [ "$fd" -gt 2 ] && [ "$fd" != 255 ]; then eval "exec $fd>&-" 2>/dev/null; fi
  done
  for l in "${limits[@]}"; do
    [ -n "$l" ] || continue
    # shellcheck disable=SC2086 # "-n 6" is an option and its value
    ulimit $l || { touch "$work/nolimit"; exit 1; }
  done
  exec "${timed[@]}" "$zembu" "${args[@]}")
echo "$?" >"$work/actual/status"
if [ -e "$work/nolimit" ]; then
  echo "$name: a limit cannot be set:"
  cat "$work/stderr"
  exit 1
fi
rss=""
secs=""
if [ ${#timed[@]} -gt 0 ]; then read -r secs rss < <(tail -n 1 "$work/rss"); fi
[ -f "$case/maxrss" ] || rss=""
[ -f "$case/maxtime" ] || secs=""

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

# Standard error is compared as a file of its own where the case expects text there.
if [ -f "$case/out/stderr" ] || { [ $update = 1 ] && [ -s "$work/stderr" ]; }; then
  cp "$work/stderr" "$work/actual/stderr"
fi

if [ -x "$case/check" ] && ! (cd "$work/actual" && ZEMBU=$zembu "$case/check" "$work/run"); then
  echo "$name: check failed"
  exit 1
fi

# Shortens FILE (in the folder of what the run left) as a line of the cut file says.
cutfile() { # FILE lines HEAD TAIL | FILE runs
  local f=$work/actual/$1 n
  [ -f "$f" ] || { echo "$name: cut names $1, which the run did not leave"; return 1; }
  case "$2" in
  lines)
    [[ ${3:-} =~ ^[0-9]+$ && ${4:-} =~ ^[0-9]+$ ]] || { echo "$name: cut: not a line count in: $*"; return 1; }
    n=$(awk 'END { print NR }' "$f")
    [ "$n" -gt $(($3 + $4)) ] || return 0
    { head -n "$3" "$f"
      echo "[$((n - $3 - $4)) lines, md5 $(sed -n "$(($3 + 1)),$((n - $4))p" "$f" | md5sum | cut -d' ' -f1)]"
      tail -n "$4" "$f"; } >"$f.cut" ;;
  runs)
    awk '
      function squeeze(s,   out, i, j, n, c) {
        if (length(s) <= 16) return s
        out = ""; n = length(s); i = 1
        while (i <= n) {
          c = substr(s, i, 1); j = i
          while (j < n && substr(s, j + 1, 1) == c) j++
          out = out (j - i + 1 > 16 ? "[" (j - i + 1) " x " c "]" : substr(s, i, j - i + 1))
          i = j + 1
        }
        return out
      }
      function flush(   k) {
        if (count > 3) print "[" count " x] " squeeze(last)
        else for (k = 0; k < count; k++) print squeeze(last)
      }
      NR > 1 && $0 == last { count++; next }
      NR > 1 { flush() }
      { last = $0; count = 1 }
      END { if (NR) flush() }' "$f" >"$f.cut"
    # awk ends every line; keep a last line without a line end as it was.
    if [ -s "$f" ] && [ -n "$(tail -c 1 "$f")" ]; then truncate -s -1 "$f.cut"; fi ;;
  *) echo "$name: cut: neither lines nor runs in: $*"; return 1 ;;
  esac
  mv "$f.cut" "$f"
}
if [ -f "$case/cut" ]; then
  while read -r f how head tail; do
    case $f in '' | '#'*) continue ;; esac
    cutfile "$f" "$how" "$head" "$tail" || exit 1
  done <"$case/cut"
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
if [ ! -f "$case/out/stderr" ] && [ -s "$work/stderr" ]; then
  echo "$name: unexpected text on standard error:"
  head -20 "$work/stderr"
  fail=1
fi
if [ -n "$rss" ] && ! { [[ $rss =~ ^[0-9]+$ ]] && [ "$rss" -le "$(cat "$case/maxrss")" ]; }; then
  echo "$name: the run took $rss KiB of memory, more than $(cat "$case/maxrss") KiB"
  fail=1
fi
if [ -n "$secs" ] && ! awk -v s="$secs" -v m="$(cat "$case/maxtime")" 'BEGIN { exit !(s + 0 <= m + 0) }'; then
  echo "$name: the run took $secs s, more than $(cat "$case/maxtime") s"
  fail=1
fi
if [ "$(sort -u <<<"$dates" | grep -c .)" -gt 1 ]; then
  echo "$name: the log and the output file carry different dates:"
  echo "$dates"
  fail=1
fi
[ $fail = 0 ] && echo "$name: ok"
exit $fail
