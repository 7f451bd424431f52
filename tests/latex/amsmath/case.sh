# Values in the amsmath environments that measure their body first, in \text
# (typeset four times by \mathchoice) and in \intertext, and after them all.
run_zembu paper
run_latex paper || return
# mathematics comes out of pdftotext with blanks here and there
expect_packed paper before[1] 'a=[2]' 'b=[3]' 'c=[4]' t[5] mid1[6] inter[7] \
  'd=[8]' 'e=[9]' 'f=[10]' 'g=[11]' 'h=[12]' 'i=[13]' 'j=[14]' 'k=[15]' \
  'l=[16]' 'm=[17]' 'n=[18]' o[19] 'p=[20]' after[21]
forbid_text paper '??'
expect_no_warning paper

# several values in one \text, in \phantom and \smash, and in \textbf in
# mathematics (which is \text): each copy shows its own value
run_zembu copies
run_latex copies || return
expect_packed copies a[1] b[2] c[3] d[5] e[6] f[7] g[8] h[9]
forbid_text copies '??' '[4]'
expect_no_warning copies
