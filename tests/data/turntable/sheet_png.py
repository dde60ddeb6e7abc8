"""Converts the turntable sheet that the Windows test writes as a BMP into a
PNG next to it, which is smaller and opens everywhere."""
import sys

from PIL import Image


def main(source, target):
    with Image.open(source) as sheet:
        sheet.convert("RGB").save(target, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
