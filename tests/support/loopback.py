"""The servers that the tests start on this machine's loopback: a free port for one, the wait
until it answers, and its end."""
import socket
import subprocess
import time
import urllib.request


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on at the moment of the call."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_http(url, status, proc, timeout=60, pause=0.3):
    """Waits until a GET of the url answers with the status; False when the server's process
    ends first or the time runs out."""
    deadline = time.time() + timeout
    while True:
        try:
            with urllib.request.urlopen(url, timeout=5) as r:
                if r.status == status:
                    return True
        except OSError:
            pass
        if time.time() > deadline or proc.poll() is not None:
            return False
        time.sleep(pause)


def stop_server(proc, timeout=20):
    """Asks the server's process to end and waits for it; kills it when it does not end in
    time."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
