#!/usr/bin/env python3
"""Backfill: a recording of every kind exported as OpenMetrics, turned into blocks by promtool
(Debian's prometheus package), and a real Prometheus started on those blocks; a range query
of each recording's series gives back the Record view's list sample by sample."""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recording_rows as rr  # noqa: E402

PROMETHEUS = shutil.which("prometheus") or "/usr/bin/prometheus"
PROMTOOL = shutil.which("promtool") or "/usr/bin/promtool"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class BackfillTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        rr.set_zone()
        for tool in (PROMETHEUS, PROMTOOL):
            if not os.access(tool, os.X_OK):
                raise AssertionError("Debian's prometheus is needed (scripts/bootstrap)")
        cls.tmp = tempfile.TemporaryDirectory()
        cls.blocks = os.path.join(cls.tmp.name, "data")
        os.mkdir(cls.blocks)
        cls.files = {}
        for kind in rr.KINDS:
            path = os.path.join(cls.tmp.name, "k%d.VRec" % kind)
            with open(path, "wb") as f:
                f.write(rr.recording(kind))
            out = os.path.join(cls.tmp.name, "k%d.om" % kind)
            rr.run_cli(CLI, "export", "--format", "openmetrics", path, out)
            subprocess.run([PROMTOOL, "tsdb", "create-blocks-from", "openmetrics", out,
                            cls.blocks], check=True, capture_output=True)
            cls.files[kind] = (path, out)
        config = os.path.join(cls.tmp.name, "prometheus.yml")
        with open(config, "w") as f:
            f.write("global:\n  scrape_interval: 1m\n")
        cls.api = "http://127.0.0.1:%d" % free_port()
        cls.log = open(os.path.join(cls.tmp.name, "prometheus.log"), "w")
        # A lookback of 1 s: a range query at a row's time finds that row's sample or nothing.
        cls.prometheus = subprocess.Popen(
            [PROMETHEUS, "--config.file=" + config, "--storage.tsdb.path=" + cls.blocks,
             "--storage.tsdb.retention.time=100y", "--query.lookback-delta=1s",
             "--web.listen-address=" + cls.api[len("http://"):]],
            stdout=subprocess.DEVNULL, stderr=cls.log)
        deadline = time.time() + 60
        while True:
            try:
                with urllib.request.urlopen(cls.api + "/-/ready", timeout=5) as r:
                    if r.status == 200:
                        break
            except OSError:
                pass
            if time.time() > deadline or cls.prometheus.poll() is not None:
                raise AssertionError("Prometheus did not become ready")
            time.sleep(0.3)

    @classmethod
    def tearDownClass(cls):
        cls.prometheus.terminate()
        try:
            cls.prometheus.wait(timeout=20)
        except subprocess.TimeoutExpired:
            cls.prometheus.kill()
            cls.prometheus.wait()
        cls.log.close()
        cls.tmp.cleanup()

    def range_query(self, expr, start, end):
        query = urllib.parse.urlencode({"query": expr, "start": start, "end": end,
                                        "step": rr.INTERVAL})
        with urllib.request.urlopen(self.api + "/api/v1/query_range?" + query, timeout=30) as r:
            body = json.load(r)
        self.assertEqual(body["status"], "success")
        return body["data"]["result"]

    def test_every_kind_comes_back_as_its_list(self):
        for kind in rr.KINDS:
            with self.subTest(kind=kind):
                path, exported = self.files[kind]
                with open(exported, encoding="utf-8") as f:
                    self.assertTrue(f.read().endswith("\n# EOF\n"))
                cells, conversions = rr.list_rows(CLI, path)
                times = sorted({t for by_time in cells.values() for t in by_time})
                result = self.range_query('{__name__=~"velmora_.+",serial="%s"}' % rr.serial(kind),
                                          times[0], times[-1])
                stored = {}
                for series in result:
                    self.assertEqual(set(series["metric"]), {"__name__", "serial"})
                    field = series["metric"]["__name__"][len("velmora_"):]
                    self.assertNotIn(field, stored)
                    stored[field] = {int(t): float(v) for t, v in series["values"]}
                rr.compare(self, cells, conversions, stored)

    def test_a_range_exports_only_its_rows(self):
        path, _ = self.files[7]
        cells, _ = rr.list_rows(CLI, path)
        day = time.strftime("%Y-%m-%d", time.localtime(rr.start_of(7)))
        out = os.path.join(self.tmp.name, "range.om")
        rr.run_cli(CLI, "export", "--format", "openmetrics", path, out, "--from", "2000-01-01",
                   "--to", "2000-01-02")
        with open(out, encoding="utf-8") as f:
            self.assertEqual(f.read(), "# EOF\n")
        rr.run_cli(CLI, "export", "--yes", "--format", "openmetrics", path, out, "--from", day,
                   "--to", day)
        with open(out, encoding="utf-8") as f:
            samples = [line for line in f if line.startswith("velmora_co2_ppm{")]
        self.assertEqual(len(samples), len(cells["co2_ppm"]))


if __name__ == "__main__":
    unittest.main()
