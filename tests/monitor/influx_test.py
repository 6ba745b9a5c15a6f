#!/usr/bin/env python3
"""InfluxDB line protocol against a real influxd (Debian's influxdb, 1.x) on loopback ports:
exported recordings of every kind read back through the query API equal their Record view
lists, and `velmora-cli monitor --influx` writes every poll, equal to its CSV log, keeps its
readings while the server is away and backs off, and never takes a refused write for a
written one."""
import csv
import datetime
import os
import signal
import sys
import tempfile
import time
import unittest

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import recording_rows as rr  # noqa: E402
from influx_server import ADMIN, ADMIN_PASSWORD, InfluxServer  # noqa: E402
from loopback import free_port  # noqa: E402
from monitor_process import Monitor  # noqa: E402

# Log column, InfluxDB field and the field's value in the log's unit.
LOG_FIELDS = [
    ("temperature (°C)", "temperature_celsius", lambda v: v),
    ("humidity (%RH)", "relative_humidity_ratio", lambda v: v * 100),
    ("dew point (°C)", "dew_point_celsius", lambda v: v),
    ("pressure (hPa)", "air_pressure_pascals", lambda v: v / 100),
    ("CO2 (ppm)", "co2_ppm", lambda v: v),
]


class InfluxTest(unittest.TestCase):
    def setUp(self):
        rr.set_zone()
        self.tmp = tempfile.TemporaryDirectory()
        self.servers = []
        self.monitors = []

    def tearDown(self):
        for m in self.monitors:
            m.stop(signal.SIGTERM)
        for s in self.servers:
            s.stop()
        self.tmp.cleanup()

    def server(self, port=None):
        s = InfluxServer(os.path.join(self.tmp.name, "influx%d" % len(self.servers)), port)
        self.servers.append(s)
        return s

    def monitor(self, name, influx_args, password_env=None):
        folder = os.path.join(self.tmp.name, name)
        os.mkdir(folder)
        env = dict(os.environ, VELMORA_LOCK_DIR=folder, TZ=rr.TZ)
        env.pop("VELMORA_INFLUX_PASSWORD", None)
        if password_env is not None:
            env["VELMORA_INFLUX_PASSWORD"] = password_env
        log = os.path.join(folder, "log.csv")
        m = Monitor(CLI, ["--simulate=2", "monitor", "--interval", "1", "--listen",
                          "127.0.0.1:0", "--log", log] + influx_args, env)
        m.log = log
        self.monitors.append(m)
        return m

    def password_file(self, text):
        path = os.path.join(self.tmp.name, "influx-password")
        with open(path, "w") as f:
            f.write(text + "\n")
        return path

    @staticmethod
    def log_rows(m):
        """{(serial, time): row} of the monitor's CSV log."""
        if not os.path.exists(m.log):
            return {}
        with open(m.log, encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        return {(r["serial"], int(datetime.datetime.fromisoformat(r["time"]).timestamp())): r
                for r in rows}

    def wait_until(self, check, what, timeout=90):
        deadline = time.time() + timeout
        while time.time() < deadline:
            result = check()
            if result:
                return result
            time.sleep(0.5)
        self.fail("never: " + what)

    def said(self, m, text):
        return [line for line in m.lines if text in line]

    def test_exported_recordings_read_back(self):
        server = self.server()
        server.query("CREATE DATABASE recordings")
        for kind in rr.KINDS:
            with self.subTest(kind=kind):
                path = os.path.join(self.tmp.name, "k%d.VRec" % kind)
                with open(path, "wb") as f:
                    f.write(rr.recording(kind))
                out = os.path.join(self.tmp.name, "k%d.lp" % kind)
                rr.run_cli(CLI, "export", "--format", "influx", path, out)
                with open(out, "rb") as f:
                    self.assertEqual(server.write("recordings", f.read()), 204)
                points = server.points("recordings", "WHERE serial = '%s'" % rr.serial(kind))
                stored = {}
                for t, fields in points.get(rr.serial(kind), {}).items():
                    for field, value in fields.items():
                        stored.setdefault(field, {})[t] = value
                cells, conversions = rr.list_rows(CLI, path)
                rr.compare(self, cells, conversions, stored)

    def test_monitor_writes_its_readings(self):
        server = self.server()
        server.query("CREATE DATABASE velmora")
        m = self.monitor("m", ["--influx", server.url, "--influx-user", ADMIN,
                               "--influx-password-file", self.password_file(ADMIN_PASSWORD)])
        self.wait_until(lambda: len(server.points("velmora")) == 2 and all(
            len(p) >= 3 for p in server.points("velmora").values()), "three polls written")
        self.assertEqual(m.stop(signal.SIGTERM), 0)
        log = self.log_rows(m)
        points = server.points("velmora")
        for serial, by_time in points.items():
            for t, fields in by_time.items():
                row = log.get((serial, t))
                self.assertIsNotNone(row, "a point at %d of %s that the log lacks" % (t, serial))
                self.assertEqual(set(fields), {f for _, f, _ in LOG_FIELDS})
                for column, field, to_log in LOG_FIELDS:
                    text = row[column]
                    decimals = len(text.split(".")[1]) if "." in text else 0
                    self.assertLessEqual(abs(to_log(fields[field]) - float(text)),
                                         0.5 * 10 ** -decimals + 1e-9, (serial, t, field))
            # No poll left out before the last one written.
            last = max(by_time)
            self.assertEqual({t for s, t in log if s == serial and t <= last}, set(by_time))
        self.assertFalse(any(ADMIN_PASSWORD in line for line in m.lines))
        self.assertEqual(self.said(m, "InfluxDB"), [])

    def test_away_server_is_waited_for_and_gets_the_kept_readings(self):
        port = free_port()
        m = self.monitor("m", ["--influx", "http://127.0.0.1:%d" % port, "--influx-user", ADMIN],
                         password_env=ADMIN_PASSWORD)
        m.wait_for(r"InfluxDB at http://127\.0\.0\.1:%d cannot be reached" % port)
        self.wait_until(lambda: len(self.log_rows(m)) >= 10, "five polls logged")
        self.assertEqual(len(self.said(m, "InfluxDB")), 1, m.lines)
        server = self.server(port)
        server.query("CREATE DATABASE velmora")
        m.wait_for("InfluxDB at .* takes the readings again", timeout=120)
        log = self.log_rows(m)
        points = self.wait_until(lambda: server.points("velmora"), "points written")
        # The readings of the polls while the server was away were kept and written.
        self.assertEqual(set(points), {s for s, _ in log})
        for serial, by_time in points.items():
            self.assertEqual(min(by_time), min(t for s, t in log if s == serial), serial)
        self.assertEqual(len(self.said(m, "cannot be reached")), 1, m.lines)
        self.assertFalse(any(ADMIN_PASSWORD in line for line in m.lines))

    def test_refused_writes_are_never_taken_for_written(self):
        server = self.server()
        wrong = self.monitor("wrong", ["--influx", server.url, "--influx-user", ADMIN],
                             password_env="not the password")
        missing = self.monitor("missing", ["--influx", server.url, "--influx-user", ADMIN,
                                           "--influx-database", "later"],
                               password_env=ADMIN_PASSWORD)
        wrong.wait_for(r"refuses the write \(HTTP 401")
        missing.wait_for(r"refuses the write \(HTTP 404.*database not found")
        for m in (wrong, missing):
            self.wait_until(lambda: len(self.log_rows(m)) >= 10, "five polls logged")
            self.assertEqual(len(self.said(m, "InfluxDB")), 1, m.lines)
        server.query("CREATE DATABASE later")
        missing.wait_for("InfluxDB at .* takes the readings again", timeout=120)
        self.wait_until(lambda: server.points("later"), "points written")
        self.assertEqual(wrong.stop(signal.SIGTERM), 0)
        self.assertEqual(len(self.said(wrong, "refuses the write")), 1, wrong.lines)
        self.assertEqual(self.said(wrong, "takes the readings again"), [])
        self.assertEqual(len(self.said(wrong, "readings were not written")), 1, wrong.lines)

    def test_credentials_stay_off_the_command_line(self):
        for args, message in [
            (["--influx", "http://admin:pw@127.0.0.1:8086"], "no credentials in the address"),
            (["--influx", "https://127.0.0.1:8086"], "https is not supported"),
            (["--influx", "http://127.0.0.1:8086", "--influx-user", ADMIN],
             "needs a password"),
            (["--influx", "http://127.0.0.1:8086", "--influx-password-file", "/nonexistent"],
             "cannot read the InfluxDB password file /nonexistent"),
        ]:
            with self.subTest(args=args):
                m = self.monitor("m%d" % len(self.monitors), args)
                self.assertEqual(m.proc.wait(timeout=20), 2)
                self.assertTrue(self.said(m, message), m.lines)


if __name__ == "__main__":
    unittest.main()
