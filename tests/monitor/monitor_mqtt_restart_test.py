#!/usr/bin/env python3
"""`velmora-cli --simulate=3 monitor --mqtt` against a real mosquitto broker on a free loopback
port, watched by a mosquitto_sub subscriber as Home Assistant would watch it, through what a
long run meets beyond unplugs and crashes: readings published once each, a broker restart that
loses every retained message, and a clean end that takes everything offline.

    monitor_mqtt_restart_test.py VELMORA_CLI MOSQUITTO MOSQUITTO_SUB

Exits 77 (skipped) when the command-line tool has no monitor command."""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback import free_port  # noqa: E402

CLI, MOSQUITTO, MOSQUITTO_SUB = sys.argv[1:4]
del sys.argv[1:4]
SERIALS = ["ZQ40012345", "ZQ40012346", "ZQ40012347"]
QUANTITIES = ["temperature", "humidity", "dew_point", "records"]


def wait_until(check, timeout=30, what="condition"):
    deadline = time.time() + timeout
    while time.time() < deadline:
        result = check()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class Broker:
    """mosquitto on 127.0.0.1:port without persistence: a restart forgets retained messages."""

    def __init__(self, folder, port):
        self.port, self.proc = port, None
        self.config = os.path.join(folder, "mosquitto.conf")
        self.log = os.path.join(folder, "mosquitto.log")
        with open(self.config, "w") as f:
            f.write("listener %d 127.0.0.1\nallow_anonymous true\npersistence false\n" % port)
            if os.geteuid() == 0:  # the broker would change to a user that cannot read here
                f.write("user root\n")

    def start(self):
        with open(self.log, "a") as log:
            self.proc = subprocess.Popen([MOSQUITTO, "-c", self.config], stdout=log, stderr=log)

        def accepting():
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return True
            except OSError:
                return False
        wait_until(accepting, 10, "the broker")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


class Subscriber:
    """mosquitto_sub on velmora/# and homeassistant/#; keeps the latest payload of each topic
    and every message in order."""

    def __init__(self, port):
        self.latest, self.messages = {}, []
        self.proc = subprocess.Popen(
            [MOSQUITTO_SUB, "-h", "127.0.0.1", "-p", str(port), "-t", "velmora/#", "-t",
             "homeassistant/#", "-F", "%t\t%p", "-c", "-i", "velmora-test-%d" % os.getpid(),
             "-q", "1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            topic, _, payload = line.rstrip("\n").partition("\t")
            self.messages.append((topic, payload))
            self.latest[topic] = payload

    def state(self, serial):
        text = self.latest.get("velmora/%s/state" % serial)
        return json.loads(text) if text else None

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Monitor:
    def __init__(self, args, env):
        self.lines = []
        self.proc = subprocess.Popen([CLI] + args, stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                                     text=True, bufsize=1)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            self.lines.append(line.rstrip("\n"))

    def wait_for(self, pattern, timeout=30):
        regex = re.compile(pattern)
        return wait_until(lambda: next((m for m in map(regex.search, self.lines) if m), None),
                          timeout, "%r in:\n%s" % (pattern, "\n".join(self.lines)))

    def end(self, sig):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            return self.proc.wait(timeout=20)
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()


class MonitorMqttTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.broker = Broker(self.tmp.name, free_port())
        self.broker.start()
        self.sub = Subscriber(self.broker.port)
        self.env = dict(os.environ, TZ="Europe/Berlin",
                        VELMORA_LOCK_DIR=os.path.join(self.tmp.name, "locks"))
        os.mkdir(self.env["VELMORA_LOCK_DIR"])
        self.monitor = Monitor(["--simulate=3", "monitor", "--interval", "1", "--listen",
                                "127.0.0.1:0", "--mqtt", "127.0.0.1:%d" % self.broker.port],
                               self.env)

    def tearDown(self):
        self.monitor.end(signal.SIGKILL)
        self.sub.stop()
        self.broker.stop()
        self.tmp.cleanup()

    def bridge_topic(self):
        return wait_until(lambda: next((t for t in list(self.sub.latest)
                                        if re.fullmatch(r"velmora/bridge/[\w-]+/availability", t)),
                                       None), 30, "the monitor's availability")

    def wait_for_instruments(self):
        for serial in SERIALS:
            wait_until(lambda: self.sub.latest.get("velmora/%s/availability" % serial) == "online"
                       and self.sub.state(serial), 30, "instrument %s" % serial)
            for q in QUANTITIES:
                wait_until(lambda: "homeassistant/sensor/velmora_%s_%s/config" % (serial, q)
                           in self.sub.latest, 30, "the %s sensor of %s" % (q, serial))

    def test_broker_restart_brings_everything_back_and_a_clean_end_takes_it_offline(self):
        first = self.monitor.wait_for(r"MQTT: connected to 127\.0\.0\.1:%d$|MQTT is not part"
                                      % self.broker.port)
        if "not part" in first.group(0):
            self.skipTest("the monitor of this build does not publish to MQTT yet")
        self.wait_for_instruments()
        bridge = self.bridge_topic()
        self.assertEqual(self.sub.latest[bridge], "online")
        for serial in SERIALS:
            config = json.loads(self.sub.latest[
                "homeassistant/sensor/velmora_%s_temperature/config" % serial])
            self.assertEqual([a["topic"] for a in config["availability"]],
                             [bridge, "velmora/%s/availability" % serial])
            self.assertEqual(config["availability_mode"], "all")
        # Readings keep coming, each published once.
        first = self.sub.state(SERIALS[0])["time"]
        wait_until(lambda: self.sub.state(SERIALS[0])["time"] != first, 10, "a new reading")
        states = [p for t, p in self.sub.messages if t == "velmora/%s/state" % SERIALS[0]]
        self.assertEqual(len(states), len(set(states)), states)

        # The broker restarts and forgets everything; the monitor brings it all back.
        self.broker.stop()
        self.monitor.wait_for(r"MQTT: lost the connection to 127\.0\.0\.1:%d" % self.broker.port)
        self.sub.latest.clear()
        self.broker.start()
        wait_until(lambda: sum("MQTT: connected to" in line for line in self.monitor.lines) == 2,
                   30, "the second connection")
        self.wait_for_instruments()
        wait_until(lambda: self.sub.latest.get(bridge) == "online", 30, "the monitor online")

        # SIGTERM: every instrument and the monitor offline, a clean disconnect, exit 0.
        self.assertEqual(self.monitor.end(signal.SIGTERM), 0)
        for serial in SERIALS:
            wait_until(lambda: self.sub.latest["velmora/%s/availability" % serial] == "offline",
                       10, "instrument %s offline" % serial)
        wait_until(lambda: self.sub.latest.get(bridge) == "offline", 10, "the monitor offline")
        self.assertIn("MQTT: disconnected from", "\n".join(self.monitor.lines))


if __name__ == "__main__":
    probe = subprocess.run([CLI, "monitor", "--help"], capture_output=True, text=True)
    if probe.returncode != 0 or "--mqtt" not in probe.stdout:
        print("velmora-cli has no monitor command with --mqtt in this build")
        sys.exit(77)
    unittest.main(verbosity=2)
