# The package loaded in a list, after another: zembu finds it and every
# value is typeset.
run_zembu paper
run_latex paper || return
expect_words paper a[2.5] b[3] c[2.50]
forbid_text paper '??'
expect_no_warning paper
