#!/usr/bin/env python3
"""The output file lists every file the run read with the MD5 of its bytes:
each must be what Python's hashlib gives for the file, whatever its bytes and
size, however the reader's buffers fall, for a tabularx body read three
times across buffer boundaries, and for a file read twice (listed once).

    fingerprints.py ZEMBU
"""
import hashlib
import os
import random
import subprocess
import sys
import tempfile

zembu = os.path.abspath(sys.argv[1])
rng = random.Random(24)
# Every byte but the backslash, which would start a command.
bytes_ = bytes(b for b in range(256) if b != 0x5C)


def prose(n):
    return bytes(rng.choice(bytes_) for _ in range(n))


failures = 0
with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    files = {}
    # Sizes around MD5's 64-byte blocks and the reader's 16 KiB and 64 KiB buffers.
    for n in (0, 1, 55, 56, 63, 64, 65, 16383, 16384, 16385, 65536 + 7, 300000):
        files[f"r{n}.tex"] = prose(n)
    # A tabularx body of 40 KiB, read again from before a buffer boundary.
    files["table.tex"] = (prose(10000) + b"\\begin{tabularx}" + prose(40000) + b"\\qov{1:2>}"
                          + b"\\end{tabularx}" + prose(5000))
    names = list(files)
    main = (b"\\usepackage{zembu}\n" + prose(70000) + b"\n"
            + b"".join(b"\\input{" + n.encode() + b"}\n" for n in names)
            + b"\\input{r55.tex}\n" + prose(1000))
    files["paper.tex"] = main
    for name, data in files.items():
        with open(name, "wb") as f:
            f.write(data)
    run = subprocess.run([zembu, "paper"], stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0:
        print("zembu ended with status", run.returncode, run.stderr.decode(errors="replace"))
        sys.exit(1)
    listed = []
    with open("paper.qov", "rb") as f:
        for line in f.read().split(b"\n"):
            if line.startswith(b"%%file "):
                _, digest, name = line.split(b" ", 2)
                listed.append((name.decode(), digest.decode()))
    want = ["paper.tex"] + names
    if [n for n, _ in listed] != want:
        print("listed", [n for n, _ in listed], "not", want)
        failures += 1
    for name, digest in listed:
        expected = hashlib.md5(files[name]).hexdigest().upper()
        if digest != expected:
            print(f"{name}: listed {digest}, hashlib gives {expected}")
            failures += 1
sys.exit(1 if failures else 0)
