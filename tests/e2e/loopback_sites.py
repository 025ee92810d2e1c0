"""A handful of profile sites on 127.0.0.1 and the catalogue that points at them.

`ravelin` has a profile on Alpha, Beta and Echo; every other handle has none. Requests for the
slow handle are held (at most HOLD_SECONDS) so that a scan of it is still running when the test
stops it.
"""

import json
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOUND_HANDLE = "ravelin"
SLOW_HANDLE = "quillon"
HOLD_SECONDS = 60

# id, name, category, detection rule
SITES = [
    ("Alpha", "Alpha Code", "developer", {"errorType": "status_code"}),
    ("Beta", "Beta Social", "social", {"errorType": "message", "errorMsg": "No such user"}),
    ("Charlie", "Charlie Forum", "social", {"errorType": "status_code"}),
    ("Delta", "Delta Hub", "developer", {"errorType": "status_code"}),
    ("Echo", "Echo Pages", "social", {"errorType": "status_code"}),
]


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):  # noqa: N802 (the standard library's name)
        parts = self.path.strip("/").split("/")
        site, handle = (parts + ["", ""])[:2]
        if handle == SLOW_HANDLE:
            deadline = time.monotonic() + HOLD_SECONDS
            while time.monotonic() < deadline and not self.server.stopping.is_set():
                time.sleep(0.05)
        if site == "Charlie":
            self._answer(403, "<html><title>Access denied</title>Please verify you are human</html>")
        elif handle != FOUND_HANDLE or site == "Delta":
            if site == "Beta":
                self._answer(200, "<html><body>No such user</body></html>")
            else:
                self._answer(404, "<html><body>Not here</body></html>")
        else:
            self._answer(200, f"<html><title>{handle} on {site}</title><body>Profile</body></html>")

    def _answer(self, status, body):
        data = body.encode()
        try:
            self.send_response(status)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the scan was stopped and dropped the request

    def log_message(self, *_):
        pass


class LoopbackSites:
    """Serves the sites on an ephemeral port until stop()."""

    def __init__(self):
        self._server = ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self._server.daemon_threads = True
        self._server.stopping = threading.Event()
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def profile_url(self, site, handle):
        return f"http://127.0.0.1:{self.port}/{site}/{handle}"

    def catalogue(self):
        sites = []
        for site_id, name, category, detection in SITES:
            site = {"id": site_id, "name": name, "category": category, "core": True,
                    "url": f"http://127.0.0.1:{self.port}/{site_id}/{{}}"}
            site.update(detection)
            sites.append(site)
        return {
            "categories": [
                {"id": "developer", "name": "Developer", "nameZh": "开发者",
                 "names": {"ru": "Разработка"}},
                {"id": "social", "name": "Social networks", "nameZh": "社交网络",
                 "names": {"ru": "Социальные сети"}},
            ],
            "sites": sites,
            "excluded": [],
            "generated": "2026-12-01",
        }

    def write_catalogue(self, path):
        path.write_text(json.dumps(self.catalogue(), ensure_ascii=False, indent=1))

    def stop(self):
        self._server.stopping.set()
        self._server.shutdown()
        self._server.server_close()
