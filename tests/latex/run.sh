#!/usr/bin/env bash
# Runs one LaTeX case: a document goes through zembu and then pdflatex, and
# the text of the PDF is checked for the numbers it must show.
#
#   run.sh ZEMBU SOURCEDIR BUILDDIR CASEDIR
#
# A case folder holds the files of its document(s) and a script case.sh. The
# files are copied to a fresh folder and case.sh is sourced there, with the
# helpers below. The package is taken from SOURCEDIR/latex (through TEXINPUTS).
#
# Exit status 77 (reported as skipped) when pdflatex or pdftotext is missing;
# a case may ask for more programs with `needs PROGRAM...`, for LaTeX
# packages with `needs_sty PACKAGE...`, and for any TeX file with
# `needs_tex FILE...`.
set -u
zembu=$(realpath "$1")
srcdir=$(realpath "$2")
builddir=$(realpath "$3")
case=$(realpath "$4")
name=$(basename "$case")

for prog in pdflatex pdftotext; do
  if ! command -v "$prog" >/dev/null; then
    echo "SKIP $name: $prog not found"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case/." "$work/"
rm -f "$work/case.sh"
cd "$work" || exit 1
export TEXINPUTS="$srcdir/latex:"
# a fixed time zone and no forced dates: the stale checks compare file dates
export TZ=UTC
unset SOURCE_DATE_EPOCH FORCE_SOURCE_DATE

failures=0
fail() {
  echo "FAIL $name: $*"
  failures=$((failures + 1))
}

# needs PROG...: skip the case unless every program is there.
needs() {
  local prog
  for prog in "$@"; do
    if ! command -v "$prog" >/dev/null; then
      echo "SKIP $name: $prog not found"
      exit 77
    fi
  done
}

# needs_sty PACKAGE...: skip the case unless TeX finds every PACKAGE.sty.
needs_sty() {
  local sty
  for sty in "$@"; do
    if ! kpsewhich "$sty.sty" >/dev/null; then
      echo "SKIP $name: $sty.sty not found"
      exit 77
    fi
  done
}

# needs_tex FILE...: skip the case unless TeX finds every FILE (a class, say).
needs_tex() {
  local f
  for f in "$@"; do
    if ! kpsewhich "$f" >/dev/null; then
      echo "SKIP $name: $f not found"
      exit 77
    fi
  done
}

# run_zembu BASE [STATUS]: zembu on BASE.tex, which must end with STATUS
# (default 0). Standard input is /dev/null: zembu waits for a key after errors.
run_zembu() {
  local want=${2:-0} got
  "$zembu" "$1" </dev/null >"zembu-$1.out" 2>&1
  got=$?
  if [ "$got" != "$want" ]; then
    fail "zembu $1 ended with status $got, not $want"
    cat "zembu-$1.out"
  fi
}

# run_latex BASE: one pdflatex run, which must succeed without a TeX error
# (and end: a macro that loops for ever takes no input to stop it).
run_latex() {
  if ! timeout 100 pdflatex -interaction=nonstopmode -halt-on-error "$1" </dev/null >"latex-$1.out" 2>&1; then
    fail "pdflatex $1 failed"
    grep -A6 '^!' "$1.log" | head -30
    return 1
  fi
  pdftotext -enc UTF-8 "$1.pdf" "$1.txt"
  # one line, words separated by single blanks, a blank at both ends
  printf ' %s ' "$(tr -s '[:space:]' ' ' <"$1.txt")" >"$1.words"
  # and without any white space, for mathematics, where pdftotext spaces
  # things as it likes
  tr -d '[:space:]' <"$1.txt" >"$1.packed"
}

# expect_words BASE WORD...: every WORD stands in the text of BASE.pdf at the
# start of a word. Cases write values as label[value], so a[1] matches neither
# a[10] nor xa[1], and punctuation may follow.
expect_words() {
  local base=$1 w
  shift
  for w in "$@"; do
    grep -qF -- " $w" "$base.words" || fail "'$w' is not in the text of $base.pdf"
  done
}

# expect_every BASE WORD...: every WORD (label[value]) stands in the text of
# BASE.pdf, and so does no other value with its label: each copy of a value
# shows the same.
# pdftotext of page N of BASE.pdf, on one line
page() { pdftotext -f "$2" -l "$2" "$1.pdf" - | tr -s '[:space:]' ' '; }
# expect_page BASE N WORD...: every WORD is on page N
expect_page() {
  local base=$1 n=$2 text w
  shift 2
  text=" $(page "$base" "$n") "
  for w in "$@"; do
    grep -qF -- " $w" <<<"$text" || fail "'$w' is not on page $n of $base.pdf: $text"
  done
}

expect_every() {
  local base=$1 w others
  shift
  for w in "$@"; do
    grep -qF -- " $w" "$base.words" || fail "'$w' is not in the text of $base.pdf"
    others=$(grep -o -- " ${w%%\[*}\[[^] ]*\]" "$base.words" | grep -vxF -- " $w" | sort -u | tr '\n' ' ')
    [ -z "$others" ] || fail "beside '$w', the text of $base.pdf holds$others"
  done
}

# expect_packed BASE TEXT...: every TEXT occurs in the text of BASE.pdf with
# all white space taken out (of both).
expect_packed() {
  local base=$1 w
  shift
  for w in "$@"; do
    grep -qF -- "${w//[[:space:]]/}" "$base.packed" || fail "'$w' is not in the text of $base.pdf"
  done
}

# forbid_text BASE TEXT...: no TEXT occurs anywhere in the text, not even
# inside a word.
forbid_text() {
  local base=$1 w
  shift
  for w in "$@"; do
    grep -qF -- "$w" "$base.words" && fail "'$w' is in the text of $base.pdf"
  done
}

# count_text BASE TEXT N: TEXT occurs exactly N times in the text.
count_text() {
  local n
  n=$(grep -oF -- "$2" "$1.words" | wc -l)
  [ "$n" = "$3" ] || fail "'$2' occurs $n times in the text of $1.pdf, not $3"
}

# The warnings of the package, one line each: its continuation lines
# "(zembu) ..." joined with a blank, and the lines that TeX broke at its
# 79 characters joined without one.
zembu_warnings() {
  awk '/^Package zembu Warning:/ { if (w != "") print w; w = $0; broken = length($0) == 79; next }
       w != "" && broken { w = w $0; broken = length($0) == 79; next }
       w != "" && /^\(zembu\) / { broken = length($0) == 79; sub(/^\(zembu\) +/, ""); w = w " " $0; next }
       w != "" { print w; w = "" }
       END { if (w != "") print w }' "$1.log"
}

# The warnings for single values, which name their input line, and the
# others (the end of the run).
line_warnings() { zembu_warnings "$1" | grep -E ' on input line [0-9]+\.$'; }
end_warnings() { zembu_warnings "$1" | grep -vE ' on input line [0-9]+\.$'; }

# expect_warning BASE TEXT...: the package warned once at the end of the run,
# with every TEXT in its message.
expect_warning() {
  local base=$1 w n
  shift
  n=$(end_warnings "$base" | wc -l)
  [ "$n" = 1 ] || fail "$base.log holds $n zembu warnings at the end of the run, not 1"
  w=$(end_warnings "$base")
  for t in "$@"; do
    grep -qF -- "$t" <<<"$w" || fail "the zembu warning lacks '$t': $w"
  done
}

# expect_line_warnings BASE WARNING...: the warnings for single values are
# exactly these, in this order, each a whole warning without "Package zembu
# Warning: " (for example "This value is missing: it is shown as ?? on input
# line 7.").
expect_line_warnings() {
  local base=$1 got want
  shift
  got=$(line_warnings "$base" | sed 's/^Package zembu Warning: //')
  want=$(printf '%s\n' "$@")
  [ "$got" = "$want" ] || fail "the warnings for single values in $base.log are
$got
not
$want"
}

# expect_no_warning BASE: the package did not warn.
expect_no_warning() {
  local w
  w=$(zembu_warnings "$1")
  [ -z "$w" ] || fail "unexpected warning in $1.log: $w"
}

# shellcheck source=/dev/null
source "$case/case.sh"

if [ "$failures" -gt 0 ]; then
  echo "$name: $failures failure(s)"
  exit 1
fi
echo "PASS $name"
