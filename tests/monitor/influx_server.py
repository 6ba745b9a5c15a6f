"""A real InfluxDB 1.x server (Debian's influxd) for the tests: its own data, meta and WAL
folders and configuration in a temporary folder, HTTP and its RPC service on loopback ports,
authentication on with an administrator created at the start."""
import base64
import json
import os
import shutil
import subprocess
import urllib.error
import urllib.parse
import urllib.request

from loopback import free_port, stop_server, wait_for_http

INFLUXD = shutil.which("influxd") or "/usr/bin/influxd"
ADMIN = "admin"
ADMIN_PASSWORD = "adm1n secret"


CONFIG = """reporting-disabled = true
bind-address = "127.0.0.1:{rpc}"
[meta]
  dir = "{dir}/meta"
[data]
  dir = "{dir}/data"
  wal-dir = "{dir}/wal"
  query-log-enabled = false
[retention]
  enabled = false
[monitor]
  store-enabled = false
[http]
  enabled = true
  bind-address = "127.0.0.1:{http}"
  auth-enabled = true
  log-enabled = false
[continuous_queries]
  enabled = false
"""


class InfluxServer:
    def __init__(self, folder, port=None):
        if not os.access(INFLUXD, os.X_OK):
            raise AssertionError("Debian's influxdb is needed (scripts/bootstrap installs it)")
        self.port = port or free_port()
        self.url = "http://127.0.0.1:%d" % self.port
        os.makedirs(folder, exist_ok=True)
        config = os.path.join(folder, "influxdb.conf")
        with open(config, "w") as f:
            f.write(CONFIG.format(rpc=free_port(), dir=folder, http=self.port))
        self.log = open(os.path.join(folder, "influxd.log"), "w")
        self.proc = subprocess.Popen([INFLUXD, "-config", config], stdout=self.log,
                                     stderr=subprocess.STDOUT)
        if not wait_for_http(self.url + "/ping", 204, self.proc, pause=0.2):
            self.stop()
            raise AssertionError("influxd did not start")
        # The first user may be created without credentials.
        self.query("CREATE USER %s WITH PASSWORD '%s' WITH ALL PRIVILEGES"
                   % (ADMIN, ADMIN_PASSWORD), auth=False)

    def request(self, path, data=None, auth=True):
        req = urllib.request.Request(self.url + path, data=data)
        if auth:
            token = base64.b64encode(("%s:%s" % (ADMIN, ADMIN_PASSWORD)).encode()).decode()
            req.add_header("Authorization", "Basic " + token)
        with urllib.request.urlopen(req, timeout=30) as r:
            return r.status, r.read()

    def query(self, q, db=None, auth=True):
        params = {"q": q, "epoch": "s"}
        if db:
            params["db"] = db
        _, body = self.request("/query", urllib.parse.urlencode(params).encode(), auth)
        result = json.loads(body)["results"][0]
        if "error" in result:
            raise AssertionError("%s: %s" % (q, result["error"]))
        return result

    def write(self, db, lines):
        status, _ = self.request("/write?db=%s&precision=ns" % db, lines)
        return status

    def points(self, db, where=""):
        """{serial: {time: {field: value}}} of the measurement velmora, absent fields left
        out."""
        result = self.query("SELECT * FROM velmora " + where, db)
        out = {}
        for series in result.get("series", []):
            columns = series["columns"]
            for values in series["values"]:
                row = dict(zip(columns, values))
                t = row.pop("time")
                serial = row.pop("serial")
                fields = {k: v for k, v in row.items() if v is not None}
                out.setdefault(serial, {})[t] = fields
        return out

    def stop(self):
        stop_server(self.proc)
        self.log.close()
