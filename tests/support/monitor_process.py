"""A `velmora-cli monitor` process for the tests: started with piped standard input (the
simulator's console) and its standard error read line by line in the background."""
import queue
import re
import signal
import subprocess
import threading
import time
import urllib.request


class Monitor:
    def __init__(self, cli, args, env=None, preexec_fn=None):
        self.lines = []
        self._new = queue.Queue()
        self.proc = subprocess.Popen(
            [cli] + args, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, env=env, text=True, bufsize=1, preexec_fn=preexec_fn)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.port = None

    def _read(self):
        for line in self.proc.stderr:
            self.lines.append(line.rstrip("\n"))
            self._new.put(line)

    def wait_for(self, pattern, timeout=30, start=0):
        """The first line from `start` on that matches, waiting for it up to `timeout` s."""
        deadline = time.time() + timeout
        regex = re.compile(pattern)
        while True:
            for line in self.lines[start:]:
                m = regex.search(line)
                if m:
                    return m
            if time.time() > deadline:
                raise AssertionError("no line matching %r in:\n%s" % (pattern, "\n".join(self.lines)))
            try:
                self._new.get(timeout=0.2)
            except queue.Empty:
                pass

    def wait_listening(self):
        m = self.wait_for(r"serving metrics at http://127\.0\.0\.1:(\d+)/metrics")
        self.port = int(m.group(1))
        return self.port

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def scrape(self, path="/metrics"):
        with urllib.request.urlopen("http://127.0.0.1:%d%s" % (self.port, path), timeout=10) as r:
            return r.headers.get("Content-Type"), r.read().decode("utf-8")

    def stop(self, sig=signal.SIGTERM, timeout=20):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            return self.proc.wait(timeout=timeout)
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
            self._reader.join(timeout=5)
            for pipe in (self.proc.stdin, self.proc.stderr):
                try:
                    pipe.close()
                except OSError:
                    pass


def sample(text, name, **labels):
    """The value of the sample of `name` whose labels include `labels`; None when absent."""
    for line in text.splitlines():
        if line.startswith("#") or not line.startswith(name + "{"):
            continue
        head, value = line.rsplit(" ", 1)
        if all('%s="%s"' % (k, v) in head for k, v in labels.items()):
            return float(value)
    return None
