#!/usr/bin/env python3
"""Checks `velmora-cli info` against record files written here, byte by byte, with the
sample layouts decoded independently of the tool."""
import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from record_files import MASK, f32, record_file, sample, th3  # noqa: E402
from scratch_case import ScratchCase  # noqa: E402

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"

class InfoTest(ScratchCase):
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
