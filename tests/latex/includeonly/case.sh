# \includeonly leaves out ch2, which stands between two included chapters.
# As a writer would have it, a full run came first, so ch2.aux exists and
# LaTeX sets its counters from it when it leaves ch2 out.

# the full run
run_zembu paper
run_latex paper || return
expect_words paper main[1] c1a[2] c1b[3] c2a[4] c2b[5] c3a[6] c3b[7] after[8]
grep -q 'setcounter{qov}{6}' ch2.aux || fail "ch2.aux does not save the counter qov"

# then only ch1 and ch3: LaTeX typesets no value of ch2, and zembu writes
# none, but reads ch2 for its registers, as LaTeX sets its counters from
# ch2.aux; so ch3 and the text after it show the values of the full run
sed -i 's/^%\\includeonly/\\includeonly/' paper.tex
run_zembu paper
n=$(grep -c '^\\def\\@qov@tmp' paper.qov)
[ "$n" = 7 ] || fail "paper.qov holds $n value lines, not 7: one for each \\qov that LaTeX typesets"
run_latex paper || return
expect_words paper main[1] c1a[2] c1b[3] c3a[6] c3b[7] after[8]
forbid_text paper '??' c2a c2b
expect_no_warning paper
# LaTeX did set its own counters from ch2.aux: the third sheet, ch3, carries
# page number 4, as in the full run
pdftotext -f 3 -l 3 paper.pdf page3.txt
[ "$(tr -s '[:space:]' ' ' <page3.txt)" = "c3a[6] c3b[7] 4 " ] ||
  fail "page 3 reads '$(tr -s '[:space:]' ' ' <page3.txt)'"
