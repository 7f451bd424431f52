# beamer typesets a frame once per overlay (\pause, <2->, \only, \alt): every
# overlay shows the values of the places where they were written, and the
# values after the frame stay where they are.
needs_tex beamer.cls pgfcore.sty
run_zembu slides
run_latex slides || return
run_latex slides || return
expect_page slides 1 T[2]
expect_page slides 2 F[3] A[4]
expect_page slides 3 F[3] A[4] B[5] C[6] E[8] H[10] I[11]
expect_page slides 4 F[3] A[4] B[5] C[6] D[7] G[9] I[11]
expect_page slides 5 J[12]
expect_page slides 6 J[12] K[13]
expect_page slides 7 L[14]
n=$(pdfinfo slides.pdf 2>/dev/null | awk '/^Pages:/ { print $2 }')
[ -z "$n" ] || [ "$n" = 7 ] || fail "slides.pdf has $n pages, not 7"
forbid_text slides '??'
expect_no_warning slides
