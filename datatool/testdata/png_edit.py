# Writes a changed copy of a PNG file for the tests of damaged pictures: "size W H" puts another
# size into the header, "palette N" keeps the first N palette entries (both with the CRC made to
# match again); "damage TYPE" changes a byte of the first TYPE chunk and leaves its CRC as it was.
# Usage: png_edit.py SOURCE TARGET OPERATION ARGUMENTS...
import struct
import sys
import zlib

source, target, operation, arguments = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
data = open(source, "rb").read()
out, pos, damaged = bytearray(data[:8]), 8, False
while pos < len(data):
    (length,) = struct.unpack(">I", data[pos:pos + 4])
    kind = data[pos + 4:pos + 8]
    body = bytearray(data[pos + 8:pos + 8 + length])
    crc = data[pos + 8 + length:pos + 12 + length]
    if operation == "size" and kind == b"IHDR":
        body[0:8] = struct.pack(">II", int(arguments[0]), int(arguments[1]))
        crc = struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    elif operation == "palette" and kind == b"PLTE":
        body = body[:3 * int(arguments[0])]
        crc = struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    elif operation == "damage" and kind == arguments[0].encode() and not damaged:
        body[len(body) // 2] ^= 0x01
        damaged = True
    out += struct.pack(">I", len(body)) + kind + body + crc
    pos += 12 + length
assert operation != "damage" or damaged, "no such chunk"
open(target, "wb").write(out)
