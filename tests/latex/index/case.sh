# \index writes its entry, read with the catcodes of verbatim text, to the
# .idx file; makeindex sorts it into the .ind file, which \printindex
# typesets at the end. The entries show the values of their places.
needs makeindex
run_zembu paper
run_latex paper || return
makeindex -q paper >/dev/null 2>&1 || fail "makeindex failed"
grep -q 'qov' paper.ind || fail "paper.ind holds no value: $(cat paper.ind)"
grep -q '\\qovf{' paper.idx && fail "a \\qovf itself was written to paper.idx: $(cat paper.idx)"
run_latex paper || return
expect_words paper a[1] m[2] b[3] v[4] c[5] h[6] q[7] d[8]
count_text paper ' m[2]' 1
count_text paper ' v[4]' 1
count_text paper ' q[7]' 1
forbid_text paper '??'
expect_no_warning paper

run_zembu noindex
run_latex noindex || return
expect_words noindex a[1] b[3]
forbid_text noindex '??' '[2]'
expect_no_warning noindex
