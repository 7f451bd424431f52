# \qov and \qovf in a section title with hyperref, which makes a PDF bookmark
# of it by expansion alone: that once expanded the package's placeholder
# without end.
needs_sty hyperref
run_zembu paper
run_latex paper || return
expect_words paper l[2.0] r[3] after[4.0] reg[3]
forbid_text paper '??'
expect_no_warning paper
grep -q 'BOOKMARK.*L.*e.*n.*g.*t.*h' paper.out || fail "no bookmark for the section"
# hyperref warns of every token it cannot put in a bookmark
grep -q 'Token not allowed' paper.log && fail "hyperref met the package's own tokens in the bookmark"
