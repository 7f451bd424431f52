# memoir: chapters and sections with a table-of-contents text and a running
# head of their own, \chapter[toc][head]{title}, and the running heads.
needs_tex memoir.cls
run_zembu paper
run_latex paper || return
run_latex paper || return
expect_words paper C[3] D[4] E[5] G[7] H[8] I[9] end[10]
count_text paper ' A[1]' 1
count_text paper ' C[3]' 1
count_text paper ' E[5]' 2
count_text paper ' F[6]' 1
count_text paper ' I[9]' 2
grep -qiF ' B[2]' paper.words || fail "the head B[2] is not typeset"
forbid_text paper '??'
expect_no_warning paper
