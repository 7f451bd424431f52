# \qov in verbatim text is text: neither zembu nor LaTeX evaluates it.
run_zembu paper
run_latex paper || return
expect_words paper before[1] 'shown[\qov{9:99>}]' middle[2] \
  'v[\qov{9:77>}]' 'w[\qov{9:66>}]' after[3]
forbid_text paper '??' 99] 77] 66]
expect_no_warning paper
