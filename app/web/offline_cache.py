"""Writes the web edition's service worker, SITE_DIR/sw.js, from app/web/service-worker.js: the
list of every file of the site with its SHA-256, and a version made of all of them, so that any
change to any file gives a new version (and the same files always the same one).

    offline_cache.py SITE_DIR [PAGE_FILE ...]

It writes the program's byte counts into packages.json first (the page's loading ring counts the
program's download against them). Given the page's files (paths from SITE_DIR, as the build
copies them), it also removes every
other file from the site that this build did not write: a file a past build wrote and this one no
longer makes (a package that was merged, a page script that went) would otherwise be served and
cached for good. What this build writes is the page's files, the program, packages.json and the
packages it lists (every data file, when there is no packages.json); hidden files are left
alone. Without page files nothing is removed.

The list holds every file under SITE_DIR but the worker itself, the page's own files first (the
page, its scripts, pictures and packages.json), then the program, then the asset packages in the
order packages.json gives, then any other data file; a package is listed at the address the page asks for it (its "url", with
its ?v=), so the worker and the page share one copy in the browser's HTTP cache. Run it after
everything else has been written into the site (the build does, last).
"""
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATE = os.path.join(HERE, "service-worker.js")
WORKER = "sw.js"
PROGRAM = ("tirimo.js", "tirimo.wasm")


def site_files(site):
    """Every file of the site as a path from its folder (with /), the worker left out."""
    found = []
    for folder, dirs, names in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            if name.startswith("."):
                continue
            rel = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if rel != WORKER:
                found.append(rel)
    return found


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def package_addresses(site):
    """{file: the address the page fetches it at} and the packages' order, from packages.json."""
    path = os.path.join(site, "packages.json")
    if not os.path.exists(path):
        return {}, []
    with open(path, encoding="utf-8") as f:
        packages = json.load(f).get("packages", [])
    return ({p["file"]: p.get("url", p["file"]) for p in packages if "file" in p},
            [p["file"] for p in packages if "file" in p])


def ordered(files, package_order):
    """The page's files, then the program, then the packages in their order, then other data."""
    def rank(name):
        if name in package_order:
            return (2, package_order.index(name), name)
        if name in PROGRAM:
            return (1, PROGRAM.index(name), name)
        if name.endswith(".data"):
            return (3, 0, name)
        return (0, 0, name)
    return sorted(files, key=rank)


def stale_files(site, page_files):
    """The site's files this build did not write: not a page file, the program, packages.json or
    a package it lists."""
    _, package_order = package_addresses(site)
    written = set(page_files) | set(PROGRAM) | set(package_order) | {"packages.json"}
    # With no list of packages, the data files are whatever packed the assets: keep them all.
    listed = os.path.exists(os.path.join(site, "packages.json"))
    return [name for name in site_files(site)
            if name not in written and (listed or not name.endswith(".data"))]


def remove_stale(site, page_files):
    for name in stale_files(site, page_files):
        os.remove(os.path.join(site, name))
        print("offline cache: removed %s, which this build no longer makes" % name)


def record_program_sizes(site):
    """Writes the program's byte counts into packages.json ("program": {file: bytes}): a server
    that compresses the program sends no length the page can count its download against, and
    the start screen's ring would stand still until it is all in."""
    path = os.path.join(site, "packages.json")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        manifest = json.load(f)
    manifest["program"] = {name: os.path.getsize(os.path.join(site, name))
                           for name in PROGRAM if os.path.exists(os.path.join(site, name))}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(manifest, f, separators=(",", ":"), sort_keys=True)


def worker_source(site, template_text):
    addresses, package_order = package_addresses(site)
    entries = [[addresses.get(name, name), sha256(os.path.join(site, name))]
               for name in ordered(site_files(site), package_order)]
    version = hashlib.sha256("".join("%s %s\n" % (a, h) for a, h in sorted(entries)).encode()).hexdigest()[:16]
    source = template_text.replace('"@VERSION@"', json.dumps(version))
    listed = "[\n" + ",\n".join("  " + json.dumps(e) for e in entries) + "\n]"
    source = source.replace('"@FILES@"', listed)
    return source, version, entries


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    site, page_files = argv[1], argv[2:]
    if page_files:
        remove_stale(site, page_files)
    record_program_sizes(site)
    with open(TEMPLATE, encoding="utf-8") as f:
        template_text = f.read()
    source, version, entries = worker_source(site, template_text)
    with open(os.path.join(site, WORKER), "w", encoding="utf-8", newline="\n") as f:
        f.write(source)
    total = sum(os.path.getsize(os.path.join(site, name)) for name in site_files(site))
    print("offline cache: version %s, %d files, %.2f MB" % (version, len(entries), total / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
