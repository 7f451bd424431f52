# A chapter read by \include and a file read by \input, with values before,
# inside and after them.
run_zembu paper
run_latex paper || return
expect_words paper main1[1] input1[2] input2[3] main2[4] ch1a[5] seven[7] \
  float[6] ch1b[7] back[8] fromch1[2.5]
forbid_text paper '??'
expect_no_warning paper
