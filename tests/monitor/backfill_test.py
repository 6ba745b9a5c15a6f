#!/usr/bin/env python3
"""Backfill: a recording of every kind exported as OpenMetrics, turned into blocks by promtool
(Debian's prometheus package), and a real Prometheus started on those blocks; a range query
of each recording's series gives back the Record view's list sample by sample."""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import recording_rows as rr  # noqa: E402
from prometheus_server import PROMETHEUS, PROMTOOL, PrometheusServer  # noqa: E402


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
        # A lookback of 1 s: a range query at a row's time finds that row's sample or nothing.
        cls.prometheus = PrometheusServer(
            cls.tmp.name, config, storage=cls.blocks,
            flags=["--storage.tsdb.retention.time=100y", "--query.lookback-delta=1s"])
        cls.api = cls.prometheus.api
        cls.prometheus.wait_ready()

    @classmethod
    def tearDownClass(cls):
        cls.prometheus.stop()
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
