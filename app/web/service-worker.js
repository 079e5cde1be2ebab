// The web edition's service worker, for play without a network. offline_cache.py writes it into
// the site as sw.js at every build, with VERSION (a hash of every file of the site, so any change
// makes a new one) and FILES filled in.
//
// Installing, it fetches every file of the site one after another (revalidated with the server,
// so nothing stale comes out of the browser's HTTP cache), checks each against its SHA-256 and
// keeps them in the cache "tirimo-VERSION". A build whose files do not all match (a site half
// uploaded) is not installed, and the one before stays. Then it answers every request for those
// files from that cache (the page whatever its query, a package only at its own ?v=); anything
// else goes to the network.
//
// A new version waits, installed, until the page says it may take over: the page does while no
// game runs on it and it is the only page of the site open, and then reloads itself from the new
// cache; otherwise it takes over once every page of the old one has closed. Taking over, it
// deletes the older versions' caches. So a page runs on one build's files from start to end.
"use strict";
var VERSION = "@VERSION@";
// [path from the worker's folder (with its ?v= where the page asks for one), SHA-256 in hex]
var FILES = "@FILES@";
var PREFIX = "tirimo-";
var CACHE = PREFIX + VERSION;

var scope = new URL(self.registration.scope);
var byPath = {};
FILES.forEach(function (entry) {
  var url = new URL(entry[0], scope);
  byPath[url.pathname] = url.href;
});

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return ("0" + b.toString(16)).slice(-2); }).join("");
}

// The file as this build made it, or an error: `mode` "force-cache" takes the HTTP cache's copy
// (the one the page has just downloaded) without asking the server, "reload" takes it from the
// server whatever the cache has. The hash check makes a stale copy from the cache an error.
function fetchChecked(url, hash, mode) {
  return fetch(new Request(url, { cache: mode })).then(function (response) {
    if (!response.ok) throw new Error(url + ": HTTP " + response.status);
    return response.arrayBuffer().then(function (body) {
      return crypto.subtle.digest("SHA-256", body).then(function (digest) {
        if (hex(digest) !== hash) throw new Error(url + " is not this build's file");
        var type = response.headers.get("Content-Type") || "application/octet-stream";
        return new Response(body, { headers: { "Content-Type": type, "Content-Length": String(body.byteLength) } });
      });
    });
  });
}

function fillCache() {
  return caches.open(CACHE).then(function (cache) {
    return FILES.reduce(function (before, entry) {
      return before.then(function () {
        var url = new URL(entry[0], scope).href;
        return fetchChecked(url, entry[1], "force-cache")
          .catch(function () { return fetchChecked(url, entry[1], "reload"); })
          .then(function (response) { return cache.put(url, response); });
      });
    }, Promise.resolve());
  }).catch(function (error) {
    return caches.delete(CACHE).then(function () { throw error; });
  });
}

self.addEventListener("install", function (event) {
  event.waitUntil(fillCache());
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) {
      return key.indexOf(PREFIX) === 0 && key !== CACHE;
    }).map(function (key) { return caches.delete(key); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("message", function (event) {
  if (!event.data || event.data.tirimo !== "take-over" || !event.source) return;
  event.waitUntil(self.clients.matchAll({ type: "window", includeUncontrolled: true }).then(function (pages) {
    var others = pages.filter(function (p) { return p.id !== event.source.id; });
    if (!others.length) return self.skipWaiting();
  }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  var path = url.pathname === scope.pathname ? scope.pathname + "index.html" : url.pathname;
  var kept = byPath[path];
  if (!kept) return;
  // The page is the page whatever its query; a file asked for at another version is not ours.
  var page = request.mode === "navigate" || path === scope.pathname + "index.html";
  if (!page && url.search && url.search !== new URL(kept).search) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(kept);
  }).then(function (response) {
    return response || fetch(request);
  }));
});
