# Two runs of zembu on one document at once (an editor's build on save and
# one started by hand), with the document saved between their starts. Each
# run writes a whole paper.qov of its own version, never a mix, and when the
# run on the old version finishes last, LaTeX does not typeset its values
# silently: the package names the saved file.
# a chapter that \includeonly leaves out: zembu reads all of it, LaTeX none,
# so that a run that reads it takes a while and LaTeX does not
yes 'Prose that zembu reads and LaTeX leaves out, line after line.' | head -c 150000000 >big.tex

# version VALUE [big]: the document with three values VALUE, reading big.tex
# or not. An editor saves a new file in the place of the old one, so that a
# run reading the old one reads all of it.
version() {
  { echo '\documentclass{article}'
    echo '\usepackage{zembu}'
    echo '\includeonly{none}'
    echo '\begin{document}'
    echo "a[\\qov{1:$1>.0}] b[\\qov{1:$1>.0}] c[\\qov{1:$1>.0}]"
    [ -n "${2:-}" ] && echo '\include{big}'
    echo '\end{document}'; } >paper.new
  mv paper.new paper.tex
}

# overlap FIRST SECOND [BIG1 [BIG2]]: a run on version FIRST, and once it is
# under way (its output file opened) a run on version SECOND, which the
# document then holds.
overlap() {
  rm -f paper.qov
  version "$1" "${3:-}"
  "$zembu" paper </dev/null >first.out 2>&1 &
  local first=$! i
  for ((i = 0; i < 1000; i++)); do
    { [ -e paper.qov ] || compgen -G 'paper.qov.zembu-*' || ! kill -0 "$first"; } >/dev/null 2>&1 && break
    sleep 0.01
  done
  version "$2" "${4:-}"
  "$zembu" paper </dev/null >second.out 2>&1 || fail "the second run failed: $(cat second.out)"
  wait "$first" || fail "the first run failed: $(cat first.out)"
  grep -q '^%%End of file' paper.qov || fail "paper.qov is not whole"
}

# The first run, on the old version 1, reads the long chapter and finishes
# last: paper.qov holds version 1 whole, and LaTeX says that paper.tex
# changed since.
overlap 1 2 big
grep -c '{1}' paper.qov | grep -qx 3 || fail "paper.qov does not hold the three values of version 1: $(grep '@qov@tmp{' paper.qov)"
run_latex paper || return
expect_words paper a[1] b[1] c[1]
expect_warning paper "Values may have changed: \`paper.tex' changed after zembu read it" \
  "Run \`zembu paper' and then LaTeX again"

# The first run, on version 3, finishes first, the second, on version 4,
# last: the file holds version 4, which is what the document says.
overlap 3 4 "" big
run_latex paper || return
expect_words paper a[4] b[4] c[4]
expect_no_warning paper
