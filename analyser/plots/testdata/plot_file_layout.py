#!/usr/bin/python3
"""Plot files, written and read from their byte layout alone (for the tests of analyser/plots).

Layout, little-endian:
  0      header, 96 bytes: headerSize u32 (96), structSize u32 (96), magic 64 bytes
         ("T_PlotFileHeader", NUL-padded), firstRecordOffset u32, recordSize u32 (3208),
         capacity u32, nChannels u32, used i32, head u32
  96     200 * nChannels reserved bytes, then 1024 more, all zero
  1120 + 200 * nChannels   capacity record slots of 8 + 32 * nChannels bytes: time f64, then
         per channel kind i32, reserved i32, min f64, max f64, avg f64
The file holds 3208 * capacity + firstRecordOffset bytes.

  plot_file_layout.py golden <wrapped|partial> <output>   writes a golden file
  plot_file_layout.py read <file>                         prints header and records by age
"""
import struct
import sys

HEADER = struct.Struct("<II64sIIIIiI")
SAMPLE = struct.Struct("<iiddd")
MAGIC = b"T_PlotFileHeader"
RECORD_ROOM = 3208


def first_record_offset(channels):
    return 1120 + 200 * channels


def numbered_record(i, channels):
    """Record i of the tests: time 1.7e9 + i; channel c holds avg i + c / 4, min avg - 1,
    max avg + 1."""
    data = struct.pack("<d", 1.7e9 + i)
    for c in range(channels):
        avg = i + c * 0.25
        data += SAMPLE.pack(1, 0, avg - 1.0, avg + 1.0, avg)
    return data


def build(capacity, channels, appends):
    offset = first_record_offset(channels)
    stride = 8 + 32 * channels
    data = bytearray(RECORD_ROOM * capacity + offset)
    head = used = 0
    for i in range(appends):
        slot = 0 if head >= capacity else head
        head = (slot + 1) % capacity
        used = max(used, capacity if head == 0 else head)
        data[offset + slot * stride: offset + (slot + 1) * stride] = numbered_record(i, channels)
    data[0:96] = HEADER.pack(96, 96, MAGIC, offset, RECORD_ROOM, capacity, channels, used, head)
    return bytes(data)


GOLDEN = {
    "wrapped": (100, 3, 150),   # 150 records in 100 slots of 3 channels
    "partial": (100, 100, 5),   # 5 records of 100 channels
}


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    size, struct_size, magic, offset, record_size, capacity, channels, used, head = \
        HEADER.unpack_from(data, 0)
    if magic.rstrip(b"\0") != MAGIC:
        raise SystemExit("not a plot file")
    print(f"headerSize={size}")
    print(f"firstRecordOffset={offset}")
    print(f"recordSize={record_size}")
    print(f"capacity={capacity}")
    print(f"nChannels={channels}")
    print(f"used={used}")
    print(f"head={head}")
    print(f"fileSize={len(data)}")
    if any(data[96:offset]):
        raise SystemExit("reserved area is not zero")
    stride = 8 + 32 * channels
    for age in range(1, min(used, capacity - 1) + 1):
        slot = (head - age) % capacity
        at = offset + slot * stride
        (time,) = struct.unpack_from("<d", data, at)
        values = []
        for c in range(channels):
            kind, _, low, high, avg = SAMPLE.unpack_from(data, at + 8 + 32 * c)
            values.append(f"{kind}:{low!r}:{high!r}:{avg!r}")
        print(f"age{age}=slot {slot} time {time!r} " + " ".join(values))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "golden":
        with open(sys.argv[3], "wb") as f:
            f.write(build(*GOLDEN[sys.argv[2]]))
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
