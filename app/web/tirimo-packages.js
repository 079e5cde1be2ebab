// The web edition's assets, in packages (packages.json, written by app/web/asset_packages.py):
// the first (tirimo.data: what the title and the map need) is fetched at once and is in the file
// system before the game starts; the levels' packages follow in the background, one at a time,
// from the moment the title runs. A level the map is about to open waits until every package of
// its group has arrived (the engine asks groupReady through engine/platform/AssetGroups.h), and
// the package it waits for is fetched next (hurry).
//
// A headless script (?script=) runs at once, as on the desktop: every package is in before it
// starts, so nothing waits and its trace is the desktop's.
//
// Each package is fetched as its manifest URL (the file with its content hash as ?v=, so a new
// build never mixes with an old one in a cache), checked against its byte count and unpacked into
// /assets. A background package that fails is fetched again, a little later each time, while the
// map keeps waiting; the first failing calls the page's Module.onPackageFailed(file, reason) when
// it has one, or says so in the status line.
//
// Loaded after tirimo-page.js (which makes window.Module) and before tirimo.js. What it knows is in
// Module.tirimoPackages: groupReady(name), hurry(name), arrived() (the names of the packages in),
// allArrived(), failures (how many fetches failed), manifest; and each package unpacked is told
// to the page as a "tirimo:package" event ({name, all}: all is true with the last), so that work
// that would compete with the downloads (the service worker's copy) can wait for them.
"use strict";
(function () {
  var Module = window.Module;
  var MANIFEST = "packages.json";
  var RETRY_SECONDS = [1, 2, 5, 10, 15];
  var everythingFirst = new URLSearchParams(location.search).has("script");

  var manifest = null;
  var arrived = {}; // package name -> true once unpacked
  var waiting = {}; // package name -> its bytes, fetched but not yet unpacked (no file system yet)
  var queue = []; // the packages still to fetch in the background, in order
  var fetching = null; // the background package on its way
  var fileSystem = null;
  var backgroundStarted = false;
  var api = (Module.tirimoPackages = {
    failures: 0,
    manifest: null,
    arrived: function () {
      return Object.keys(arrived);
    },
    allArrived: function () {
      return !!manifest && manifest.packages.every(function (p) { return arrived[p.name]; });
    },
  });

  function packageNamed(name) {
    for (var i = 0; manifest && i < manifest.packages.length; ++i)
      if (manifest.packages[i].name === name) return manifest.packages[i];
    return null;
  }

  // Every package of the group is in; a group the manifest does not name has nothing to wait for.
  api.groupReady = function (group) {
    if (!manifest) return false;
    var needs = manifest.groups[group] || [];
    for (var i = 0; i < needs.length; ++i) if (!arrived[needs[i]]) return false;
    return true;
  };

  // The group's packages go to the front of the background queue.
  api.hurry = function (group) {
    if (!manifest) return;
    var needs = (manifest.groups[group] || []).filter(function (name) {
      return !arrived[name] && queue.indexOf(name) >= 0;
    });
    queue = needs.concat(queue.filter(function (name) { return needs.indexOf(name) < 0; }));
    if (backgroundStarted) fetchNext();
  };

  function status(text) {
    if (Module.setStatus) Module.setStatus(text);
  }

  // The package's bytes, with "Downloading data... (got/total)" for the page's bar when asked.
  function download(pkg, showProgress) {
    return fetch(pkg.url).then(function (response) {
      if (!response.ok) throw new Error("HTTP " + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader(), parts = [], got = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(step.value);
          got += step.value.length;
          if (showProgress) status("Downloading data... (" + got + "/" + pkg.bytes + ")");
          return pump();
        });
      }
      return pump();
    }).then(function (buffer) {
      if (buffer.byteLength !== pkg.bytes)
        throw new Error("it has " + buffer.byteLength + " bytes instead of " + pkg.bytes);
      return new Uint8Array(buffer);
    });
  }

  function place(FS, path, bytes) {
    var slash = path.lastIndexOf("/");
    var folder = path.substring(0, slash), name = path.substring(slash + 1);
    FS.createPath("/", folder.substring(1), true, true);
    try { FS.unlink(path); } catch (e) { /* not there yet */ }
    // canOwn: the file keeps its slice of the package instead of a copy.
    FS.createDataFile(folder, name, bytes, true, true, true);
  }

  function unpack(pkg, bytes) {
    var FS = fileSystem;
    pkg.files.forEach(function (f) { place(FS, f[0], bytes.subarray(f[1], f[2])); });
    arrived[pkg.name] = true;
    delete waiting[pkg.name];
    window.dispatchEvent(new CustomEvent("tirimo:package", { detail: { name: pkg.name, all: api.allArrived() } }));
  }

  function landed(pkg, bytes) {
    if (fileSystem) unpack(pkg, bytes);
    else waiting[pkg.name] = bytes;
    releaseStart();
  }

  function failed(pkg, error, first) {
    api.failures += 1;
    var reason = pkg.file + " cannot be loaded (" + error.message + ")";
    console.warn("tirimo: " + reason);
    if (!first) return;
    if (Module.onPackageFailed) Module.onPackageFailed(pkg.file, error.message);
    else status("The game cannot start: " + reason);
  }

  // What must be in before main runs: the first package, or all of them for a script.
  function required() {
    return everythingFirst ? manifest.packages : manifest.packages.slice(0, 1);
  }

  var startHeld = false;
  function releaseStart() {
    if (!startHeld || !manifest) return;
    var all = required().every(function (p) { return arrived[p.name]; });
    if (!all) return;
    startHeld = false;
    Module.removeRunDependency("tirimo packages");
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    fileSystem = Module.FS;
    startHeld = true;
    Module.addRunDependency("tirimo packages");
    if (manifest) manifest.packages.forEach(function (p) { if (waiting[p.name]) unpack(p, waiting[p.name]); });
    releaseStart();
  });

  function fetchNext() {
    if (fetching || !queue.length) return;
    var pkg = packageNamed(queue.shift());
    fetching = pkg;
    var tries = 0;
    (function attempt() {
      download(pkg, false).then(function (bytes) {
        fetching = null;
        landed(pkg, bytes);
        fetchNext();
      }, function (error) {
        failed(pkg, error, false);
        var wait = RETRY_SECONDS[Math.min(tries++, RETRY_SECONDS.length - 1)];
        setTimeout(attempt, wait * 1000);
      });
    })();
  }

  // The background begins once the game's clock runs: the title is on the screen by then. The
  // clock can be read once the program has run (postRun).
  var programRan = false;
  Module.postRun = [].concat(Module.postRun || []);
  Module.postRun.push(function () { programRan = true; });
  function startBackgroundWhenTheTitleRuns() {
    // The page's clock reads 0 until main has run, and never throws while the program loads.
    var running = programRan && window.tirimo && window.tirimo.gameTime && window.tirimo.gameTime() > 0;
    if (!running) {
      requestAnimationFrame(startBackgroundWhenTheTitleRuns);
      return;
    }
    backgroundStarted = true;
    fetchNext();
  }

  function begin(m) {
    manifest = api.manifest = m;
    var first = required();
    first.forEach(function (pkg, i) {
      download(pkg, i === 0).then(function (bytes) { landed(pkg, bytes); },
                                   function (error) { failed(pkg, error, true); });
    });
    queue = m.packages.slice(first.length).map(function (p) { return p.name; });
    if (queue.length) startBackgroundWhenTheTitleRuns();
  }

  fetch(MANIFEST, { cache: "no-cache" })
    .then(function (response) {
      if (!response.ok) throw new Error("HTTP " + response.status);
      return response.json();
    })
    .then(begin, function (error) {
      failed({ file: MANIFEST }, error, true);
    });
})();
