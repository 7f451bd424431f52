# The latexmkrc recipe of examples/: latexmk -pdf runs zembu before pdflatex,
# again when a source changes, and fails the build when zembu fails.
needs latexmk
cp "$srcdir/examples/latexmkrc" latexmkrc
# no personal latexmk settings: only the recipe under test (and the system's)
export HOME=$PWD/home XDG_CONFIG_HOME=$PWD/home/.config
mkdir -p "$HOME"
export PATH="$(dirname "$zembu"):$PATH"

# latexmk PDF-TEXT...: one build, which must succeed, then the PDF's values
build() {
  if ! timeout 100 latexmk -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1; then
    fail "latexmk failed"
    tail -20 latexmk.out
    return 1
  fi
  pdftotext paper.pdf paper.txt
  printf ' %s ' "$(tr -s '[:space:]' ' ' <paper.txt)" >paper.words
  expect_words paper "$@"
  forbid_text paper '??'
  expect_no_warning paper
}

# from scratch: no paper.qov yet
build side[3.5] chapter[1.25] area[4.375] || return
[ -f paper.qov ] || fail "zembu did not run"

# nothing changed: nothing runs
cp -p paper.qov qov.before
build side[3.5] chapter[1.25] area[4.375] || return
grep -q 'All targets .* are up-to-date' latexmk.out || fail "latexmk ran again without a change"
cmp -s paper.qov qov.before || fail "zembu ran again without a change"

# the main file changes: new values
sleep 1
sed -i 's/1:3.5>.1/1:4>.1/' paper.tex
build side[4.0] chapter[1.25] area[5.000] || return

# the included chapter changes: zembu must run again
sleep 1
sed -i 's/2:1.25>/2:2>/' ch1.tex
build side[4.0] chapter[2.00] area[8.000] || return

# a zembu error (register 401) fails the build, without waiting for a key
sleep 1
sed -i 's/1:4>.1/401:4>.1/' paper.tex
timeout 100 latexmk -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1
status=$?
[ "$status" = 124 ] && fail "latexmk hung"
[ "$status" = 0 ] && fail "latexmk succeeded although zembu failed"
grep -q "ended with status 3" latexmk.out || fail "latexmk.out does not report zembu's status 3"

# fixed again: the build goes through
sleep 1
sed -i 's/401:4>.1/1:3>.1/' paper.tex
build side[3.0] chapter[2.00] area[6.000] || return

# an error in the included chapter fails the build; fixing the chapter alone,
# with the main file untouched, is enough for the next build
sleep 1
sed -i 's/2:2>/401:>/' ch1.tex
timeout 100 latexmk -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1
status=$?
[ "$status" = 0 ] && fail "latexmk succeeded although zembu failed in the chapter"
sleep 1
sed -i 's/401:>/2:3>/' ch1.tex
build side[3.0] chapter[3.00] area[9.000] || return

# without zembu on the PATH, the build fails and says what to do, naming no log
PATH=/usr/bin:/bin timeout 100 latexmk -g -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1
[ $? = 0 ] && fail "latexmk succeeded without zembu"
grep -q "could not be started: put zembu on the PATH" latexmk.out || fail "latexmk.out does not say that zembu is missing"
grep -q "see paper.qog" latexmk.out && fail "latexmk.out points at a log that zembu never wrote"

# from scratch with an error in the chapter: zembu never finished the chapter,
# yet the recipe records it, so fixing the chapter alone is enough
rm -f paper.qov paper.qog paper.pdf paper.aux paper.log paper.fls paper.fdb_latexmk ch1.aux
sed -i 's/2:3>/401:>/' ch1.tex
timeout 100 latexmk -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1
[ $? = 0 ] && fail "latexmk succeeded from scratch although zembu failed in the chapter"
sleep 1
sed -i 's/401:>/2:5>/' ch1.tex
build side[3.0] chapter[5.00] area[15.000] || return

# an expression that zembu reports as failed: the run writes everything and
# ends with status 1, which fails the build, again and again until it is fixed
sleep 1
sed -i 's/^area\[/bad[\\qov{*>}] area[/' paper.tex
for try in 1 2; do
  timeout 100 latexmk -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1
  [ $? = 0 ] && fail "latexmk succeeded although an expression failed (build $try)"
  # the second build fails on the error that latexmk keeps from the first
  [ $try = 1 ] && ! grep -q "an expression failed (status 1)" latexmk.out && fail "latexmk.out does not report status 1"
done
grep -q 'fi}' paper.qov || fail "the recipe removed the whole paper.qov of a run with status 1"
sleep 1
sed -i 's/^bad\[\\qov{\*>}\] //' paper.tex
build side[3.0] chapter[5.00] area[15.000] || return

# ch1 left out by \includeonly, from scratch: zembu still reads it for
# register 2, so area stays right, and the recipe takes the left-out chapter
# as a source, so that a change to it runs zembu again
rm -f paper.qov paper.qog paper.pdf paper.aux paper.log paper.fls paper.fdb_latexmk
sed -i 's/^\\usepackage{zembu}$/&\n\\includeonly{none}/' paper.tex
build side[3.0] area[15.000] || return
forbid_text paper chapter
sleep 1
sed -i 's/2:5>/2:6>/' ch1.tex
build side[3.0] area[18.000] || return

# values out of step (a \qov in a macro that the document uses twice): the
# package warns, and the recipe fails the build on that warning
sleep 1
sed -i 's/^side\[/\\newcommand\\rate{\\qov{5:1>.0}}\\rate\\rate &/' paper.tex
timeout 100 latexmk -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1
[ $? = 0 ] && fail "latexmk succeeded although the values are out of step"
grep -q 'values may be out of step' latexmk.out || fail "latexmk.out does not say that the values are out of step"
sleep 1
sed -i 's/^\\newcommand\\rate{\\qov{5:1>.0}}\\rate\\rate //' paper.tex
build side[3.0] area[18.000] || return

# a file that the left-out chapter reads through \input: zembu lists it in
# paper.qov, and the recipe takes it as a source, so that a change to it
# runs zembu again
sleep 1
echo '\input{ch1data}' >>ch1.tex
echo '\qov{2:7=}' >ch1data.tex
build side[3.0] area[21.000] || return
sleep 1
echo '\qov{2:8=}' >ch1data.tex
build side[3.0] area[24.000] || return

# a left-out chapter that is not there: listed all the same, so that its
# file, once written, runs zembu again
sleep 1
sed -i 's/^\\include{ch1}$/&\n\\include{ch9}/' paper.tex
build side[3.0] area[24.000] || return
sleep 1
echo '\qov{2:10=}' >ch9.tex
build side[3.0] area[30.000] || return
rm ch9.tex
sed -i '/^\\include{ch9}$/d' paper.tex

# a save while zembu reads: the values are stale before LaTeX reads them, so
# the build fails and names the file; the next build runs zembu again
cat >zembu-then-save <<EOS
#!/bin/sh
"$zembu" "\$@"
status=\$?
echo '%' >>ch1data.tex
exit \$status
EOS
chmod +x zembu-then-save
echo "\$zembu = '$PWD/zembu-then-save';" >"$HOME/.latexmkrc"
sleep 1
echo '\qov{2:9=}' >ch1data.tex
timeout 100 latexmk -pdf -interaction=nonstopmode paper </dev/null >latexmk.out 2>&1
[ $? = 0 ] && fail "latexmk succeeded with stale values"
grep -q "'ch1data.tex' changed while zembu read it, so the values in paper.qov are stale" latexmk.out ||
  fail "latexmk.out does not name the file saved while zembu read it"
rm "$HOME/.latexmkrc"
build side[3.0] area[27.000] || return
