"""A real Prometheus (Debian's prometheus) for the tests: started on a free loopback port with
the test's configuration, its data in the test's folder and its log beside it, and stopped
again at the end."""
import os
import shutil
import subprocess

from loopback import free_port, stop_server, wait_for_http

PROMETHEUS = shutil.which("prometheus") or "/usr/bin/prometheus"
PROMTOOL = shutil.which("promtool") or "/usr/bin/promtool"


class PrometheusServer:
    def __init__(self, folder, config, storage=None, flags=()):
        """Starts Prometheus on the configuration file; storage is its data folder (by default
        data/ in the folder) and flags are further command-line flags."""
        self.api = "http://127.0.0.1:%d" % free_port()
        self.log = open(os.path.join(folder, "prometheus.log"), "w")
        self.proc = subprocess.Popen(
            [PROMETHEUS, "--config.file=" + config,
             "--storage.tsdb.path=" + (storage or os.path.join(folder, "data")),
             "--web.listen-address=" + self.api[len("http://"):], *flags],
            stdout=subprocess.DEVNULL, stderr=self.log)

    def wait_ready(self, timeout=60):
        """Waits until Prometheus answers that it is ready; raises AssertionError when it ends
        or is not ready in time."""
        if not wait_for_http(self.api + "/-/ready", 200, self.proc, timeout):
            raise AssertionError("Prometheus did not become ready")

    def stop(self):
        stop_server(self.proc)
        self.log.close()
