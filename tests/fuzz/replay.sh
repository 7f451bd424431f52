#!/usr/bin/env bash
# Runs zembu on every document of the fuzzing corpus, each as the main file
# paper.tex beside the small files that the corpus includes (files/), and
# checks that each run ends by itself, cleanly, with one of the program's
# statuses: no crash, no sanitizer report, no hang, and a message for every
# failure. Standard error may hold only the program's diagnostics: a head
# line "PLACE: error: ..." or "PLACE: warning: ...", after one with a line
# and column the source line and a caret, and the closing count of errors
# and warnings.
#
#   replay.sh ZEMBU [CORPUSDIR...]   (default: corpus/ beside this script)
set -u
here=$(cd "$(dirname "$0")" && pwd)
zembu=$(realpath "$1")
shift
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=("$here/corpus")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=0 bad=0
for dir in "${dirs[@]}"; do
  for doc in "$dir"/*; do
    [ -f "$doc" ] || continue
    runs=$((runs + 1))
    rm -rf "$work/run" && cp -a "$here/files" "$work/run" && cp "$doc" "$work/run/paper.tex"
    (cd "$work/run" && exec timeout 20 "$zembu" paper </dev/null >"$work/stdout" 2>"$work/stderr")
    status=$?
    why=""
    case $status in
    0) grep -q "^> calculated [0-9]* expressions output written to 'paper.qov'.$" "$work/stdout" ||
         why="status 0 without the closing line" ;;
    1) { grep -q "^> calculated [0-9]* expressions output written to 'paper.qov'.$" "$work/stdout" &&
         grep -q ': error: ' "$work/stderr"; } || why="status 1 without the closing line and an error" ;;
    2|3|4) grep -q 'Error' "$work/stdout" || why="status $status without an error message" ;;
    124) why="no end within 20 seconds" ;;
    *) why="status $status" ;;
    esac
    if [ -z "$why" ] && ! awk '
        expect > 0 { expect--; if (expect == 0 && $0 !~ /^[ \t]*\^$/) bad = 1; next }
        /^[^ ]*:[0-9]+:[0-9]+: (error|warning): / { expect = 2; next }
        /^[^ ]*: (error|warning): / { next }
        /^zembu: [0-9]+ (error|warning)s?( \(the first [0-9]+ told\))?(, [0-9]+ warnings?( \(the first [0-9]+ told\))?)?$/ { next }
        { bad = 1 }
        END { exit bad || expect }' "$work/stderr"; then
      why="text on standard error that is no diagnostic"
    fi
    # A run that finished with status 1 did so for a formula that failed.
    case $status in
    1|2|3|4) [ -z "$why" ] && ! grep -q ': error: ' "$work/stderr" && why="status $status without an error on standard error" ;;
    esac
    # Whatever the outcome, the log and the output file begin with their headers.
    if [ -z "$why" ]; then
      head -1 "$work/run/paper.qog" 2>/dev/null | grep -qx "log-file 'paper.qog'" || why="no log header"
      head -1 "$work/run/paper.qov" 2>/dev/null | grep -qx "%%include-file 'paper.qov' for zembu.sty" ||
        why="no output file header"
    fi
    if [ -n "$why" ]; then
      bad=$((bad + 1))
      echo "FAIL $(basename "$doc"): $why"
      head -c 2000 "$work/stderr" | sed 's/^/  /'
    fi
  done
done
echo "replay: $((runs - bad)) passed, $bad failed"
[ $runs -gt 0 ] && [ $bad = 0 ]
