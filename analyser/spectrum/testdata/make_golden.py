#!/usr/bin/python3
# Writes the golden files of the spectrum tests from the byte layout of the records and of the
# spectrum buffer file alone (run it in this folder; the tests compare our bytes with its files).
import struct

MAGIC = 0x31415926


def header(kind, comps, bins, total, **f):
    return struct.pack(
        '<iIi4x5d8xq3d5i4x2d3i4f4x', 168, MAGIC, total,
        f.get('time', 0.0), f.get('lat', 0.0), f.get('lon', 0.0), f.get('masl', 0.0),
        f.get('kmh', 0.0), f.get('index', 0), f.get('bin_width', 1.0), f.get('offset', 0.0),
        f.get('vfo', 0.0), bins, comps, kind, f.get('fft', 0), f.get('unit', 0),
        f.get('scale', 0.0), f.get('scale_offset', 0.0), f.get('avrg', 0), f.get('window', 0),
        f.get('channel', 0), *f.get('range', (0.0, 0.0, 0.0, 0.0)))


def tail():
    return struct.pack('<II', 0, MAGIC)


def float_record(values, **f):
    body = struct.pack('<%df' % len(values), *values)
    return header(1, 1, len(values), 176 + len(body), **f) + body + tail()


def numbered(tag, bins):
    # The records of the buffer file: value i = tag * 10 + i, time 1000 + tag, channel tag % 2.
    return float_record([tag * 10 + i for i in range(bins)], index=tag, time=1000.0 + tag,
                        channel=tag % 2)


with open('record_float_array.bin', 'wb') as out:
    out.write(float_record(
        [-10.5, -20.25, 3.0, 1e-3], time=1700000000.25, lat=52.5, lon=13.25, masl=34.5,
        kmh=1.5, index=7, bin_width=11.71875, offset=-12000.0, vfo=10e6, fft=8, unit=8,
        scale=1.0, scale_offset=-3.5, avrg=2, window=2, channel=1,
        range=(-0.5, 0.5, -0.25, 0.25)))

with open('record_rdf.bin', 'wb') as out:
    body = b''.join(struct.pack('<fhh', *item) for item in
                    [(-40.0, 0, 900), (-35.5, 1800, 450), (-99999.0, 3599, 0)])
    out.write(header(4, 1, 3, 176 + len(body), time=1.5, unit=9) + body + tail())

with open('record_text_label.bin', 'wb') as out:
    font = b'Liberation Sans'.ljust(40, b'\0')
    text = b'Meteor echo 12:34 \xb5V'.ljust(1024, b'\0')
    label = struct.pack('<i12xd32xi4x40s4x3i8xi4xd1024s8x', 1024, 1234.5, 8, font, 10,
                        0xFF00FF, 1, -1, 1700000000.0, text)
    assert len(label) == 1176
    out.write(header(6, 1, 0, 1352, time=1700000000.0) + label + tail())

# A buffer file of records of 4 bins (192 bytes) with room for three and a half of them: records
# 0, 1 and 2 fill it, 3 and 4 wrap over 0 and 1 behind the header.
size = 192
maximum = 1696 + 3 * size + size // 2
slots = {1696: 3, 1696 + size: 4, 1696 + 2 * size: 2}
text = b'Audalyx Buffer File ** Version 1.1 ** DO NOT EDIT **\r\n'.ljust(64, b'\0')
fixed = struct.pack('<4Iq2I', 1696, size, maximum, 0, 5, 1696 + 2 * size, 0)
samples = b''.join(struct.pack('<qII', index, offset, 0)
                   for index, offset in [(2, 1696 + 2 * size), (3, 1696), (4, 1696 + size)])
samples = samples.ljust(1600, b'\0')
with open('buffer_file_wrapped.bin', 'wb') as out:
    out.write(text + fixed + samples)
    for offset in sorted(slots):
        out.write(numbered(slots[offset], 4))
