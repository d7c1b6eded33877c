#!/usr/bin/env python3
"""Writes the binary seeds: for fuzz_png small pictures of every colour type and several bit depths,
one interlaced, one with a palette and transparency; for fuzz_file_index a small package archive.
The text seeds of the other targets are written by hand."""
import io
import os
import struct
import zipfile
import zlib

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    data = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(data)) + chunk(b"IEND", b""))


def write(target, name, data):
    os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    with open(os.path.join(CORPUS, target, name), "wb") as f:
        f.write(data)


INDEX = ("assets/fileindex.txt\nassets/fonts/Open Sans Regular.ttf\nassets/sfx/deal.ogg\n"
         "assets/CCBuilderGFX/resources-medium/2c.png\nassets/en.lproj/Localizable.strings.plist\n")


def package():
    """The index (deflated) and one stored entry, with fixed times so the bytes never change."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        entries = (("assets/fileindex.txt", INDEX, zipfile.ZIP_DEFLATED),
                   ("assets/sfx/deal.ogg", "ogg", zipfile.ZIP_STORED))
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, date_time=(2010, 1, 1, 0, 0, 0))
            info.compress_type = method
            archive.writestr(info, data)
    return out.getvalue()


def main():
    # fuzz_file_index: an even first byte wraps the rest as the index, an odd one takes it as the archive.
    write("file_index", "index", b"\0" + INDEX.encode())
    write("file_index", "index_crlf_and_blank_lines", b"\0" + INDEX.replace("\n", "\r\n\n").encode())
    write("file_index", "archive", b"\1" + package())
    write("png", "gray1_3x2.png", png(3, 2, 1, 0, [b"\xa0", b"\x40"]))
    write("png", "rgb8_4x2.png", png(4, 2, 8, 2, [bytes(range(12)), bytes(range(12, 24))]))
    write("png", "rgba16_2x2.png", png(2, 2, 16, 6, [b"\x12\x34" * 8, b"\xff\xff" * 8]))
    palette = chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00\x00\x00\xff") + chunk(b"tRNS", b"\x80")
    write("png", "palette_4x4.png", png(4, 4, 2, 3, [b"\x18", b"\x24", b"\x90", b"\x00"], palette))
    # Adam7: each pass has its own rows; a 1x1 picture has only the first pass.
    write("png", "gray_alpha_interlaced_1x1.png", png(1, 1, 8, 4, [b"\x7f\x80"], interlace=1))
    # A header that claims far more pixels than the data holds.
    write("png", "claims_5000x5000.png", png(5000, 5000, 8, 0, [b"\x00" * 16]))


if __name__ == "__main__":
    main()
