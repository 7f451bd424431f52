# Text stored by \title, \author, \date and \thanks is typeset later, by
# \maketitle, in an order of its own: every value shows where it was written.
run_zembu paper
run_latex paper || return
expect_words paper A[1] F[2] T[3] D[4] after[5]
forbid_text paper '??'
expect_no_warning paper
