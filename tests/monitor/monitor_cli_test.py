#!/usr/bin/env python3
"""`velmora-cli monitor` as a process on simulated instruments: events on standard error,
the metrics page, unplug and re-plug through the simulator's console, the CSV log, a second
program refused by the instrument lock, a port in use, wrong options and a clean end."""
import csv
import os
import resource
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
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

    def start(self, args, env=None, preexec_fn=None):
        m = Monitor(CLI, args, env or self.env, preexec_fn)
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
        kind, landing = m.scrape("/")
        self.assertEqual(kind, "text/html; charset=utf-8")
        self.assertIn('<a href="/metrics">', landing)
        for serial in SERIALS:
            self.assertRegex(landing, r"<tr><td>%s</td><td>[^<]*</td><td>yes</td><td>\d{4}-" % serial)
        with self.assertRaises(urllib.error.HTTPError) as missing:
            m.scrape("/index.html")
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
        self.assertEqual(sample(page, "velmora_up", serial="ZQ40012346"), 1)
        self.assertEqual(sample(page, "velmora_instrument_info", serial="ZQ40012346",
                                port="sim:usb-1-2:1.0"), 1)
        self.assertEqual(page.count("velmora_up{"), 3)
        # Moved to another port: a new port path, the same series.
        m.send("replug 2")
        m.wait_for(r"instrument ZQ40012346 \(port sim:usb-1-4:1\.0\) is up$", start=mark)
        _, page = m.scrape()
        self.assertEqual(sample(page, "velmora_up", serial="ZQ40012346"), 1)
        self.assertEqual(sample(page, "velmora_instrument_info", serial="ZQ40012346",
                                port="sim:usb-1-4:1.0"), 1)
        self.assertEqual(page.count("velmora_up{"), 3)
        self.assertEqual(page.count("velmora_instrument_info{"), 3)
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

    def test_service_manager_hears_ready_watchdog_and_stopping(self):
        path = os.path.join(self.tmp.name, "notify")
        with socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM) as notify:
            notify.bind(path)
            notify.settimeout(20)
            env = dict(self.env, NOTIFY_SOCKET=path, WATCHDOG_USEC="1000000")
            m = self.start(["--simulate", "monitor", "--interval", "5", "--listen",
                            "127.0.0.1:0"], env)
            self.assertEqual(notify.recv(256), b"READY=1")
            # Fed twice per watchdog period while the monitor waits for its next poll.
            start = time.time()
            self.assertEqual(notify.recv(256), b"WATCHDOG=1")
            self.assertEqual(notify.recv(256), b"WATCHDOG=1")
            self.assertLess(time.time() - start, 2.5)
            m.proc.send_signal(signal.SIGTERM)
            while notify.recv(256) != b"STOPPING=1":
                pass
            self.assertEqual(m.stop(), 0)

    def test_a_full_log_keeps_whole_lines_and_says_once_that_readings_are_lost(self):
        # A file-size limit stands for a full disk: the write that crosses it stops short.
        log = os.path.join(self.tmp.name, "full.csv")
        limit = 600

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE,
                               (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

        m = self.start(["--simulate=3", "monitor", "--interval", "1", "--listen", "127.0.0.1:0",
                        "--log", log], preexec_fn=small_files)
        m.wait_for(r"^velmora-cli: cannot write the log %s: File too large; readings are lost "
                   r"until it can be written again$" % log, timeout=60)
        time.sleep(3)  # three more polls of three instruments, none of whose lines fit
        self.assertEqual(m.stop(signal.SIGTERM), 0)
        lost = [line for line in m.lines if "readings are lost" in line]
        self.assertEqual(len(lost), 1, m.lines)
        with open(log, "rb") as f:
            data = f.read()
        self.assertLessEqual(len(data), limit)
        self.assertTrue(data.endswith(b"\n"))
        rows = list(csv.reader(data.decode("utf-8").splitlines()))
        self.assertGreater(len(rows), 2)
        for r in rows:
            self.assertEqual(len(r), 8, r)

    def test_help_names_the_log_units_and_the_monitor_name(self):
        r = subprocess.run([CLI, "monitor", "--help"], env=self.env, capture_output=True,
                           text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        text = " ".join(r.stdout.split())
        self.assertIn("(°C, %RH, hPa, ppm)", text)
        self.assertIn("--name NAME", text)
        self.assertIn("velmora/bridge/NAME/availability (default HOST-PORT", text)
        r = subprocess.run([CLI, "--simulate", "monitor", "--name", "x"], env=self.env,
                           capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 2)
        self.assertIn("--mqtt", r.stderr)

    def test_wrong_options_are_refused(self):
        cases = [
            (["--interval", "0"], "--interval"),
            (["--interval", "x"], "--interval"),
            (["--listen", ":9474"], "needs a host"),
            (["--listen", "127.0.0.1"], "HOST:PORT"),
            (["--listen", "127.0.0.1:65536"], "0 to 65535"),
            (["--listen", "::1:9474"], "brackets"),
            (["--device", "1"], "device"),
            (["--mqtt-user", "u"], "--mqtt"),
            (["--mqtt", ":1883"], "MQTT"),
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
        # A FIFO is refused at once instead of holding the monitor before it starts.
        fifo = os.path.join(self.tmp.name, "log.fifo")
        os.mkfifo(fifo)
        r = subprocess.run([CLI, "--simulate", "monitor", "--log", fifo],
                           env=self.env, capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot open the log %s: a FIFO or socket, not a file" % fifo, r.stderr)


if __name__ == "__main__":
    unittest.main()
