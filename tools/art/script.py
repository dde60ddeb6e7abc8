"""Writes the introduction script for the game: the UTF-8 source without its
notes, in Shift-JIS (code page 932) with Windows line ends.

    script.py SOURCE.txt OUT.txt

The game splits a text line at every 0x5C byte, also where it is the second
byte of a double-byte character, so such characters are refused here.
"""
import sys


def convert(source_text):
    out = bytearray()
    for number, line in enumerate(source_text.splitlines(), 1):
        if line.startswith("#"):
            continue
        for ch in line:
            code = ch.encode("cp932")
            if len(code) == 2 and code[1] == 0x5C:
                raise ValueError(f"line {number}: {ch!r} has 0x5C as its second byte "
                                 "and would split the line; say it another way")
        out += line.encode("cp932") + b"\r\n"
    return bytes(out)


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        data = convert(f.read())
    with open(argv[2], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    try:
        main(sys.argv)
    except (ValueError, UnicodeEncodeError) as error:
        raise SystemExit(f"{sys.argv[1]}: {error}")
