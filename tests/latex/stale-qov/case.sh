# The package checks every file that zembu read by its MD5, as zembu lists
# them in paper.qov: a file changed since, whatever its date, is named in one
# warning at the end of the run, and so is a paper.qov made for another
# document. The values are typeset as they are.

# With nothing changed there is nothing to say, although every file is newer
# than paper.qov.
run_zembu paper
touch -d '2030-01-01 10:00:00' paper.tex ch1.tex defs.tex
run_latex paper || return
expect_words paper main1[1] back[8]
expect_no_warning paper

# A save in the same second as the run: the date says nothing, the MD5 does.
for f in paper.tex ch1.tex defs.tex; do
  run_zembu paper
  touch -r paper.qov -d '-1 second' "$f"
  stamp=$(stat -c %Y "$f")
  sed -i 's/\]$/] /' "$f"
  touch -d "@$stamp" "$f"
  run_latex paper || return
  expect_words paper main1[1] back[8]
  forbid_text paper '??'
  expect_warning paper "Values may have changed: \`$f' changed after zembu read it" \
    "Run \`zembu paper' and then LaTeX again"
done

# Two files changed: both counted, the first named.
run_zembu paper
echo '%' >>ch1.tex
echo '%' >>paper.tex
run_latex paper || return
expect_warning paper "Values may have changed: 2 files changed after zembu read them, the first \`paper.tex'"

# A paper.qov made for another document, copied or left over: its values
# are not this document's.
run_zembu other
cp other.qov paper.qov
run_latex paper || return
expect_warning paper "\`paper.qov' was made for the document \`other', not for this one" \
  "Run \`zembu paper' and then LaTeX again"

# A paper.qov without the list, by an older zembu or by hand, cannot be
# checked, and says so.
run_zembu paper
grep -v '^%%job \|^%%file ' paper.qov >old.qov && mv old.qov paper.qov
run_latex paper || return
expect_words paper main1[1] back[8]
expect_warning paper "\`paper.qov' names no files that zembu read (an older zembu, or made by hand): its values cannot be checked"

# A chapter that \includeonly leaves out is read by zembu for its registers
# (b shows register 10, set in ch2data.tex, read by the left-out ch2), so it
# is checked too, and so is what it reads, and a left-out chapter that was
# not there (ch3) and is there now.
run_zembu left
run_latex left || return
expect_words left lmain[1] lafter[6] b[14]
expect_no_warning left
grep -qx '%%file none ch3.tex' left.qov || fail "left.qov does not list the missing ch3.tex"
for f in ch2.tex ch2data.tex; do
  run_zembu left
  echo '%' >>"$f"
  run_latex left || return
  expect_words left b[14]
  expect_warning left "Values may have changed: \`$f' changed after zembu read it"
done
run_zembu left
echo '\qov{10:16>}' >ch3.tex
run_latex left || return
expect_warning left "Values may have changed: \`ch3.tex' changed after zembu read it"
run_zembu left
run_latex left || return
expect_words left b[16]
expect_no_warning left
