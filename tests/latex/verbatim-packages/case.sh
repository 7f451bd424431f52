# The verbatim text of listings, fancyvrb and comment: LaTeX prints it as it
# stands (or drops it), so zembu evaluates, follows and comments out nothing
# in it, and every value after it stays in its place.
needs_sty listings fancyvrb comment
run_zembu paper
run_latex paper || return
expect_words paper a[1] b[2] c[3] d[4] e[5] last[7]
# listings spaces its letters as it likes, and the BVerbatim box touches f[6]
expect_packed paper 'shown[\qov{9:50>}] % \include{mychapter}' 'l[\qov{9:51>}]' 'm[\qov{9:52>}]' 50% \
  'v[\qov{9:54>}] \input{nothere}' 'w[\qov{9:55>}]' 'x␣y' 'bv[\qov{9:56>}]f[6]' 'o[\qov{9:59>}]'
forbid_text paper '??' hidden
expect_no_warning paper
