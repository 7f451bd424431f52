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

# a table of contents written by an older run, with \qov itself in it: it
# shows ?? there and takes no number, so the body keeps its values; the
# next run writes it anew
run_zembu stale
printf '%s\n' '\contentsline {section}{\numberline {1}Speed s[\qov {1:2>.0}]}{1}{}%' >stale.toc
run_latex stale || return
expect_words stale first[1] s[2] last[3] 's[??]'
expect_warning stale "A \\qov read back from \`stale.toc' (input line 1) was written there by an earlier LaTeX run: it is shown as ??, and this run writes it anew"
end_warnings stale | grep -qF 'out of step' && fail "a stale table of contents put the values out of step"
run_latex stale || return
expect_every stale first[1] s[2] last[3]
forbid_text stale '??'
expect_no_warning stale

# captions of the caption package and of longtable
needs_sty caption longtable
run_zembu packages
run_latex packages || return
run_latex packages || return
expect_every packages first[1] f[2] g[3] h[4] t[5] r[6] last[7]
count_text packages ' f[2]' 2
count_text packages ' g[3]' 1
count_text packages ' t[5]' 2
forbid_text packages '??'
expect_no_warning packages

# longtable's own captions, which start a row of the table
needs_sty longtable
run_zembu longtable
run_latex longtable || return
run_latex longtable || return
expect_every longtable first[1] t[2] r[3] s[4] u[5] v[6] w[7] last[8]
count_text longtable ' t[2]' 2
forbid_text longtable '??'
expect_no_warning longtable
