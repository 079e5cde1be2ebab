// Play without a network: the page registers the site's service worker (sw.js, written at every
// build by offline_cache.py; service-worker.js says what it keeps and when a new build takes
// over) once its own downloads are done: the game started and every asset package in, or the
// start screen left untapped for UNTAPPED_SECONDS. A new build's worker installed while the page
// still shows its start screen takes over at once, and the page reloads itself from the new
// files: a build found while a game runs waits for the next visit. When the game starts, the
// page asks the browser to keep its storage (the progress and the offline files) even when space
// runs short (navigator.storage.persist).
//
// What it knows is in window.tirimo.offline: state ("none" without a worker, "installing",
// "ready" once the worker controls the page, "failed"), persisted (the browser's answer, or
// null). Loaded after tirimo-page.js.
"use strict";
(function () {
  // A start screen left untapped this long registers the worker all the same.
  var UNTAPPED_SECONDS = 20;
  var page = window.tirimo;
  var offline = (page.offline = { state: "none", persisted: null });
  var scripted = new URLSearchParams(location.search).has("script");

  window.addEventListener("tirimo:launch", function () {
    if (scripted || !navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(function (kept) {
      return kept || navigator.storage.persist();
    }).then(function (kept) {
      offline.persisted = kept;
    }, function () {
      offline.persisted = false;
    });
  });

  // A script's run (the browser tests') uses whatever is there and registers nothing.
  if (scripted || !("serviceWorker" in navigator)) return;
  var container = navigator.serviceWorker;
  var startedUnder = container.controller;

  function takeOverIfStillAtStart(worker) {
    if (worker && startedUnder && !page.started) worker.postMessage({ tirimo: "take-over" });
  }

  function watch(worker) {
    if (!worker) return;
    if (!startedUnder) offline.state = "installing";
    worker.addEventListener("statechange", function () {
      if (worker.state === "installed") takeOverIfStillAtStart(worker);
      if (worker.state === "redundant" && !container.controller) offline.state = "failed";
    });
  }

  // The registration's new worker, whether it came before this page looked or comes later.
  function follow(registration) {
    if (registration.waiting) takeOverIfStillAtStart(registration.waiting);
    watch(registration.installing);
    registration.addEventListener("updatefound", function () { watch(registration.installing); });
  }

  container.addEventListener("controllerchange", function () {
    // The first worker of a first visit takes the page as it is; a new build's is a new page.
    if (startedUnder && !page.started) location.reload();
    else if (container.controller) offline.state = "ready";
  });

  if (startedUnder) offline.state = "ready";
  // A build that came in on the visit before waits for this page to let it take over.
  container.getRegistration().then(function (registration) {
    if (registration) follow(registration);
  });

  var registered = false;
  function register() {
    if (registered) return;
    registered = true;
    container.register("sw.js").then(function (registration) {
      if (!startedUnder) follow(registration);
      return container.ready;
    }).then(function () {
      if (container.controller) offline.state = "ready";
    }, function (e) {
      offline.state = "failed";
      page.log.push("tirimo: the offline copy cannot be kept: " + e.message);
    });
  }

  // Every asset package the page fetches by itself is in (tirimo-packages.js), if it has any.
  function packagesIn() {
    var packages = window.Module && Module.tirimoPackages;
    if (!packages || !packages.manifest) return !packages;
    return packages.arrived().length >= packages.manifest.packages.length;
  }

  // The worker's downloads come after the page's own, so they never slow the first ones and the
  // browser's HTTP cache answers most of them with "not modified": once the game runs and every
  // package is in, or a while after the start screen showed if no one taps it.
  window.addEventListener("tirimo:ready", function () {
    setTimeout(register, UNTAPPED_SECONDS * 1000);
  });
  window.addEventListener("tirimo:launch", function () {
    (function whenAllIn() {
      if (packagesIn()) register();
      else setTimeout(whenAllIn, 500);
    })();
  });
})();
