// The page around the web edition: the progress bar while the program and its packed assets
// download, the letterboxed canvas, the browser's storage for the data folder, and the
// arguments for main taken from the page address:
//
//   ?script=URL   fetch a headless script and run it at once (as the desktop's --headless
//                 --script); the trace goes to /trace.jsonl
//   ?seed=N       the game's random seed          ?frame=WxH   the drawing surface (1024x768)
//   ?trace=1      write the trace of a played game to /trace.jsonl too
//
// What the page learnt is kept in window.tirimo for whoever drives it (the browser tests):
// started, firstFrameMs (performance.now() at the first frame after main), scriptDone,
// scriptOk, storedAtStart (the settings file as the browser's storage gave it back before the
// game started, or null), log (printed lines), gameTime() (the game's clock in seconds), and readText(path) / readBase64(path) for files.
"use strict";
(function () {
  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var fill = document.getElementById("fill");
  var statusLine = document.getElementById("status");
  var page = (window.tirimo = { started: false, firstFrameMs: null, scriptDone: false, scriptOk: null, log: [] });

  function fit() {
    var scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
    var w = Math.floor(canvas.width * scale), h = Math.floor(canvas.height * scale);
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    canvas.style.left = Math.floor((window.innerWidth - w) / 2) + "px";
    canvas.style.top = Math.floor((window.innerHeight - h) / 2) + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  function fail(text) {
    loading.classList.add("failed");
    loading.style.display = "flex";
    statusLine.textContent = text;
  }

  function remember(text) {
    page.log.push(text);
    console.log(text);
  }

  var args = [];
  if (params.get("seed")) args.push("--seed", params.get("seed"));
  if (params.get("frame")) args.push("--frame", params.get("frame"));
  var scriptUrl = params.get("script");
  if (scriptUrl) args.push("--script", "/script.txt");
  if (scriptUrl || params.get("trace")) args.push("--trace", "/trace.jsonl");

  var Module = (window.Module = {
    canvas: canvas,
    arguments: args,
    print: remember,
    printErr: remember,
    // The packed assets report "Downloading data... (got/total)" while they come.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && +m[2] > 0) {
        fill.style.width = Math.round((100 * m[1]) / m[2]) + "%";
        statusLine.textContent = "Loading… " + Math.round((100 * m[1]) / m[2]) + "%";
      } else if (text) {
        statusLine.textContent = text;
      }
    },
    preRun: [
      function () {
        var FS = Module.FS;
        FS.mkdir("/data");
        FS.mount(Module.IDBFS, {}, "/data");
        Module.addRunDependency("data folder");
        FS.syncfs(true, function (err) {
          if (err) remember("tirimo: the saved progress cannot be read from the browser's storage: " + err);
          try {
            page.storedAtStart = FS.readFile("/data/settings.json", { encoding: "utf8" });
          } catch (e) {
            page.storedAtStart = null;
          }
          Module.removeRunDependency("data folder");
        });
        if (scriptUrl) {
          Module.addRunDependency("script");
          fetch(scriptUrl)
            .then(function (r) {
              if (!r.ok) throw new Error("HTTP " + r.status);
              return r.text();
            })
            .then(function (text) {
              FS.writeFile("/script.txt", text);
              Module.removeRunDependency("script");
            })
            .catch(function (e) {
              fail("The script " + scriptUrl + " cannot be fetched (" + e.message + ")");
              page.scriptDone = true;
              page.scriptOk = false;
            });
        }
      },
    ],
    onScriptDone: function (ok) {
      page.scriptDone = true;
      page.scriptOk = ok;
    },
    onRuntimeInitialized: function () {
      fill.style.width = "100%";
      loading.style.display = "none";
      page.started = true;
      var status = Module.callMain(args);
      fit();
      if (status) {
        // main returned an error before the game ran (a bad option or script line).
        page.scriptDone = true;
        page.scriptOk = false;
      }
      requestAnimationFrame(function () {
        page.firstFrameMs = performance.now();
      });
    },
    onAbort: function (what) {
      fail("The game stopped: " + what);
    },
  });

  page.gameTime = function () {
    return Module._tirimo_web_game_time ? Module._tirimo_web_game_time() : 0;
  };
  page.readText = function (path) {
    return Module.FS.readFile(path, { encoding: "utf8" });
  };
  page.readBase64 = function (path) {
    var bytes = Module.FS.readFile(path), text = "";
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  if (typeof WebAssembly !== "object") fail("This browser cannot run the game (no WebAssembly).");
})();
