"""How much the web edition downloads, and how soon its title draws, in headless Chromium under the
DevTools protocol's network emulation:

  - bytes transferred before the first title frame (every response the server sent for a request
    made before it), and for the whole game (once every asset package has arrived);
  - the time from navigation to the first title frame, at 20 Mbit/s and on DevTools' "Slow 4G"
    preset (1.44 Mbit/s down, 675 kbit/s up, 562.5 ms latency, as Chromium's DevTools defines it).

The site is served from 127.0.0.1 with gzip for every response the browser accepts it for (as
`tools/setup.sh serve-web` is to, and any static host can); the bytes counted are those on the
wire, headers included. A start screen that waits for a first tap gets one as soon as it shows, so
the time is the download's and the start's, not a child's.

    load_size.py SITE_DIR [SITE_DIR...] [--runs N] [--plain]

--plain serves every file as it is, as a static host that compresses nothing would;
--no-worker answers 404 for sw.js, to tell the packages' share from the service worker's copy.

Prints one table row per site and network. Targets: at most 1.5 MB before the first title frame,
at most 5.5 MB for the whole game, the first title frame within 1.5 s at 20 Mbit/s and within 12 s
on Slow 4G.
"""
import argparse
import gzip
import hashlib
import http.server
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

NETWORKS = {
    "20 Mbit/s": {"latency": 20, "downloadThroughput": 20e6 / 8, "uploadThroughput": 5e6 / 8},
    # DevTools' preset: 1.6 Mbit/s and 750 kbit/s at 90 %, 150 ms round trips times 3.75.
    "Slow 4G": {"latency": 150 * 3.75, "downloadThroughput": 1.6e6 / 8 * 0.9, "uploadThroughput": 750e3 / 8 * 0.9},
}
TARGETS = {"first": 1.5e6, "whole": 5.5e6, "20 Mbit/s": 1.5, "Slow 4G": 12.0}
TIMEOUT = 180


class CountingHandler(http.server.SimpleHTTPRequestHandler):
    """The site, gzip-compressed where the browser accepts it, each response's bytes noted with the
    time its request came."""
    site = None
    sent = []  # (time.time() of the request, bytes on the wire, path)
    cache = {}
    compress = True
    worker = True

    def translate_path(self, path):
        return os.path.join(self.site, path.split("?", 1)[0].lstrip("/") or "index.html")

    def do_GET(self):
        came = time.time()
        path = self.translate_path(self.path)
        if not os.path.isfile(path) or (not self.worker and path.endswith("/sw.js")):
            self.send_error(404)
            self.sent.append((came, 0, self.path))
            return
        with open(path, "rb") as f:
            body = f.read()
        # Revalidated every time, as the service worker asks: an unchanged file costs a 304.
        tag = '"' + hashlib.sha1(body).hexdigest() + '"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            self.sent.append((came, 120, self.path))
            return
        headers = [("Content-Type", self.guess_type(path)), ("Cache-Control", "no-cache"), ("ETag", tag)]
        if self.compress and "gzip" in self.headers.get("Accept-Encoding", ""):
            key = (path, os.path.getmtime(path))
            if key not in self.cache:
                self.cache[key] = gzip.compress(body, 9, mtime=0)
            body = self.cache[key]
            headers.append(("Content-Encoding", "gzip"))
        self.send_response(200)
        for name, value in headers + [("Content-Length", str(len(body)))]:
            self.send_header(name, value)
        self.end_headers()
        head = sum(len(n) + len(v) + 4 for n, v in headers) + 40
        self.wfile.write(body)
        self.sent.append((came, len(body) + head, self.path))

    def log_message(self, *args):
        pass


def browser(profile):
    options = Options()
    options.binary_location = shutil.which("chromium") or shutil.which("chromium-browser")
    for flag in ("--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--no-first-run", "--autoplay-policy=no-user-gesture-required", "--window-size=1024,768",
                 "--disable-background-networking", "--disable-component-update", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def all_packages_in(driver):
    return driver.execute_script(
        "var p = window.Module && Module.tirimoPackages;"
        "if (!p) return !!(window.tirimo && window.tirimo.started);"  # one package, in before the start
        "return !!p.manifest && p.arrived().length === p.manifest.packages.length;")


def one_load(site, network):
    CountingHandler.site = site
    CountingHandler.sent = []
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), CountingHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="tirimo-bench-")
    driver = browser(profile)
    try:
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", dict(NETWORKS[network], offline=False))
        driver.get(f"http://127.0.0.1:{server.server_address[1]}/")
        end = time.monotonic() + TIMEOUT
        first = None
        while first is None:
            if time.monotonic() > end:
                raise RuntimeError(f"{site}: no title frame within {TIMEOUT} s")
            state = driver.execute_script("return window.tirimo ? [window.tirimo.started, window.tirimo.firstFrameMs] : null")
            if state and state[1] is not None:
                first = state[1]
            elif state is not None and not state[0]:
                # A start screen waiting for a first tap gets it at once.
                driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mousePressed", "x": 512, "y": 384,
                                                                    "button": "left", "clickCount": 1})
                driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": 512, "y": 384,
                                                                    "button": "left", "clickCount": 1})
            time.sleep(0.02)
        first_epoch = driver.execute_script("return performance.timeOrigin") / 1000 + first / 1000
        while not all_packages_in(driver):
            if time.monotonic() > end:
                raise RuntimeError(f"{site}: the packages did not all arrive within {TIMEOUT} s")
            time.sleep(0.1)
        time.sleep(0.5)  # a last response's bytes counted
        sent = list(CountingHandler.sent)
        before = sum(b for t, b, _ in sent if t <= first_epoch)
        whole = sum(b for _, b, _ in sent)
        return first / 1000, before, whole
    finally:
        driver.quit()
        server.shutdown()
        server.server_close()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sites", nargs="+")
    parser.add_argument("--runs", type=int, default=3, help="loads per site and network (the median is shown)")
    parser.add_argument("--plain", action="store_true", help="no compression")
    parser.add_argument("--no-worker", action="store_true", help="no service worker")
    args = parser.parse_args()
    CountingHandler.compress = not args.plain
    CountingHandler.worker = not args.no_worker
    print("| site | network | first title frame | before it | whole game | targets |")
    print("|---|---|---|---|---|---|")
    for site in args.sites:
        for network in NETWORKS:
            loads = [one_load(os.path.abspath(site), network) for _ in range(args.runs)]
            seconds = statistics.median(l[0] for l in loads)
            before = statistics.median(l[1] for l in loads)
            whole = statistics.median(l[2] for l in loads)
            met = seconds <= TARGETS[network] and before <= TARGETS["first"] and whole <= TARGETS["whole"]
            print(f"| {site} | {network} | {seconds:.2f} s | {before / 1e6:.2f} MB | {whole / 1e6:.2f} MB | "
                  f"{'met' if met else 'missed'} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
