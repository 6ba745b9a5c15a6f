"""Record files (.VRec) of every instrument kind written byte by byte, with the slot values an
independent decoder must find in each sample; the tests of the command-line tool, the monitor's
exports and the Windows comparison share them."""
import struct

MAGIC = {1: 0x30212134, 2: 0x30212136, 3: 0x30212138, 4: 0x3021213A,
         5: 0x3021213C, 6: 0x3021213E, 7: 0x30212130, 8: 0x30212132}
SIZE = {1: 3, 2: 3, 3: 2, 4: 5, 5: 9, 6: 2, 7: 5, 8: 7}
MASK = {1: 0x03, 2: 0x03, 3: 0x01, 4: 0x07, 5: 0x3F, 6: 0x10, 7: 0x43, 8: 0x47}


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def th3(t, h):
    return bytes([t & 0xFF, h & 0xFF, ((h >> 8) << 4) | (t >> 8)])


def sample(kind, i):
    """Raw bytes of sample i and the slot values the decoder must give."""
    t, h = 300 + i, 400 + 2 * i
    slots = [None] * 7
    if kind in (1, 2, 4, 5, 7, 8):
        slots[0], slots[1] = f32(t / 10 - 40), f32(h / 10)
    if kind in (1, 2):
        return th3(t, h), slots
    if kind == 3:
        return struct.pack("<H", t), [f32(t / 10 - 40)] + [None] * 6
    if kind == 4:
        slots[2] = f32((10100 + i) / 10)
        return th3(t, h) + struct.pack("<H", 10100 + i), slots
    if kind == 5:
        d = -150 + i
        slots[2] = f32(1000 + i)
        slots[3] = f32(d / 100)
        slots[4] = f32((200 + i) / 10)
        ds = slots[3]
        p1, p2, p3 = 2.0, 0.5, 10.0
        slots[5] = f32(p3 - p1 * ds * ds - p2 * ds)
        return th3(t, h) + struct.pack("<HhH", 1000 + i, d, 200 + i), slots
    if kind == 6:
        slots[4] = f32((500 + i) / 10)
        return struct.pack("<H", 500 + i), slots
    if kind == 7:
        slots[6] = f32(600 + i)
        return th3(t, h) + struct.pack("<H", 600 + i), slots
    slots[6], slots[2] = f32(600 + i), f32(1000 + i)
    return th3(t, h) + struct.pack("<HH", 600 + i, 1000 + i), slots


def params(kind, count, start, interval):
    p = bytearray(88)
    p[0] = 7
    p[1:11] = b"SN-0000042"
    p[11:11 + 8] = "Lab".encode("utf-16-le") + b"\0\0"
    struct.pack_into("<H", p, 51, 9000)
    p[53], p[54], p[55] = interval, 0, 10
    struct.pack_into("<HHHH", p, 57, 450, 700, 200, 800)
    struct.pack_into("<I", p, 66, start - 100)
    p[70] = 1
    struct.pack_into("<IH", p, 71, start, count)
    struct.pack_into("<H", p, 79, 1000)
    if kind == 5:
        struct.pack_into("<hHHB", p, 81, 2000, 5000, 10000, 0)
    for i in range(8):
        struct.pack_into("<H", p, 33 + 2 * i, 100 * i)
    return bytes(p)


def record_file(kind, count, claimed=None, start=1_700_000_000, interval=30):
    head = struct.pack("<II", MAGIC[kind], 1_765_000_000)
    head += params(kind, count if claimed is None else claimed, start, interval)
    body = b"".join(sample(kind, i)[0] for i in range(count))
    return head + body
