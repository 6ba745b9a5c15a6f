#!/usr/bin/env python3
"""`velmora-cli monitor` as a process on simulated instruments: events on standard error,
the metrics page, unplug and re-plug through the simulator's console, the CSV log, a second
program refused by the instrument lock, a port in use, wrong options and a clean end."""
import csv
import os
import signal
import subprocess
import sys
import tempfile
import unittest
import urllib.error

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from monitor_process import Monitor, sample  # noqa: E402

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
SERIALS = ["ZQ40012345", "ZQ40012346", "ZQ40012347"]


class MonitorCliTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.env = dict(os.environ, TZ="Europe/Berlin",
                        VELMORA_LOCK_DIR=os.path.join(self.tmp.name, "locks"))
        os.mkdir(self.env["VELMORA_LOCK_DIR"])
        self.monitors = []

    def tearDown(self):
        for m in self.monitors:
            m.stop(signal.SIGKILL)
        self.tmp.cleanup()

    def start(self, args, env=None):
        m = Monitor(CLI, args, env or self.env)
        self.monitors.append(m)
        return m

    def test_instruments_come_and_go_and_the_monitor_ends_cleanly(self):
        log = os.path.join(self.tmp.name, "readings.csv")
        m = self.start(["--simulate=3", "monitor", "--interval", "1", "--listen",
                        "127.0.0.1:0", "--log", log])
        m.wait_listening()
        for serial in SERIALS:
            m.wait_for(r"^velmora-cli: instrument %s \(port sim:usb-1-\d:1\.0\) is up$" % serial)
        kind, page = m.scrape()
        self.assertEqual(kind, "text/plain; version=0.0.4; charset=utf-8")
        for serial in SERIALS:
            self.assertEqual(sample(page, "velmora_up", serial=serial), 1)
            self.assertTrue(15 < sample(page, "velmora_temperature_celsius", serial=serial) < 30)
        with self.assertRaises(urllib.error.HTTPError) as missing:
            m.scrape("/")
        self.assertEqual(missing.exception.code, 404)

        mark = len(m.lines)
        m.send("unplug 2")
        m.wait_for(r"instrument ZQ40012346 \(port sim:usb-1-2:1\.0\) was unplugged$", start=mark)
        _, page = m.scrape()
        self.assertEqual(sample(page, "velmora_up", serial="ZQ40012346"), 0)
        self.assertIsNone(sample(page, "velmora_temperature_celsius", serial="ZQ40012346"))
        m.send("plug 2")
        m.wait_for(r"instrument ZQ40012346 \(port sim:usb-1-2:1\.0\) is up again$", start=mark)
        _, page = m.scrape()
        self.assertEqual(sample(page, "velmora_up", serial="ZQ40012346",
                                port="sim:usb-1-2:1.0"), 1)
        self.assertEqual(page.count("velmora_up{"), 3)
        m.send("no-such-command 1")
        m.wait_for(r"^velmora-cli: simulation: unknown command: no-such-command$", start=mark)

        # A second program on the same instrument is refused by name.
        other = subprocess.run([CLI, "--simulate", "status"], env=self.env,
                               capture_output=True, text=True, timeout=30)
        self.assertEqual(other.returncode, 1)
        self.assertIn("instrument 1 is in use by another program", other.stderr)

        # Nothing per poll without --verbose.
        polls_before = len(m.lines)
        self.assertEqual(m.stop(signal.SIGINT), 0)
        self.assertTrue(m.lines[-1].startswith("velmora-cli: monitor stopped after "), m.lines)
        self.assertEqual(len(m.lines), polls_before + 1, m.lines)
        self.assertEqual(os.listdir(self.env["VELMORA_LOCK_DIR"]), [])

        with open(log, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0], ["time", "serial", "temperature (°C)", "humidity (%RH)",
                                   "dew point (°C)", "pressure (hPa)", "CO2 (ppm)", "records"])
        self.assertNotIn(rows[0], rows[1:])
        self.assertEqual({r[1] for r in rows[1:]}, set(SERIALS))
        for r in rows[1:]:
            self.assertRegex(r[0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+0[12]:00$")
            self.assertTrue(15 < float(r[2]) < 30 and 900 < float(r[5]) < 1100, r)

    def test_verbose_a_port_in_use_and_sigterm(self):
        first = self.start(["--simulate", "monitor", "--interval", "1", "--listen", "127.0.0.1:0"])
        port = first.wait_listening()
        env = dict(self.env, VELMORA_LOCK_DIR=os.path.join(self.tmp.name, "other"))
        os.mkdir(env["VELMORA_LOCK_DIR"])
        second = self.start(["--simulate", "monitor", "--interval", "1", "--verbose",
                             "--listen", "127.0.0.1:%d" % port], env)
        second.wait_for(r"^velmora-cli: cannot listen on 127\.0\.0\.1:%d: Address already in use; "
                        r"polling goes on" % port)
        # Polling goes on: one line per poll and instrument with --verbose.
        second.wait_for(r"^velmora-cli: instrument ZQ40012345 \(port sim:usb-1-1:1\.0\): "
                        r"\d{4}-.*,ZQ40012345,")
        mark = len(second.lines)
        second.wait_for(r"ZQ40012345,", start=mark)
        self.assertEqual(second.stop(signal.SIGTERM), 0)
        self.assertEqual(first.stop(signal.SIGTERM), 0)

    def test_wrong_options_are_refused(self):
        cases = [
            (["--interval", "0"], "--interval"),
            (["--interval", "x"], "--interval"),
            (["--listen", ":9474"], "needs a host"),
            (["--listen", "127.0.0.1"], "HOST:PORT"),
            (["--listen", "127.0.0.1:65536"], "0 to 65535"),
            (["--listen", "::1:9474"], "brackets"),
            (["--device", "1"], "device"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                r = subprocess.run([CLI, "--simulate", "monitor"] + args, env=self.env,
                                   capture_output=True, text=True, timeout=30)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(text, r.stderr)
        r = subprocess.run([CLI, "--simulate", "monitor", "--log", "/nonexistent/x.csv"],
                           env=self.env, capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot open the log /nonexistent/x.csv: No such file or directory",
                      r.stderr)


if __name__ == "__main__":
    unittest.main()
