#!/usr/bin/env python3
"""`velmora-cli monitor --mqtt` on three simulated instruments against a real mosquitto broker
(Debian's, started here on a free loopback port), watched by mosquitto_sub as a Home
Assistant would: discovery and state of every instrument, availability through an unplug and a
re-plug, the monitor's last will after kill -9, a restart after a crash that sets a gone
instrument offline, Home Assistant's birth message, and a discovery prefix of one's own."""
import json
import os
import queue
import shutil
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
from monitor_process import Monitor  # noqa: E402

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "velmora-cli"
MOSQUITTO = shutil.which("mosquitto") or "/usr/sbin/mosquitto"
SUB = shutil.which("mosquitto_sub") or "/usr/bin/mosquitto_sub"
PUB = shutil.which("mosquitto_pub") or "/usr/bin/mosquitto_pub"
SERIALS = ["ZQ40012345", "ZQ40012346", "ZQ40012347"]


class MonitorMqttTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        port = free_port()
        config = os.path.join(self.tmp.name, "mosquitto.conf")
        with open(config, "w") as f:
            f.write("listener %d 127.0.0.1\nallow_anonymous true\n" % port)
        self.broker = subprocess.Popen([MOSQUITTO, "-c", config], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        self.port = port
        self.messages = queue.Queue()
        deadline = time.time() + 20
        while True:  # the broker takes a moment to listen
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                self.assertLess(time.time(), deadline, "mosquitto does not listen")
                time.sleep(0.1)
        self.sub = subprocess.Popen(
            [SUB, "-h", "127.0.0.1", "-p", str(port), "-v", "-t", "velmora/#",
             "-t", "homeassistant/#"], stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        self.monitor = Monitor(CLI, ["--simulate=3", "monitor", "--interval", "1", "--listen",
                                     "127.0.0.1:0", "--mqtt", "127.0.0.1:%d" % port],
                               dict(os.environ, VELMORA_LOCK_DIR=self.tmp.name))

    def _read(self):
        for line in self.sub.stdout:
            topic, _, payload = line.rstrip("\n").partition(" ")
            self.messages.put((topic, payload))

    def tearDown(self):
        self.monitor.stop(signal.SIGKILL)
        for p in (self.sub, self.broker):
            p.terminate()
            p.wait(timeout=20)
        self.sub.stdout.close()
        self.tmp.cleanup()

    def wait_for(self, check, timeout=30):
        """The first message (topic, payload) that `check` accepts."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                message = self.messages.get(timeout=0.5)
            except queue.Empty:
                continue
            if check(*message):
                return message
        self.fail("no such message within %d s" % timeout)

    def test_home_assistant_sees_every_instrument_come_and_go(self):
        wanted = {"homeassistant/sensor/velmora_%s_%s/config" % (s, q)
                  for s in SERIALS for q in ("temperature", "humidity", "pressure", "co2")}
        states = {}
        deadline = time.time() + 30
        while (wanted or len(states) < 3) and time.time() < deadline:
            topic, payload = self.wait_for(lambda t, p: True)
            if topic in wanted:
                config = json.loads(payload)
                self.assertEqual(config["device"]["model"], "ZELQ4M")
                self.assertEqual(config["state_class"], "measurement")
                wanted.discard(topic)
            if topic.endswith("/state"):
                states[topic.split("/")[1]] = json.loads(payload)
        self.assertEqual(wanted, set())
        self.assertEqual(set(states), set(SERIALS))
        for state in states.values():
            self.assertTrue(15 < state["temperature"] < 30 and 900 < state["pressure"] < 1100)
            self.assertEqual(state["records"], 9144)

        self.monitor.send("unplug 2")
        self.wait_for(lambda t, p: t == "velmora/ZQ40012346/availability" and p == "offline")
        self.monitor.send("plug 2")
        self.wait_for(lambda t, p: t == "velmora/ZQ40012346/availability" and p == "online")
        self.wait_for(lambda t, p: t == "velmora/ZQ40012346/state")
        # Moved to another port: the same topics, so Home Assistant keeps one device for it.
        self.monitor.send("replug 2")
        self.wait_for(lambda t, p: t == "velmora/ZQ40012346/availability" and p == "offline")
        topic, _ = self.wait_for(lambda t, p: t.startswith("velmora/ZQ40012346") and
                                 t.endswith("/availability") and p == "online")
        self.assertEqual(topic, "velmora/ZQ40012346/availability")

        # A crash: the broker sends the monitor's last will.
        self.monitor.proc.kill()
        topic, _ = self.wait_for(lambda t, p: t.startswith("velmora/bridge/") and
                                 t.endswith("/availability") and p == "offline")
        self.assertTrue(topic)

    def drain(self):
        while True:
            try:
                self.messages.get(timeout=1)
            except queue.Empty:
                return

    def test_a_restart_after_a_crash_and_home_assistants_restart(self):
        gone = "velmora/ZQ40012347/availability"
        self.wait_for(lambda t, p: t == gone and p == "online")
        self.monitor.proc.kill()
        self.wait_for(lambda t, p: t.startswith("velmora/bridge/") and p == "offline")
        # Restarted with the same name, instrument 3 no longer attached: it goes offline instead
        # of keeping the retained "online" of the crashed run.
        self.monitor.stop(signal.SIGKILL)
        self.monitor = Monitor(CLI, ["--simulate=2", "monitor", "--interval", "1", "--listen",
                                     "127.0.0.1:0", "--mqtt", "127.0.0.1:%d" % self.port],
                               dict(os.environ, VELMORA_LOCK_DIR=self.tmp.name))
        wanted = {(gone, "offline"), ("velmora/ZQ40012345/availability", "online")}
        while wanted:
            wanted.discard(self.wait_for(lambda t, p: (t, p) in wanted))
        self.drain()
        # Home Assistant restarts: its birth message brings every config again.
        config = "homeassistant/sensor/velmora_ZQ40012345_temperature/config"
        subprocess.run([PUB, "-h", "127.0.0.1", "-p", str(self.port), "-t",
                        "homeassistant/status", "-m", "online"], check=True, timeout=30)
        _, payload = self.wait_for(lambda t, p: t == config)
        config = json.loads(payload)
        self.assertEqual(config["expire_after"], 30)
        self.assertEqual(config["device"]["serial_number"], "ZQ40012345")
        self.assertEqual(config["o"]["name"], "velmora")

    def test_a_discovery_prefix_of_ones_own(self):
        env = dict(os.environ, VELMORA_LOCK_DIR=os.path.join(self.tmp.name, "own"))
        os.mkdir(env["VELMORA_LOCK_DIR"])
        bad = subprocess.run([CLI, "--simulate", "monitor", "--listen", "127.0.0.1:0", "--mqtt",
                              "127.0.0.1:%d" % self.port, "--mqtt-discovery-prefix", "ha/#"],
                             env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(bad.returncode, 2, bad.stderr)
        self.assertIn("discovery prefix", bad.stderr)
        sub = subprocess.Popen([SUB, "-h", "127.0.0.1", "-p", str(self.port), "-v", "-t",
                                "site/ha/#", "-C", "1", "-W", "30"], stdout=subprocess.PIPE,
                               text=True)
        own = Monitor(CLI, ["--simulate", "monitor", "--interval", "20", "--listen",
                            "127.0.0.1:0", "--mqtt", "127.0.0.1:%d" % self.port, "--name", "own",
                            "--mqtt-discovery-prefix", "site/ha"], env)
        try:
            out, _ = sub.communicate(timeout=60)
        finally:
            own.stop(signal.SIGTERM)
        topic, _, payload = out.rstrip("\n").partition(" ")
        self.assertRegex(topic, r"^site/ha/sensor/velmora_ZQ40012345_[a-z_0-9]+/config$")
        self.assertEqual(json.loads(payload)["expire_after"], 60)

    def test_a_second_monitor_never_switches_the_first_one_off(self):
        host = socket.gethostname()
        first = "velmora/bridge/%s-0/availability" % host  # the default name: HOST-PORT
        self.wait_for(lambda t, p: t == first and p == "online")
        env = dict(os.environ, VELMORA_LOCK_DIR=self.tmp.name)
        # The same name (the default, from the same --listen): refused before it connects.
        r = subprocess.run([CLI, "--simulate", "monitor", "--interval", "1", "--listen",
                            "127.0.0.1:0", "--mqtt", "127.0.0.1:%d" % self.port],
                           env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("another monitor named %s-0 runs on this machine (its availability topic "
                      "is %s); give this one a name of its own with --name" % (host, first),
                      r.stderr)
        # A name of its own: its topic, and its end or its crash leaves the first one online.
        for end in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(end=end):
                second = Monitor(CLI, ["--simulate", "monitor", "--interval", "1", "--listen",
                                       "127.0.0.1:0", "--mqtt", "127.0.0.1:%d" % self.port,
                                       "--name", "lab two"], env)
                try:
                    self.wait_for(lambda t, p: t == "velmora/bridge/lab_two/availability" and
                                  p == "online")
                    second.wait_for(r"instrument 1 is in use by another program")
                finally:
                    second.stop(end)
                self.wait_for(lambda t, p: t == "velmora/bridge/lab_two/availability" and
                              p == "offline")
        # The first one was never switched off: a fresh subscriber sees it online.
        retained = subprocess.run([SUB, "-h", "127.0.0.1", "-p", str(self.port), "-t", first,
                                   "-C", "1", "-W", "10"], capture_output=True, text=True,
                                  timeout=30)
        self.assertEqual(retained.stdout, "online\n")
        self.assertEqual(self.monitor.proc.poll(), None)


if __name__ == "__main__":
    unittest.main()
