# KOMA-Script: headings with the key=value optional argument (tocentry and
# head), \addsec, \captionabove, the titles of \maketitle, and the heads and
# feet of scrlayer-scrpage.
needs_tex scrartcl.cls scrlayer-scrpage.sty
run_zembu paper
run_latex paper || return
run_latex paper || return
expect_every paper O[1] T[2] U[3] P[4] A[5] B[6] C[7] D[8] E[9] F[10] G[11] end[12]
count_text paper ' O[1]' 2
count_text paper ' A[5]' 2
count_text paper ' B[6]' 1
count_text paper ' D[8]' 1
count_text paper ' G[11]' 2
forbid_text paper '??'
expect_no_warning paper
