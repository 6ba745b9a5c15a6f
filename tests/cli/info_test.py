#!/usr/bin/env python3
"""Checks `velmora-cli info` against record files written here, byte by byte, with the
sample layouts decoded independently of the tool."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"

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


class InfoTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_cli(self, *args, tz="UTC"):
        env = dict(os.environ, TZ=tz)
        return subprocess.run([CLI, *args], capture_output=True, text=True, env=env)

    def info_json(self, path, tz="UTC"):
        r = self.run_cli("info", "--json", path, tz=tz)
        self.assertEqual(r.returncode, 0, r.stderr)
        return json.loads(r.stdout)

    def test_every_kind_decodes_as_written(self):
        for kind in range(1, 9):
            with self.subTest(kind=kind):
                doc = self.info_json(self.write(f"k{kind}.VRec", record_file(kind, 25)))
                self.assertEqual(doc["kind"], kind)
                self.assertEqual(doc["captureTime"], 1_765_000_000)
                self.assertEqual(len(doc["samples"]), 25)
                for i, row in enumerate(doc["samples"]):
                    self.assertEqual(row["t"], 1_700_000_000 + 30 * i)
                    expected = sample(kind, i)[1]
                    for slot in range(7):
                        if not MASK[kind] >> slot & 1:
                            self.assertIsNone(row["v"][slot], (kind, i, slot))
                        else:
                            self.assertEqual(f32(row["v"][slot]), expected[slot], (kind, i, slot))

    def test_parameters_and_rows(self):
        doc = self.info_json(self.write("k8.VRec", record_file(8, 3)))
        p = doc["params"]
        self.assertEqual(p["address"], "7")
        self.assertEqual(p["serialNumber"], "SN-0000042")
        self.assertEqual(p["testName"], "Lab")
        self.assertEqual(p["calibration"], [0, 100, 200, 300, 400, 500, 600, 700])
        self.assertEqual((p["totalRecords"], p["recordInterval"], p["workLed"]), (9000, 30, 10))
        self.assertEqual((p["tempLowLimit"], p["humiHighLimit"], p["co2Limit"]), (450, 800, 1000))
        self.assertEqual((p["startTime"], p["testRecords"]), (1_700_000_000, 3))
        rows = dict(doc["paramRows"])
        self.assertEqual([r[0] for r in doc["paramRows"]][:3],
                         ["Address", "Serial Number", "Test Name"])
        self.assertEqual(rows["Temperature Alarm"], "L:5 H:30 \u2103")
        self.assertEqual(rows["CO2 Alarm"], "1000 PPM")
        self.assertEqual(rows["Start Time"], "14/11/2023 22:13:20")
        self.assertNotIn("Work LED", rows)

    def test_wall_clock_kinds_follow_the_time_zone(self):
        path = self.write("k8.VRec", record_file(8, 2))
        doc = self.info_json(path, tz="Asia/Tokyo")
        self.assertEqual(doc["samples"][1]["t"], 1_700_000_000 + 30 - 9 * 3600)
        doc = self.info_json(self.write("k4.VRec", record_file(4, 2)), tz="Asia/Tokyo")
        self.assertEqual(doc["samples"][1]["t"], 1_700_000_000 + 30)

    def test_header_claiming_more_samples_than_present(self):
        doc = self.info_json(self.write("short.VRec", record_file(8, 10, claimed=5000)))
        self.assertEqual(len(doc["samples"]), 10)
        self.assertEqual(doc["params"]["testRecords"], 10)

    def test_kind8_repair_is_applied(self):
        data = bytearray(record_file(8, 3))
        data[96:96 + 3] = th3(1500, 500)  # 110.0 C: implausible
        doc = self.info_json(self.write("repair.VRec", bytes(data)))
        self.assertEqual(doc["samples"][0]["v"], doc["samples"][1]["v"])

    def test_human_text(self):
        r = self.run_cli("info", self.write("k6.VRec", record_file(6, 4)))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Kind:          6 (RM410)", r.stdout)
        self.assertIn("Samples:       4", r.stdout)
        self.assertIn("Noise Alarm", r.stdout)

    def test_failures(self):
        foreign = self.write("foreign.VRec", b"\x00\x21\x21\x30" + bytes(92))
        for path, reason in ((foreign, "not a record file (unknown kind 0x30212100)"),
                             (os.path.join(self.dir.name, "missing.VRec"),
                              "No such file or directory")):
            r = self.run_cli("info", "--json", path)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr,
                             f"File:{path}\nCan not be opened!\nvelmora-cli info: {reason}\n")
            self.assertEqual(r.stdout, "")
        for args in ([], ["info"], ["info", "--bogus", foreign], ["frobnicate"]):
            self.assertEqual(self.run_cli(*args).returncode, 2, args)
        # No command: the list of commands.
        for args in ([], ["--simulate"]):
            r = self.run_cli(*args)
            self.assertEqual(r.stdout, "")
            self.assertTrue(r.stderr.startswith("velmora-cli: give a command\nCommands: info, "),
                            r.stderr)
            self.assertIn(", monitor", r.stderr)
            self.assertTrue(r.stderr.endswith("\nSee velmora-cli --help.\n"), r.stderr)
        r = self.run_cli("--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("info", r.stdout)

    def test_options_may_stand_before_the_command(self):
        r = self.run_cli("--simulate=2", "devices")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(r.stdout.splitlines()), 2)
        path = self.write("k3.VRec", record_file(3, 2))
        self.assertEqual(self.run_cli("--json", "info", path).returncode, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
