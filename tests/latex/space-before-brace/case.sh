# A blank, a line end or a comment between \qov or \qovf and its brace: LaTeX
# typesets each as a value, and so every value stands in its place.
run_zembu paper
run_latex paper || return
expect_words paper first[1] blank[2] tab[3] lineend[4] comment[5] both[6] last[7]
forbid_text paper '??'
expect_no_warning paper
