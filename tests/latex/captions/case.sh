# Caption text is typeset once to measure it and again when it runs over one
# line: values in short and long captions, and after them.
run_zembu paper
run_latex paper || return
expect_words paper before[1] s[2] l[3] m[4] after[5]
forbid_text paper '??'
expect_no_warning paper
