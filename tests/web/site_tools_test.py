"""The web edition's site tools without a browser: tools/serve_web.py answers as a static host
of the site should (types, compression, revalidation, the long life of a file only at its own
hash), and app/web/offline_cache.py lists every file of a site in its service worker under a
version that changes with any file and with nothing else."""
import contextlib
import gzip
import hashlib
import http.client
import http.server
import io
import json
import os
import shutil
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.path.insert(0, os.path.join(ROOT, "app", "web"))

import offline_cache  # noqa: E402
import serve_web  # noqa: E402

WASM = b"\0asm\1\0\0\0" + bytes(range(256)) * 64
PAGE = b"<!doctype html><title>Tirimo</title>" + b"<p>the page</p>" * 200


def make_site(folder, packages=True):
    files = {"index.html": PAGE, "tirimo.wasm": WASM, "tirimo.js": b"var Module;" * 300,
             "pictures/start.jpg": b"\xff\xd8\xff" + bytes(3000), "tirimo.data": b"start" * 900,
             "tirimo-level1.data": b"level" * 900}
    if packages:
        listed = [{"name": "start", "file": "tirimo.data", "url": "tirimo.data?v=aaaa"},
                  {"name": "level1", "file": "tirimo-level1.data", "url": "tirimo-level1.data?v=bbbb"}]
        files["packages.json"] = json.dumps({"packages": listed}).encode()
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return files


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.mkdtemp(prefix="tirimo-site-")
        cls.files = make_site(cls.site)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), serve_web.make_handler(cls.site, quiet=True))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.site, ignore_errors=True)

    def get(self, path, method="GET", **headers):
        conn = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1], timeout=10)
        conn.request(method, path, headers=headers)
        answer = conn.getresponse()
        body = answer.read()
        conn.close()
        return answer, body

    def test_each_file_has_its_type_and_is_revalidated(self):
        for path, kind in (("/", "text/html; charset=utf-8"), ("/tirimo.wasm", "application/wasm"),
                           ("/tirimo.js", "text/javascript; charset=utf-8"), ("/pictures/start.jpg", "image/jpeg"),
                           ("/tirimo.data", "application/octet-stream"), ("/packages.json", "application/json")):
            with self.subTest(path=path):
                answer, body = self.get(path)
                self.assertEqual(answer.status, 200)
                self.assertEqual(answer.getheader("Content-Type"), kind)
                self.assertEqual(answer.getheader("Cache-Control"), "no-cache")
                self.assertEqual(int(answer.getheader("Content-Length")), len(body))
                self.assertTrue(answer.getheader("ETag") and answer.getheader("Last-Modified"))

    def test_text_and_data_are_compressed_for_a_browser_that_asks_and_pictures_never(self):
        for path, name, compressed in (("/tirimo.wasm", "tirimo.wasm", True), ("/", "index.html", True),
                                       ("/tirimo.data", "tirimo.data", True), ("/pictures/start.jpg", "pictures/start.jpg", False)):
            with self.subTest(path=path):
                answer, body = self.get(path, **{"Accept-Encoding": "br, gzip;q=0.8"})
                self.assertEqual(answer.getheader("Content-Encoding"), "gzip" if compressed else None)
                self.assertEqual(gzip.decompress(body) if compressed else body, self.files[name])
                plain, raw = self.get(path)
                self.assertIsNone(plain.getheader("Content-Encoding"))
                self.assertEqual(raw, self.files[name])
                if compressed:
                    self.assertLess(len(body), len(raw))
                    self.assertNotEqual(answer.getheader("ETag"), plain.getheader("ETag"))

    def test_an_unchanged_file_is_not_sent_again(self):
        answer, _ = self.get("/tirimo.wasm", **{"Accept-Encoding": "gzip"})
        again, body = self.get("/tirimo.wasm", **{"Accept-Encoding": "gzip", "If-None-Match": answer.getheader("ETag")})
        self.assertEqual((again.status, body), (304, b""))
        other, body = self.get("/tirimo.wasm", **{"If-None-Match": '"someone-elses"'})
        self.assertEqual((other.status, body), (200, WASM))

    def test_only_a_file_asked_for_at_its_own_hash_lives_long(self):
        own = hashlib.sha256(self.files["tirimo.data"]).hexdigest()[:16]
        for query, control in (("?v=" + own, "public, max-age=31536000, immutable"), ("?v=0123456789abcdef", "no-cache"),
                               ("?v=", "no-cache"), ("", "no-cache")):
            with self.subTest(query=query):
                answer, _ = self.get("/tirimo.data" + query)
                self.assertEqual(answer.getheader("Cache-Control"), control)

    def test_head_paths_outside_the_site_and_missing_files(self):
        answer, body = self.get("/tirimo.wasm", method="HEAD")
        self.assertEqual((answer.status, body, int(answer.getheader("Content-Length"))), (200, b"", len(WASM)))
        # a file beside the site, not in it
        beside = tempfile.NamedTemporaryFile(dir=os.path.dirname(self.site), suffix=".txt")
        self.addCleanup(beside.close)
        name = os.path.basename(beside.name)
        for path in ("/../" + name, "/%2e%2e/" + name, "/pictures/../../" + name, "/nothing.js", "/pictures"):
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0].status, 404)


class OfflineCache(unittest.TestCase):
    def setUp(self):
        self.site = tempfile.mkdtemp(prefix="tirimo-site-")
        self.addCleanup(shutil.rmtree, self.site, True)
        with open(offline_cache.TEMPLATE, encoding="utf-8") as f:
            self.template = f.read()

    def worker(self):
        return offline_cache.worker_source(self.site, self.template)

    def test_the_worker_lists_every_file_with_its_hash_the_page_first_and_packages_at_their_address(self):
        files = make_site(self.site)
        source, version, entries = self.worker()
        paths = [p for p, _ in entries]
        self.assertEqual(paths, ["index.html", "packages.json", "pictures/start.jpg", "tirimo.js", "tirimo.wasm",
                                 "tirimo.data?v=aaaa", "tirimo-level1.data?v=bbbb"])
        for path, digest in entries:
            self.assertEqual(digest, hashlib.sha256(files[path.split("?")[0]]).hexdigest(), path)
        self.assertIn('var VERSION = "%s";' % version, source)
        self.assertNotIn("@FILES@", source)
        listed = json.loads(source.split("var FILES = ", 1)[1].split(";\n", 1)[0])
        self.assertEqual(listed, entries)

    def test_the_version_changes_with_any_file_and_with_nothing_else(self):
        make_site(self.site, packages=False)
        _, first, _ = self.worker()
        # Writing the worker itself, and writing a file again unchanged, keep the version.
        offline_cache.main(["offline_cache.py", self.site])
        with open(os.path.join(self.site, "tirimo.wasm"), "wb") as f:
            f.write(WASM)
        self.assertEqual(self.worker()[1], first)
        for change in ("tirimo.wasm", "pictures/start.jpg", "pictures/new.png"):
            with self.subTest(change=change):
                with open(os.path.join(self.site, change), "ab") as f:
                    f.write(b"!")
                _, version, _ = self.worker()
                self.assertNotEqual(version, first)
                first = version
        os.remove(os.path.join(self.site, "pictures/new.png"))
        self.assertNotEqual(self.worker()[1], first)

    def test_told_the_page_files_it_removes_what_this_build_no_longer_makes(self):
        make_site(self.site)
        left_over = {"tirimo-level2.data": b"old", "old-script.js": b"//", "pictures/old.png": b"png",
                     "sw.js": b"// last build's worker"}
        for name, data in left_over.items():
            with open(os.path.join(self.site, name), "wb") as f:
                f.write(data)
        with open(os.path.join(self.site, ".htaccess"), "wb") as f:
            f.write(b"hidden: the server's own")
        with contextlib.redirect_stdout(io.StringIO()) as printed:
            self.assertEqual(offline_cache.main(["offline_cache.py", self.site, "index.html", "pictures/start.jpg"]), 0)
        for name in ("tirimo-level2.data", "old-script.js", "pictures/old.png"):
            self.assertFalse(os.path.exists(os.path.join(self.site, name)), name)
            self.assertIn("removed %s" % name, printed.getvalue())
        self.assertTrue(os.path.exists(os.path.join(self.site, ".htaccess")))
        with open(os.path.join(self.site, "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        self.assertNotIn("old-script.js", worker)
        paths = [p for p, _ in self.worker()[2]]
        self.assertEqual(paths, ["index.html", "packages.json", "pictures/start.jpg", "tirimo.js", "tirimo.wasm",
                                 "tirimo.data?v=aaaa", "tirimo-level1.data?v=bbbb"])
        # Not told the page's files, it removes nothing.
        with open(os.path.join(self.site, "old-script.js"), "wb") as f:
            f.write(b"//")
        with contextlib.redirect_stdout(io.StringIO()):
            offline_cache.main(["offline_cache.py", self.site])
        self.assertTrue(os.path.exists(os.path.join(self.site, "old-script.js")))

    def test_the_packages_list_learns_the_programs_byte_counts_and_is_hashed_with_them(self):
        files = make_site(self.site)
        with contextlib.redirect_stdout(io.StringIO()):
            offline_cache.main(["offline_cache.py", self.site, "index.html", "pictures/start.jpg"])
        with open(os.path.join(self.site, "packages.json"), encoding="utf-8") as f:
            listed = json.load(f)
        self.assertEqual(listed["program"], {"tirimo.js": len(files["tirimo.js"]), "tirimo.wasm": len(WASM)})
        self.assertEqual(len(listed["packages"]), 2, "the packages' list lost its packages")
        with open(os.path.join(self.site, "packages.json"), "rb") as f:
            written = f.read()
        entries = dict(self.worker()[2])
        self.assertEqual(entries["packages.json"], hashlib.sha256(written).hexdigest())

    def test_a_site_without_packages_keeps_its_data_files_when_told_the_page_files(self):
        make_site(self.site, packages=False)
        with contextlib.redirect_stdout(io.StringIO()):
            offline_cache.main(["offline_cache.py", self.site, "index.html", "pictures/start.jpg"])
        for name in ("tirimo.data", "tirimo-level1.data", "tirimo.js", "tirimo.wasm"):
            self.assertTrue(os.path.exists(os.path.join(self.site, name)), name)

    def test_a_site_without_packages_lists_its_data_after_the_program(self):
        make_site(self.site, packages=False)
        paths = [p for p, _ in self.worker()[2]]
        self.assertEqual(paths[-4:], ["tirimo.js", "tirimo.wasm", "tirimo-level1.data", "tirimo.data"])


if __name__ == "__main__":
    unittest.main()
