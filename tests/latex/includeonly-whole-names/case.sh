# \includeonly{ch10} leaves ch1 out, as LaTeX compares whole names: ch1 is
# read for its registers alone, and ch10 and the text after it show the
# values of the full run.

# the full run, which leaves ch1.aux for LaTeX to set its counters from
run_zembu paper
run_latex paper || return
expect_words paper main[1] one[2] two[3] ten[4] eleven[5] after[6]

sed -i 's/^%\\includeonly/\\includeonly/' paper.tex
run_zembu paper
grep -q '^\\include{ch1} ignored$' paper.qog || fail "zembu does not leave ch1 out under \\includeonly{ch10}"
run_latex paper || return
expect_words paper main[1] ten[4] eleven[5] after[6]
forbid_text paper '??' one two
expect_no_warning paper
