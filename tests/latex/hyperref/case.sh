# \qov and \qovf in a section title with hyperref, which makes a PDF bookmark
# of it by expansion alone: that once expanded the package's placeholder
# without end.
needs_sty hyperref
run_zembu paper
run_latex paper || return
expect_words paper l[2.0] r[3] after[4.0] reg[3]
forbid_text paper '??'
expect_no_warning paper
grep -q 'BOOKMARK.*L.*e.*n.*g.*t.*h.*l.*\[.*2.*\..*0.*\].*r.*\[.*3.*\]' paper.out ||
  fail "the bookmark does not show the values: $(cat paper.out)"
# hyperref warns of every token it cannot put in a bookmark
grep -q 'Token not allowed' paper.log && fail "hyperref met the package's own tokens in the bookmark"

# the table of contents, a list of figures, bookmarks and \nameref, with a
# failed value in a title: each copy shows the value of its place
run_zembu toc 1
run_latex toc || return
run_latex toc || return
expect_words toc first[1] L[2] T[4] F[5] E[6] last[7]
count_text toc ' L[2]' 3
count_text toc ' S[3]' 1
count_text toc ' T[4]' 1
count_text toc ' F[5]' 2
count_text toc ' E[6]' 2
count_text toc '??' 2
for v in 'L.*\[.*2.*\]' 'S.*\[.*3.*\]' 'E.*\[.*6.*\]'; do
  grep -q "BOOKMARK.*$v" toc.out || fail "no bookmark shows $v: $(cat toc.out)"
done
grep -q 'Token not allowed' toc.log && fail "hyperref met the package's own tokens in the bookmark"
expect_line_warnings toc 'zembu could not compute this value: it is shown as ?? on input line 11.'
