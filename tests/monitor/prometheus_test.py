#!/usr/bin/env python3
"""A real Prometheus (Debian's) scrapes `velmora-cli monitor` on three simulated instruments
every second; its query API must hold every series in base units with the label serial and the
static facts in velmora_instrument_info, see an unplugged instrument go down and its readings go
stale, see it come back under the same series after the re-plug, and keep one unbroken series
when it is re-plugged into another port. promtool checks the page the monitor serves."""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from monitor_process import Monitor  # noqa: E402
from prometheus_server import PROMETHEUS, PROMTOOL, PrometheusServer  # noqa: E402

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
SERIALS = ["ZQ40012345", "ZQ40012346", "ZQ40012347"]


class PrometheusTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.access(PROMETHEUS, os.X_OK),
                        "Debian's prometheus is needed (scripts/bootstrap installs it)")
        self.tmp = tempfile.TemporaryDirectory()
        env = dict(os.environ, VELMORA_LOCK_DIR=self.tmp.name)
        self.monitor = Monitor(CLI, ["--simulate=3", "monitor", "--interval", "1",
                                     "--listen", "127.0.0.1:0"], env)
        port = self.monitor.wait_listening()
        config = os.path.join(self.tmp.name, "prometheus.yml")
        with open(config, "w") as f:
            f.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                    "scrape_configs:\n  - job_name: velmora\n    static_configs:\n"
                    "      - targets: ['127.0.0.1:%d']\n" % port)
        self.prometheus = PrometheusServer(self.tmp.name, config,
                                           flags=["--query.lookback-delta=3s"])
        self.api = self.prometheus.api

    def tearDown(self):
        self.prometheus.stop()
        self.assertEqual(self.monitor.stop(signal.SIGTERM), 0)
        self.tmp.cleanup()

    def query(self, expr):
        url = self.api + "/api/v1/query?" + urllib.parse.urlencode({"query": expr})
        with urllib.request.urlopen(url, timeout=10) as r:
            body = json.load(r)
        self.assertEqual(body["status"], "success")
        return {(s["metric"].get("serial"), s["metric"].get("port"),
                 s["metric"].get("quantity"), s["metric"].get("limit")): float(s["value"][1])
                for s in body["data"]["result"]}

    def eventually(self, expr, check, timeout=60):
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            try:
                last = self.query(expr)
                if check(last):
                    return last
            except OSError:
                pass  # Prometheus is still starting
            time.sleep(0.5)
        self.fail("%s never held; last result %r" % (expr, last))

    def test_series_in_base_units_through_unplug_and_replug(self):
        up = self.eventually("velmora_up", lambda r: len(r) == 3 and all(v == 1 for v in r.values()))
        self.assertEqual({k[0] for k in up}, set(SERIALS))
        self.assertEqual({k[1] for k in up}, {None})  # the port is no label of the readings
        info = self.eventually("velmora_instrument_info", lambda r: len(r) == 3)
        self.assertEqual({(k[0], k[1]) for k in info},
                         {(s, "sim:usb-1-%d:1.0" % i) for i, s in enumerate(SERIALS, 1)})
        ranges = {
            "velmora_temperature_celsius": (15, 30),
            "velmora_relative_humidity_ratio": (0.2, 0.7),
            "velmora_dew_point_celsius": (0, 20),
            "velmora_air_pressure_pascals": (100000, 103000),
            "velmora_co2_ppm": (400, 1000),
            "velmora_stored_records": (9144, 9144),
            "velmora_poll_errors_total": (0, 0),
        }
        for name, (low, high) in ranges.items():
            result = self.eventually(name, lambda r: len(r) == 3)
            for key, value in result.items():
                self.assertTrue(low <= value <= high, "%s%r = %r" % (name, key, value))
        alarms = self.eventually("velmora_alarm", lambda r: len(r) == 15)
        self.assertEqual({(k[2], k[3]) for k in alarms},
                         {("temperature", "low"), ("temperature", "high"), ("humidity", "low"),
                          ("humidity", "high"), ("co2", "high")})
        now = time.time()
        stamps = self.query("velmora_last_reading_timestamp_seconds")
        self.assertTrue(all(abs(v - now) < 10 for v in stamps.values()), stamps)
        with urllib.request.urlopen(self.api + "/api/v1/targets", timeout=10) as r:
            target = json.load(r)["data"]["activeTargets"][0]
        self.assertEqual((target["health"], target["lastError"]), ("up", ""))

        self.monitor.send("unplug 2")
        self.eventually('velmora_up{serial="ZQ40012346"}', lambda r: list(r.values()) == [0])
        # Its readings are no longer on the page: Prometheus marks them stale.
        self.eventually("velmora_temperature_celsius",
                        lambda r: {k[0] for k in r} == {"ZQ40012345", "ZQ40012347"})
        self.monitor.send("plug 2")
        self.eventually("velmora_up", lambda r: len(r) == 3 and all(v == 1 for v in r.values()))
        self.eventually("velmora_temperature_celsius", lambda r: len(r) == 3)
        # The same series as before the unplug: one per instrument since the start.
        self.assertEqual(set(self.query("count_over_time(velmora_up[5m])")), set(up))

    def query_range(self, expr, start, end):
        url = self.api + "/api/v1/query_range?" + urllib.parse.urlencode(
            {"query": expr, "start": "%.3f" % start, "end": "%.3f" % end, "step": "1"})
        with urllib.request.urlopen(url, timeout=10) as r:
            body = json.load(r)
        self.assertEqual(body["status"], "success")
        return body["data"]["result"]

    def test_a_replug_into_another_port_continues_one_series(self):
        self.eventually("velmora_up", lambda r: len(r) == 3 and all(v == 1 for v in r.values()))
        serial = "ZQ40012346"
        one = '{serial="%s"}' % serial
        self.eventually("count_over_time(velmora_temperature_celsius%s[1m])" % one,
                        lambda r: r and list(r.values())[0] >= 5)
        start = time.time() - 4
        self.monitor.send("replug 2")
        self.eventually('velmora_instrument_info{serial="%s",port="sim:usb-1-4:1.0"}' % serial,
                        lambda r: len(r) == 1)
        moved = time.time()
        self.eventually("velmora_temperature_celsius%s" % one, lambda r: len(r) == 1)
        time.sleep(5)
        end = time.time()
        for name in ("velmora_up", "velmora_temperature_celsius", "velmora_co2_ppm",
                     "velmora_poll_errors_total", "velmora_last_reading_timestamp_seconds"):
            result = self.query_range(name + one, start, end)
            self.assertEqual(len(result), 1, "%s: %r" % (name, result))
            self.assertEqual(set(result[0]["metric"]), {"__name__", "serial", "job", "instance"})
            stamps = [float(t) for t, _ in result[0]["values"]]
            # A value at every step from before the move to after it: no gap.
            self.assertLessEqual(stamps[0], moved - 2, name)
            self.assertGreaterEqual(stamps[-1], moved + 2, name)
            self.assertEqual([b - a for a, b in zip(stamps, stamps[1:])],
                             [1.0] * (len(stamps) - 1), name)
        # The static facts changed: one info series per port it was in.
        ports = {r["metric"]["port"] for r in
                 self.query_range("velmora_instrument_info" + one, start, end)}
        self.assertEqual(ports, {"sim:usb-1-2:1.0", "sim:usb-1-4:1.0"})

        # promtool reads the page the monitor serves without a problem.
        _, page = self.monitor.scrape()
        self.assertIn("velmora_alarm{", page)
        check = subprocess.run([PROMTOOL, "check", "metrics"], input=page, text=True,
                               capture_output=True, timeout=60)
        self.assertEqual((check.returncode, check.stdout, check.stderr), (0, "", ""))

    def test_slow_clients_never_fail_a_scrape(self):
        self.eventually("velmora_up", lambda r: len(r) == 3)
        port = self.monitor.port
        stop = threading.Event()

        def connect():
            s = socket.socket()
            s.connect(("127.0.0.1", port))
            return s

        def crowd():
            # Fifty that send nothing (again as soon as they are dropped), four that trickle a
            # header line every 3 s, four a byte every half second.
            lines = [connect() for _ in range(4)]
            bytes_ = [connect() for _ in range(4)]
            for s in lines:
                s.sendall(b"GET /metrics HTTP/1.1\r\n")
            for s in bytes_:
                s.sendall(b"GET /metrics HTTP/1.1\r\nX-Slow: ")
            idle = []
            ticks = 0
            while not stop.wait(0.5):
                for s in idle:
                    s.close()
                idle = [connect() for _ in range(50)]
                for s in bytes_:
                    try:
                        s.sendall(b"a")
                    except OSError:
                        pass
                ticks += 1
                if ticks % 6 == 0:
                    for s in lines:
                        try:
                            s.sendall(b"X-Trickle: 1\r\n")
                        except OSError:
                            pass
            for s in idle + lines + bytes_:
                s.close()

        worker = threading.Thread(target=crowd)
        worker.start()
        try:
            time.sleep(20)
        finally:
            stop.set()
            worker.join()
        scrapes = self.query('count_over_time(up{job="velmora"}[18s])')
        worst = self.query('min_over_time(up{job="velmora"}[18s])')
        self.assertEqual(len(scrapes), 1, scrapes)
        self.assertGreaterEqual(next(iter(scrapes.values())), 15)
        self.assertEqual(list(worst.values()), [1.0])  # no failed scrape


if __name__ == "__main__":
    unittest.main()
