# Verbatim environments of the document's own (fancyvrb's
# \DefineVerbatimEnvironment, listings' \lstnewenvironment), named to zembu
# with the package's \qovverbatim{...}, which LaTeX takes as a no-op.
needs_sty listings fancyvrb
run_zembu paper
run_latex paper || return
expect_words paper a[1] b[2] last[3]
expect_packed paper 'c[\qov{9:50>}] % \input{nothere}' 't[\qov{9:51>}]'
forbid_text paper '??'
expect_no_warning paper
