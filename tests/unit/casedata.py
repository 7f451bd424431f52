"""Writing a table of test cases as a C++ include file, or checking that the
file in the repository is what its script writes (the ctest check)."""
from pathlib import Path


def write_or_check(out: Path, text: str, argv, script: str) -> int:
    if argv[1:] == ["--check"]:
        if not out.exists() or out.read_text() != text:
            print("%s is not what %s writes: run it again" % (out, script))
            return 1
        return 0
    out.write_text(text)
    return 0
