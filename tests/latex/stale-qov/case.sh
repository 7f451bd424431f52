# A paper.qov older than a source file that zembu reads: the values are
# typeset as they are, and one warning names the newer file.
run_zembu paper

# the document itself is newer
touch -d '2000-01-01 10:00:00' paper.qov
run_latex paper || return
expect_words paper main1[1] back[8]
forbid_text paper '??'
expect_warning paper "Values may have changed: \`paper.tex' is newer than \`paper.qov'" \
  "Run \`zembu paper' and then LaTeX again"

# only the chapter read by \include is newer
touch -d '2000-01-01 10:00:00' paper.tex defs.tex
touch -d '2000-01-01 10:00:05' paper.qov
run_latex paper || return
expect_warning paper "\`ch1.tex' is newer than \`paper.qov'"

# only the file read by \input is newer
touch -d '2000-01-01 10:00:00' ch1.tex
touch -d '2000-01-01 10:00:10' defs.tex
run_latex paper || return
expect_warning paper "\`defs.tex' is newer than \`paper.qov'"

# same day, one second apart either way
touch -d '2000-01-01 10:00:05' defs.tex
touch -d '2000-01-01 10:00:04' paper.tex
run_latex paper || return
expect_no_warning paper
touch -d '2000-01-01 10:00:06' paper.tex
run_latex paper || return
expect_warning paper "\`paper.tex' is newer than \`paper.qov'"
