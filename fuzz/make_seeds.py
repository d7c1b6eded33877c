#!/usr/bin/env python3
"""Writes the binary seeds: for fuzz_png small pictures of every colour type and several bit depths,
one interlaced, one with a palette and transparency; for fuzz_file_index a small package archive.
for fuzz_game_packets the way to a seat and a short hand as records of that target's input. The text
seeds of the other targets are written by hand."""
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


# fuzz_game_packets: the selector of each packet type is its place in the target's list.
GAME = {"CommonError": 0, "PlayerArrive": 3, "Sit": 5, "Dealer": 9, "PlayerChips": 10, "PlayerCards": 11,
        "Seats": 12, "InGame": 13, "Start": 14, "State": 15, "Call": 16, "Raise": 17, "BoardCards": 25,
        "Win": 26, "BuyInLimits": 29, "BatchMode": 30, "StreamMode": 31, "BuyIn": 32, "AutoBlindAnte": 33,
        "TourneyRank": 38}
FRAME, JOIN = b"\xff", b"\xfe"


def record(kind, payload=b""):
    return bytes([GAME[kind], len(payload)]) + payload


def u32(*values):
    return b"".join(struct.pack(">I", v) for v in values)


def text(value):
    return struct.pack(">H", len(value)) + value


def arrive(serial, seat, bought_in):
    return record("PlayerArrive", u32(serial, 0) + text(b"n") * 4 + bytes([0, 0, 0, 0, 0, 0, bought_in, seat]))


def game_seeds():
    seats = bytes([9]) + u32(0, 0, 1, 0, 0, 0, 0, 0, 5) + u32(0)
    joining = (JOIN + FRAME + record("BuyInLimits", u32(0, 100, 5000, 1000, 0)) + record("BatchMode", u32(0, 0)) +
               record("Seats", seats) + record("StreamMode", u32(0, 0)))
    sit = (arrive(1, 2, 0) + FRAME + FRAME + record("BuyIn", u32(1, 0, 1000)) + record("AutoBlindAnte", u32(1, 0)) +
           FRAME + record("Sit", u32(1, 0)))
    write("game_packets", "join_and_sit", joining + sit)
    hand = (arrive(1, 2, 1) + arrive(5, 8, 1) + record("Dealer", u32(0) + bytes([8, 0])) +
            record("InGame", u32(0, 0) + bytes([2]) + u32(1, 5)) + record("Start", u32(0, 0, 0, 0, 77)) +
            record("State", u32(0, 0) + text(b"pre-flop")) + record("PlayerCards", u32(1, 0) + bytes([2, 12, 25])) +
            record("Raise", u32(5, 0, 40)) + record("Call", u32(1, 0)) + record("State", u32(0, 0) + text(b"end")) +
            record("BoardCards", u32(0, 0) + bytes([5, 0, 13, 26, 39, 51])) + record("Win", u32(0, 0) + bytes([1]) + u32(1)) +
            FRAME + record("CommonError", text(b"%s%n") + u32(17) + b"\0") +
            record("TourneyRank", u32(0, 0, 0, 0, 3)) + FRAME)
    write("game_packets", "hand", hand)


def main():
    game_seeds()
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
