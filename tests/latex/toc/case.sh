# Section titles and captions are moving arguments: the table of contents and
# the lists of figures and tables typeset them again, on the next run and
# before the body. Each copy shows the value of the place where the title was
# written, and no later value moves. A short title given in brackets holds
# values of its own, which only the copies show.
run_zembu paper
run_latex paper || return
run_latex paper || return
# the body: every value in its place
expect_words paper first[1] s[2] u[4] mid[5] f[6] h[8] v[9] w[10] x[11] y[12] last[14]
# the copies: the table of contents, the lists of figures and tables
count_text paper ' s[2]' 2
count_text paper ' t[3]' 1
count_text paper ' u[4]' 1
count_text paper ' f[6]' 2
count_text paper ' g[7]' 1
count_text paper ' h[8]' 1
count_text paper ' w[10]' 2
count_text paper ' x[11]' 1
count_text paper ' z[13]' 1
forbid_text paper '??'
expect_no_warning paper
# what goes into the files is a reference to the value's number
grep -q 'qovref {1}' paper.toc || fail "paper.toc holds no reference to value 1: $(cat paper.toc)"
grep -q '\\qov ' paper.toc paper.lof paper.lot && fail "a \\qov itself was written to a list"

# book: parts and chapters, with a short title
run_zembu book
run_latex book || return
run_latex book || return
expect_words book p[1] c[2] a[3] e[5] s[6] b[7]
count_text book ' p[1]' 2
count_text book ' c[2]' 2
count_text book ' d[4]' 1
count_text book ' e[5]' 1
forbid_text book '??'
expect_no_warning book
