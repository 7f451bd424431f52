# Running heads and feet typeset their text on every page, or on none: the
# marks of \markright and \markboth, and the heads and feet of fancyhdr, show
# the value of the place where they were written, and no later value moves.

run_zembu paper
run_latex paper || return
expect_words paper A[2] B[3] C[6] D[7]
expect_page paper 1 R[1] A[2]
expect_page paper 2 R[1] B[3]
expect_page paper 3 M[5] C[6]
expect_page paper 4 M[5] D[7]
forbid_text paper '??'
expect_no_warning paper

needs_sty fancyhdr
run_zembu fancy
run_latex fancy || return
expect_words fancy S[2] A[3] T[4] B[5] U[6] C[7] D[8]
count_text fancy ' F[1]' 3
count_text fancy ' S[2]' 2
count_text fancy ' U[6]' 3
expect_page fancy 1 F[1] S[2] T[4]
expect_page fancy 2 F[1] U[6]
expect_page fancy 3 F[1] U[6] D[8]
forbid_text fancy '??'
expect_no_warning fancy
