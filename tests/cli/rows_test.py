#!/usr/bin/env python3
"""Checks `velmora-cli rows` and `velmora-cli chart` against record files written here: the
list's headers and cells decoded and printed independently of the tool, the range rules in a
time zone with daylight saving, the JSON keys, the CSV and the errors."""
import calendar
import csv
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import time
import unittest

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from record_files import record_file, sample  # noqa: E402  (the same record files as `info`)
from scratch_case import ScratchCase  # noqa: E402

TZ = "Europe/Berlin"
KEYS = ["kind", "headers", "rows", "shown", "recordCount", "rangeText", "summary", "from",
        "to", "chart"]
CHART_KEYS = ["samples", "xRange", "xSpan", "xTickStep", "dualAxis", "axisChannels",
              "channels", "alarmLines"]
HEADERS = {
    1: ["TEMP(℃)", "HUMI(%RH)", "DP(℃)"],
    3: ["TEMP(℃)"],
    4: ["TEMP(℃)", "HUMI(%RH)", "DP(℃)", "AP(mbar)"],
    5: ["TEMP(℃)", "HUMI(%RH)", "DP(℃)", "AP(kPa)", "DiffP", "Noise(dB)", "CO2(PPM)"],
    6: ["Noise(dB)"],
    7: ["TEMP(℃)", "HUMI(%RH)", "DP(℃)", "CO2(PPM)"],
    8: ["TEMP(℃)", "HUMI(%RH)", "DP(℃)", "AP(hPa)", "CO2(PPM)", "Altitude(m)"],
}


def local_epoch(y, mo, d, h=0, mi=0, s=0):
    """Calendar seconds of a local time in TZ (the test process runs in TZ too)."""
    return int(time.mktime((y, mo, d, h, mi, s, 0, 0, -1)))


def wall(y, mo, d, h=0, mi=0, s=0):
    """Wall-clock seconds: the local date and time counted as if UTC."""
    return calendar.timegm((y, mo, d, h, mi, s))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", head[16:24])


class RecordFileCase(ScratchCase):
    @classmethod
    def setUpClass(cls):
        os.environ["TZ"] = TZ
        time.tzset()

    def run_cli(self, *args):
        env = dict(os.environ, TZ=TZ)
        return subprocess.run([CLI, *args], capture_output=True, text=True, env=env)



class RowsTest(RecordFileCase):
    def rows_json(self, *args):
        r = self.run_cli("rows", "--json", *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        return json.loads(r.stdout)

    def test_every_kind_as_the_list_shows_it(self):
        for kind in (1, 3, 4, 5, 6, 7, 8):
            with self.subTest(kind=kind):
                doc = self.rows_json(self.write(f"k{kind}.VRec", record_file(kind, 30)))
                self.assertEqual(list(doc), KEYS)
                self.assertEqual(doc["kind"], kind)
                self.assertEqual(doc["headers"], ["Record", "Time"] + HEADERS[kind])
                self.assertEqual((doc["shown"], doc["recordCount"]), (30, 30))
                self.assertEqual(len(doc["rows"]), 33)
                self.assertEqual((doc["from"], doc["to"]), (-1, -1))
                self.assertEqual(doc["rangeText"], "All")
                self.assertEqual(doc["summary"],
                                 f"SN:SN-0000042 Test Name:Lab  Total Records:30 Browse:All "
                                 f"Records:30")
                for row in doc["rows"]:
                    self.assertEqual(len(row), len(doc["headers"]))
                self.assertEqual([r[1] for r in doc["rows"][-3:]], ["Max", "Min", "Avg"])
                self.assertEqual([r[0] for r in doc["rows"][-3:]], ["", "", ""])
                self.assertEqual(doc["rows"][29][0], "30")
                chart = doc["chart"]
                self.assertEqual(list(chart), CHART_KEYS)
                self.assertEqual(chart["samples"], 30)
                self.assertEqual((chart["xRange"], chart["xSpan"], chart["xTickStep"]),
                                 ([0, 29], 25, 5))
                self.assertEqual(len(chart["channels"]), 8)
                self.assertEqual(list(chart["channels"][0]),
                                 ["name", "unit", "min", "max", "tickStep", "shown"])
                for c in chart["channels"]:
                    self.assertLess(c["min"], c["max"])

    def test_cells_decoded_independently(self):
        # Kind 8 sample i: temperature (300 + i) / 10 - 40, humidity (400 + 2i) / 10,
        # CO2 600 + i, pressure 1000 + i hPa; times on the wall clock.
        doc = self.rows_json(self.write("k8.VRec", record_file(8, 5, start=wall(2026, 1, 10, 9))))
        for i, row in enumerate(doc["rows"][:5]):
            slots = sample(8, i)[1]
            self.assertEqual(row[0], str(i + 1))
            self.assertEqual(row[1], time.strftime("%d/%m/%y %H:%M:%S",
                                                   time.localtime(local_epoch(2026, 1, 10, 9)
                                                                  + 30 * i)))
            self.assertEqual(row[2], "%.1f" % slots[0])
            self.assertEqual(row[3], "%.1f" % slots[1])
            self.assertEqual(row[5], "%.0f" % slots[2])
            self.assertEqual(row[6], "%g" % slots[6])
        self.assertEqual(doc["rows"][5][2:4], ["-9.6", "40.8"])   # Max of temperature, humidity
        self.assertEqual(doc["rows"][6][6], "600")               # Min of CO2
        self.assertEqual(doc["rows"][7][6], "602")               # Avg of CO2

    def test_kind8_chart_feed(self):
        # Temperatures -10 .. -9.6 with dew points near -21, limits 5 and 30 degrees, humidity
        # 40 .. 40.8 with limits 20 and 80, CO2 limit 1000.
        chart = self.rows_json(self.write("k8.VRec", record_file(8, 3)))["chart"]
        ch = chart["channels"]
        self.assertEqual([(c["min"], c["max"]) for c in ch[:3]],
                         [(-30, 80), (-30, 80), (-30, 30)])
        self.assertEqual((ch[3]["min"], ch[3]["max"], ch[3]["unit"]), (900, 1100, "hPa"))
        self.assertEqual((ch[4]["min"], ch[4]["max"], ch[4]["tickStep"]), (0, 1, 0.1))
        self.assertEqual([c["shown"] for c in ch],
                         [True, True, False, True, False, False, True, False])
        self.assertEqual((chart["dualAxis"], chart["axisChannels"]), (True, [0, 6]))
        self.assertEqual(chart["alarmLines"], [
            {"channel": 0, "low": 5, "high": 30, "lowEnabled": True, "highEnabled": True},
            {"channel": 1, "low": 20, "high": 80, "lowEnabled": True, "highEnabled": True},
            {"channel": 6, "low": 0, "high": 1000, "lowEnabled": False, "highEnabled": True}])

    def test_ranges(self):
        # Three days of hourly records of kind 4 (calendar clock) from 29/03/2025 00:00 local:
        # the clocks go forward on 30/03.
        start = local_epoch(2025, 3, 29)
        data = bytearray(record_file(4, 72, start=start, interval=1))
        data[8 + 54] = 2  # interval unit: hours
        path = self.write("k4.VRec", bytes(data))
        day = self.rows_json(path, "--from", "2025-03-30", "--to", "2025-03-30")
        self.assertEqual((day["from"], day["to"]),
                         (local_epoch(2025, 3, 30), local_epoch(2025, 3, 30, 23, 59, 59)))
        self.assertEqual(day["shown"], 23)  # a 23-hour day
        self.assertEqual(day["rangeText"], "Date from[30/03/2025] to [30/03/2025]")
        self.assertEqual(day["rows"][0][1], "30/03/25 00:00:00")
        self.assertEqual(day["rows"][22][1], "30/03/25 23:00:00")

        days = self.rows_json(path, "--days", "1", "--now", "2025-03-31 12:00:00")
        now = local_epoch(2025, 3, 31, 12)
        self.assertEqual((days["from"], days["to"]), (now - 86400, now))
        self.assertEqual(days["shown"], 25)  # both ends included
        self.assertEqual(days["rangeText"], "Current date[31/03/2025],forward 1 days")

        # One month back from 31 March rolls 31 February over into 3 March.
        months = self.rows_json(path, "--months", "1", "--now", "2025-03-31 12:00:00")
        self.assertEqual(months["from"], local_epoch(2025, 3, 3, 12))
        self.assertEqual(months["shown"], 60)

        none = self.rows_json(path, "--days", "2", "--now", "2026-01-01 00:00:00")
        self.assertEqual((none["shown"], none["rows"], none["chart"]), (0, [], {"samples": 0}))
        self.assertTrue(none["summary"].endswith("Records:0"))

        everything = self.rows_json(path, "--all")
        self.assertEqual((everything["shown"], everything["from"]), (72, -1))

    def test_csv_and_table(self):
        path = self.write("k7.VRec", record_file(7, 12))
        doc = self.rows_json(path)
        r = self.run_cli("rows", "--csv", path)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = list(csv.reader(io.StringIO(r.stdout)))
        self.assertEqual(lines[0], doc["headers"])
        self.assertEqual(lines[1:], doc["rows"])

        r = self.run_cli("rows", path)
        self.assertEqual(r.returncode, 0, r.stderr)
        text = r.stdout.splitlines()
        self.assertEqual(text[0], doc["summary"])
        self.assertEqual(text[1].split(), doc["headers"])
        self.assertEqual(text[2].split()[0], "1")
        self.assertEqual(text[-1].split(), ["Avg"] + doc["rows"][-1][2:])

    def test_failures(self):
        good = self.write("k8.VRec", record_file(8, 3))
        bad = self.write("bad.VRec", b"\0" * 200)
        r = self.run_cli("rows", bad)
        self.assertEqual(r.returncode, 1)
        self.assertIn("Can not be opened!", r.stderr)
        for args in (["--days", "2", "--months", "1"], ["--from", "2025-01-01"],
                     ["--from", "2025-02-30", "--to", "2025-03-01"], ["--days", "0"],
                     ["--months", "31"], ["--json", "--csv"], ["--now", "yesterday"],
                     ["--all", "--days", "3"], []):
            with self.subTest(args=args):
                r = self.run_cli("rows", *args, *([good] if args else []))
                self.assertEqual(r.returncode, 2, r.stdout)
                self.assertTrue(r.stderr)


class ChartTest(RecordFileCase):
    def test_every_kind_renders_at_the_given_size(self):
        for kind in (3, 5, 6, 8):
            with self.subTest(kind=kind):
                src = self.write(f"k{kind}.VRec", record_file(kind, 200))
                out = os.path.join(self.dir.name, f"k{kind}.png")
                r = self.run_cli("chart", src, "-o", out, "--width", "640", "--height", "360")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(png_size(out), (640, 360))
        out = os.path.join(self.dir.name, "default.png")
        r = self.run_cli("chart", src, "-o", out, "--days", "1", "--now", "2030-01-01 00:00:00")
        self.assertEqual(r.returncode, 0, r.stderr)  # a range without rows: an empty chart
        self.assertEqual(png_size(out), (1200, 600))

    def test_chart_failures(self):
        src = self.write("k8.VRec", record_file(8, 10))
        r = self.run_cli("chart", src, "-o", os.path.join(self.dir.name, "no", "such.png"))
        self.assertEqual(r.returncode, 1)
        for args in (["--width", "10"], ["--height", "9000"], ["--days", "1", "--all"]):
            with self.subTest(args=args):
                r = self.run_cli("chart", src, "-o", os.path.join(self.dir.name, "x.png"), *args)
                self.assertEqual(r.returncode, 2)
        r = self.run_cli("chart", src)
        self.assertEqual(r.returncode, 2)

    def test_the_tool_loads_no_qt_and_runs_the_programs_of_chart_and_export(self):
        """velmora-cli links neither Qt, the workbook writers nor the monitor's HTTP, MQTT and
        service libraries: `chart` and `export` run
        velmora-cli-chart and velmora-cli-export beside it (or in the installed layout), and
        their help needs neither program."""
        linked = subprocess.run(["ldd", CLI], capture_output=True, text=True, check=True).stdout
        for library in ("libQt", "libgsf", "libxlsxwriter", "libmosquitto", "libcpp-httplib",
                        "libsystemd"):
            self.assertNotIn(library, linked)
        alone = os.path.join(self.dir.name, "velmora-cli")
        shutil.copy(CLI, alone)
        src = self.write("k8.VRec", record_file(8, 10))
        for command, out in (("chart", ["-o", os.path.join(self.dir.name, "x.png")]),
                             ("export", [os.path.join(self.dir.name, "x.xls")])):
            with self.subTest(command=command):
                r = subprocess.run([alone, command, "--help"], capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("FILE", r.stdout)
                r = subprocess.run([alone, command, src, *out], capture_output=True, text=True)
                self.assertEqual(r.returncode, 1)
                self.assertIn(f"velmora-cli-{command}", r.stderr)
                self.assertFalse(os.path.exists(out[-1]))

if __name__ == "__main__":
    unittest.main()
