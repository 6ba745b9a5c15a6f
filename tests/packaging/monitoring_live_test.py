#!/usr/bin/env python3
"""The shipped alert rules and dashboard against a real Prometheus (Debian's) that scrapes
`velmora-cli monitor` on three simulated instruments every second and evaluates the rules every
second: unplugging an instrument fires the down alert, lowering an instrument's temperature
limit below the room fires the alarm alert, both clear when undone, and every query of the
dashboard gives data.

    monitoring_live_test.py VELMORA_CLI"""
import datetime
import json
import os
import re
import signal
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
from monitor_process import Monitor  # noqa: E402
from prometheus_server import PROMETHEUS, PrometheusServer  # noqa: E402

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
RULES = os.path.join(SOURCE, "packaging", "monitoring", "velmora-alerts.yml")
DASHBOARD = os.path.join(SOURCE, "packaging", "monitoring", "velmora-dashboard.json")
SERIALS = ["ZQ40012345", "ZQ40012346", "ZQ40012347"]
# The label that tells the alerts of the short copy of the rules from the shipped ones'.
COPY_LABEL = "velmora_rules"


def write_short_copy(path):
    """The shipped rules with every `for:` cut to 2 s and a label of their own.

    The shipped durations (5 min down, 10 min CO2) are what users need and stay as they are,
    so Prometheus loads the shipped file unchanged and this copy beside it: the shipped down
    alert must be pending (its expression matches the live series, its 5 min hold is in force)
    while the copy's, the same expression held for 2 s, fires and then clears. Waiting the real
    5 minutes would prove nothing more than `promtool test rules` does."""
    with open(RULES) as f:
        rules = yaml.safe_load(f)
    for group in rules["groups"]:
        group["name"] += "-short"
        for rule in group["rules"]:
            if "for" in rule:
                rule["for"] = "2s"
            rule.setdefault("labels", {})[COPY_LABEL] = "short"
    with open(path, "w") as f:
        yaml.safe_dump(rules, f)


class LiveMonitoringTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        assert os.access(PROMETHEUS, os.X_OK), \
            "Debian's prometheus is needed (scripts/bootstrap installs it)"
        cls.tmp = tempfile.TemporaryDirectory()
        env = dict(os.environ, VELMORA_LOCK_DIR=cls.tmp.name)
        cls.monitor = Monitor(CLI, ["--simulate=3", "monitor", "--interval", "1",
                                    "--listen", "127.0.0.1:0"], env)
        port = cls.monitor.wait_listening()
        short = os.path.join(cls.tmp.name, "velmora-alerts-short.yml")
        write_short_copy(short)
        config = os.path.join(cls.tmp.name, "prometheus.yml")
        with open(config, "w") as f:
            yaml.safe_dump({
                "global": {"scrape_interval": "1s", "scrape_timeout": "1s",
                           "evaluation_interval": "1s"},
                "rule_files": [RULES, short],
                "scrape_configs": [{"job_name": "velmora",
                                    "static_configs": [{"targets": ["127.0.0.1:%d" % port]}]}],
            }, f)
        cls.prometheus = PrometheusServer(cls.tmp.name, config)
        cls.api = cls.prometheus.api

    @classmethod
    def tearDownClass(cls):
        cls.prometheus.stop()
        status = cls.monitor.stop(signal.SIGTERM)
        cls.tmp.cleanup()
        assert status == 0, "the monitor ended with status %r" % status

    def get(self, path, **params):
        url = self.api + path + ("?" + urllib.parse.urlencode(params, doseq=True) if params else "")
        with urllib.request.urlopen(url, timeout=10) as r:
            body = json.load(r)
        self.assertEqual(body["status"], "success", body)
        return body["data"]

    def eventually(self, fetch, check, what, timeout=60):
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            try:
                last = fetch()
                if check(last):
                    return last
            except OSError:
                pass  # Prometheus is still starting
            time.sleep(0.5)
        self.fail("%s never held; last %r" % (what, last))

    def alerts(self):
        """The alerts as (name, serial, which rules, state), plus quantity and limit if any."""
        return {(a["labels"]["alertname"], a["labels"].get("serial"),
                 a["labels"].get(COPY_LABEL, "shipped"), a["state"],
                 a["labels"].get("quantity"), a["labels"].get("limit"))
                for a in self.get("/api/v1/alerts")["alerts"]}

    def wait_all_up(self):
        self.eventually(lambda: self.get("/api/v1/query", query="velmora_up")["result"],
                        lambda r: len(r) == 3 and all(s["value"][1] == "1" for s in r),
                        "three instruments up")

    def wait_evaluated_after(self, moment):
        """Until both rule files' groups have been evaluated twice after `moment`."""
        def seconds(stamp):  # RFC 3339 with nanoseconds, in UTC or with an offset
            stamp = re.sub(r"\.\d+", "", stamp).replace("Z", "+00:00")
            return datetime.datetime.fromisoformat(stamp).timestamp()

        def evaluated(groups):
            return len(groups) == 2 and all(
                g["lastEvaluation"] and seconds(g["lastEvaluation"]) > moment + 2 for g in groups)
        self.eventually(lambda: self.get("/api/v1/rules")["groups"], evaluated,
                        "rules evaluated")

    def test_unplug_fires_down_and_a_low_limit_fires_the_alarm(self):
        self.wait_all_up()
        self.wait_evaluated_after(time.time())
        # Healthy instruments: nothing pending, nothing firing (no reading counts as stale, no
        # poll error, no alarm, the monitor's scrape is up).
        self.assertEqual(self.alerts(), set())

        self.monitor.send("unplug 2")
        down = {("VelmoraInstrumentDown", SERIALS[1], "short", "firing", None, None),
                ("VelmoraInstrumentDown", SERIALS[1], "shipped", "pending", None, None)}
        # Nothing else: in particular its readings, which stop, are not reported stale.
        self.eventually(self.alerts, lambda a: a == down, "the down alert")

        self.monitor.send("temp-high-limit 1 20")
        alarm = {("VelmoraAlarm", SERIALS[0], which, "firing", "temperature", "high")
                 for which in ("short", "shipped")}
        self.eventually(self.alerts, lambda a: a == down | alarm, "the alarm alert")

        self.monitor.send("plug 2")
        self.monitor.send("temp-high-limit 1 30")
        self.eventually(self.alerts, lambda a: a == set(), "every alert cleared")

    def panels(self):
        with open(DASHBOARD) as f:
            dashboard = json.load(f)

        def walk(panels):
            for p in panels:
                yield p
                yield from walk(p.get("panels", []))
        return dashboard, list(walk(dashboard["panels"]))

    def test_every_dashboard_query_gives_data(self):
        dashboard, panels = self.panels()
        self.wait_all_up()
        # The instrument variable lists every instrument, as Grafana asks for it.
        variable = next(v for v in dashboard["templating"]["list"] if v["name"] == "instrument")
        metric, label = re.fullmatch(r"label_values\((\w+),\s*(\w+)\)",
                                     variable["query"]["query"]).groups()
        values = self.get("/api/v1/label/%s/values" % label, **{"match[]": metric})
        self.assertEqual(sorted(values), SERIALS)

        # Grafana's substitutions: all instruments (its "All"), several chosen, one chosen;
        # $__rate_interval is 4 scrape intervals at least.
        choices = [variable["allValue"], "(%s|%s)" % (SERIALS[0], SERIALS[2]), SERIALS[1]]
        # Some history for the rates and the age of the readings.
        self.eventually(lambda: self.get("/api/v1/query", query="count_over_time(velmora_up[8s])")
                        ["result"], lambda r: r and all(float(s["value"][1]) >= 5 for s in r),
                        "a few seconds of history")
        end = time.time()
        for panel in panels:
            if panel["type"] == "row":
                continue
            self.assertTrue(panel.get("targets"), panel["title"])
            for target in panel["targets"]:
                for choice in choices:
                    expr = target["expr"].replace("$instrument", choice).replace(
                        "$__rate_interval", "4s")
                    with self.subTest(panel=panel["title"], instrument=choice):
                        result = self.get("/api/v1/query_range", query=expr, start=end - 6,
                                          end=end, step=1)["result"]
                        self.assertTrue(result, expr)
                        self.assertTrue(all(s.get("metric", {}).get("serial") for s in result),
                                        expr)
                        if choice == SERIALS[1]:
                            self.assertEqual({s["metric"]["serial"] for s in result},
                                             {SERIALS[1]}, expr)

    def test_dashboard_shows_every_family_of_the_monitor(self):
        dashboard, panels = self.panels()
        self.wait_all_up()
        _, text = self.monitor.scrape()
        families = set(re.findall(r"(?m)^# TYPE (\S+) ", text))
        self.assertIn("velmora_co2_ppm", families)
        exprs = " ".join(t["expr"] for p in panels for t in p.get("targets", []))
        for family in sorted(families):
            self.assertRegex(exprs, r"\b%s\b" % family, "no panel shows " + family)
        # An "Up" row whose panels show velmora_up.
        titles = [(p["type"], p["title"]) for p in dashboard["panels"]]
        self.assertIn(("row", "Up"), titles)
        up_row = titles.index(("row", "Up"))
        next_row = next((i for i in range(up_row + 1, len(titles)) if titles[i][0] == "row"),
                        len(titles))
        self.assertIn("velmora_up", " ".join(
            t["expr"] for p in dashboard["panels"][up_row + 1:next_row] for t in p["targets"]))
        # CO2 shown against bands from 1000 and 2000 ppm.
        co2 = [p for p in panels if "velmora_co2_ppm" in json.dumps(p.get("targets"))]
        self.assertEqual(len(co2), 1)
        defaults = co2[0]["fieldConfig"]["defaults"]
        steps = [s["value"] for s in defaults["thresholds"]["steps"]]
        self.assertEqual(steps, [None, 1000, 2000])
        self.assertNotEqual(defaults["custom"]["thresholdsStyle"]["mode"], "off")
        # Every query reaches Prometheus through the dashboard's data source variable, so that
        # the dashboard imports into any Grafana.
        def sources(node):
            if isinstance(node, dict):
                if isinstance(node.get("datasource"), dict):
                    yield node["datasource"]
                for value in node.values():
                    yield from sources(value)
            elif isinstance(node, list):
                for value in node:
                    yield from sources(value)
        found = list(sources(dashboard))
        self.assertTrue(found)
        for source in found:
            self.assertEqual(source, {"type": "prometheus", "uid": "${datasource}"})


class NoPortLabelTest(unittest.TestCase):
    """Rules and queries select and group by the serial number only: the USB port an instrument
    is in is no part of its identity in Prometheus (a re-plug into another port continues the
    same series), so a rule or panel that names it breaks."""

    def test_rules_and_dashboard_never_name_the_port(self):
        with open(RULES) as f:
            rules = yaml.safe_load(f)
        exprs = [r["expr"] for g in rules["groups"] for r in g["rules"]]
        with open(DASHBOARD) as f:
            dashboard = re.findall(r'"expr":\s*"((?:[^"\\]|\\.)*)"', f.read())
        self.assertTrue(exprs and dashboard)
        for expr in exprs + dashboard:
            self.assertNotRegex(expr, r"\bport\b", expr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
