#!/usr/bin/env python3
"""velmora-cli's machine output and its number checks: `info --json` byte for byte as the tool
has always written it, every JSON output parses with its keys in their documented order, and
every numeric option refuses what is not a number in its range with status 2."""
import json
import os
import struct
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from record_files import record_file  # noqa: E402
from scratch_case import ScratchCase  # noqa: E402

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
GOLDEN = os.path.join(HERE, "info_json_golden.txt")

PARAM_KEYS = [
    "address", "serialNumber", "testName", "calibration", "timeAuxWord", "totalRecords",
    "recordInterval", "intervalUnit", "workLed", "unitFlags", "tempLowLimit", "tempHighLimit",
    "humiLowLimit", "humiHighLimit", "alarmMode", "settingTime", "startMode", "startTime",
    "testRecords", "alarmLowSeen", "alarmHighSeen", "co2Limit", "alarmLowBits", "alarmHighBits",
    "flowParam1", "flowParam2Low", "flowParam3Low", "flowParamHigh",
]
STATUS_KEYS = ["kind", "texts", "alarms", "clockSeconds", "storedRecords", "holdsParams",
               "holdsRecording", "sampling", "unitByte"]
STATUS_TEXT_KEYS = ["clock", "records", "temperature", "humidity", "pressure", "co2", "tempLow",
                    "tempHigh", "humiLow", "humiHigh", "co2Limit", "statusCode"]
ALARM_KEYS = ["tempLow", "tempHigh", "humiLow", "humiHigh", "co2"]


def run(*args):
    env = dict(os.environ, TZ="UTC")
    return subprocess.run([CLI, *args], capture_output=True, env=env, stdin=subprocess.DEVNULL)


def keys_in_order(text):
    """The document with every object as a list of (key, value) pairs, in the text's order."""
    return json.loads(text, object_pairs_hook=lambda pairs: pairs)


class JsonTest(ScratchCase):
    def test_info_json_is_byte_for_byte_unchanged(self):
        # Three samples of every kind, then a test name with control characters, quotes and
        # a backslash; the golden text is what earlier versions of the tool wrote for them.
        files = [record_file(kind, 3) for kind in range(1, 9)]
        odd = bytearray(record_file(8, 2))
        for i, unit in enumerate([0x41, 0x08, 0x0C, 0x1F, 0x22, 0x5C, 0x7F, 0]):
            struct.pack_into("<H", odd, 8 + 11 + 2 * i, unit)
        files.append(bytes(odd))
        with open(GOLDEN, "rb") as f:
            golden = f.read().splitlines(keepends=True)
        self.assertEqual(len(golden), len(files))
        for i, (data, expected) in enumerate(zip(files, golden)):
            with self.subTest(case=i):
                r = run("info", "--json", self.write(f"{i}.VRec", data))
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout, expected)

    def test_every_json_output_parses_and_keeps_its_keys(self):
        path = self.write("k5.VRec", record_file(5, 4))
        doc = keys_in_order(run("info", "--json", path).stdout)
        self.assertEqual([k for k, _ in doc], ["kind", "captureTime", "params", "paramRows",
                                               "samples"])
        self.assertEqual([k for k, _ in dict(doc)["params"]], PARAM_KEYS)
        self.assertEqual([[k for k, _ in row] for row in dict(doc)["samples"]], [["t", "v"]] * 4)

        for args in (["params"], ["params", "--record"]):
            with self.subTest(args=args):
                r = run(*args, "--simulate", "--json")
                self.assertEqual(r.returncode, 0, r.stderr)
                doc = keys_in_order(r.stdout)
                self.assertEqual([k for k, _ in doc], ["kind", "params", "paramRows"])
                self.assertEqual([k for k, _ in dict(doc)["params"]], PARAM_KEYS)
                self.assertTrue(all(len(row) == 2 for row in dict(doc)["paramRows"]))

        r = run("status", "--simulate", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        doc = keys_in_order(r.stdout)
        self.assertEqual([k for k, _ in doc], STATUS_KEYS)
        self.assertEqual([k for k, _ in dict(doc)["texts"]], STATUS_TEXT_KEYS)
        self.assertEqual([k for k, _ in dict(doc)["alarms"]], ALARM_KEYS)


class NumberTest(ScratchCase):
    # Every numeric option, written with a placeholder for the value, and a valid rest of the
    # command line; the value alone makes it wrong.
    OPTIONS = {
        "--simulate": ["status", "--simulate={}"],
        "--device": ["status", "--simulate", "--device", "{}"],
        "--sim-records": ["status", "--simulate", "--sim-records", "{}"],
        "--rows": ["info", "--rows", "{}", "FILE"],
        "set-params": ["set-params", "--simulate", "--yes", "co2Limit={}"],
        "set-params 1 byte": ["set-params", "--simulate", "--yes", "workLed={}"],
        "--days": ["rows", "FILE", "--days", "{}"],
        "--months": ["rows", "FILE", "--months", "{}"],
        "--width": ["chart", "FILE", "-o", "OUT", "--yes", "--width", "{}"],
        "--height": ["chart", "FILE", "-o", "OUT", "--yes", "--height", "{}"],
    }
    BAD = {
        "--simulate": ["-1", "0", "17", "99999999999999999999", "abc", "1.5", "0x3", "+2", " 2"],
        "--device": ["-1", "", "0", "1001", "4294967297", "abc", "2.0", "1e2"],
        "--sim-records": ["-1", "", "65536", "18446744073709551616", "abc", "9x"],
        "--rows": ["-1", "", "18446744073709551616", "99999999999999999999999", "abc", "-0x1",
                   "5 "],
        "set-params": ["-1", "", "65536", "4294967296", "abc", "12.5"],
        "set-params 1 byte": ["-1", "", "256", "abc"],
        "--days": ["-1", "", "0", "301", "4294967297", "abc", "1.5"],
        "--months": ["-1", "", "31", "99999999999999999999", "x1"],
        "--width": ["-1", "", "199", "8001", "4294967496", "abc", "640px"],
        "--height": ["-200", "", "8001", "1e3"],
    }
    GOOD = {
        "--simulate": ["1", "16"],
        "--device": ["1"],
        "--sim-records": ["0", "65535"],
        "--rows": ["0", "18446744073709551615"],
        "set-params": ["0", "65535"],
        "set-params 1 byte": ["255"],
        "--days": ["1", "300"],
        "--months": ["1", "30"],
        "--width": ["200"],
        "--height": ["200"],
    }

    def setUp(self):
        super().setUp()
        self.file = self.write("k8.VRec", record_file(8, 3))

    def args(self, option, value):
        out = os.path.join(self.dir.name, "chart.png")
        return [a.replace("{}", value).replace("FILE", self.file).replace("OUT", out)
                for a in self.OPTIONS[option]]

    def options(self, table):
        """The table's options whose command this build has (chart needs the trend chart)."""
        for option, values in table.items():
            if run(self.OPTIONS[option][0], "--help").returncode == 0:
                yield option, values

    def test_malformed_and_out_of_range_numbers_are_refused(self):
        for option, values in self.options(self.BAD):
            for value in values:
                with self.subTest(option=option, value=value):
                    r = run(*self.args(option, value))
                    self.assertEqual(r.returncode, 2, r.stdout)
                    self.assertEqual(r.stdout, b"")
                    self.assertIn(repr(value)[1:-1].encode(), r.stderr)

    def test_numbers_at_the_limits_are_taken(self):
        for option, values in self.options(self.GOOD):
            for value in values:
                with self.subTest(option=option, value=value):
                    r = run(*self.args(option, value))
                    self.assertEqual(r.returncode, 0, r.stderr)

    def test_options_before_or_after_the_command(self):
        for args in (["--simulate=3", "devices"], ["devices", "--simulate=3"],
                     ["--simulate=3", "--device", "2", "devices"]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(len(r.stdout.splitlines()), 3)
        for args in (["--json", "rows", self.file], ["rows", self.file, "--json"]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("headers", json.loads(r.stdout))
        # An option the command does not take is refused in either position.
        for args in (["--json", "devices", "--simulate"], ["devices", "--simulate", "--json"],
                     ["--simulate", "info", self.file], ["info", "--simulate", self.file],
                     ["--rows", "3", "info", self.file]):
            with self.subTest(args=args):
                self.assertEqual(run(*args).returncode, 2)

    def test_help_of_the_tool_and_of_every_command(self):
        r = run("--help")
        self.assertEqual(r.returncode, 0)
        commands = ["info", "rows", "devices", "status", "params", "set-params", "set-time",
                    "stop", "download"]
        for command in commands:
            self.assertIn(command.encode(), r.stdout)
            with self.subTest(command=command):
                h = run(command, "--help")
                self.assertEqual(h.returncode, 0)
                self.assertIn(b"velmora-cli " + command.encode(), h.stdout)
        self.assertIn(b"--rows", run("info", "--help").stdout)
        self.assertIn(b"--simulate", run("download", "--help").stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
