// The page around the web edition: its start screen, the download of the program and its assets,
// what it shows when that fails, the picture asking to turn an upright tablet, the letterboxed
// canvas, the browser's storage for the data folder, leaving the page, and the arguments for main
// taken from the page address:
//
//   ?script=URL   fetch a headless script and run it at once (as the desktop's --headless
//                 --script), with no start screen; the trace goes to /trace.jsonl
//   ?seed=N       the game's random seed          ?frame=WxH   the drawing surface (1024x768)
//   ?trace=1      write the trace of a played game to /trace.jsonl too
//
// The start screen is the title's art with one big round play symbol; a ring round it fills
// while the program and the first assets download. Once they are in, the symbol pulses, and the
// first tap anywhere on the screen starts the game: inside that tap the page asks for sound
// (navigator.audioSession "playback" where the browser has it), for full screen on a touch
// screen, and then calls main, so the game's audio starts with its clock at 0 and the title plays
// from its first step as on the desktop. Until then the game's clock stays at 0.
//
// A file that is missing, arrives damaged or stops coming (no new byte for STALL_SECONDS) shows
// the failure screen at once: a picture, a big round retry button (it loads the page again) and
// one plain sentence for the grown-up; so does a browser without WebGL or WebAssembly, a game
// that stopped, and one whose drawing context the browser took away (a tablet short of memory)
// and did not give back within 5 s of the page being shown, or gave back unusable (WebLoop holds
// the game meanwhile; its progress is already in the browser's storage). On a touch screen held
// upright the turn picture covers the page and the game is held (tirimo_web_hold) until the
// screen is turned back. The browser's back gesture is the game's back key, except while the
// grown-up's gate is open over the game: then it closes the gate. The game's exit request (the
// title's back key) leaves the page as the browser's back would: back past the entry the game
// keeps pushed (WebLoop), or closing an installed app's window where the browser allows it.
//
// A "Grown-ups" control in a corner of the start screen (grownups-panel.js) opens the grown-up's
// gate and then the grown-ups' options; tapping it does not start the game, and the options kept
// are handed to main as its grown-ups' arguments when the first tap does.
//
// Other scripts hook in through window events: "tirimo:ready" (the start screen can be tapped)
// and "tirimo:launch" (main is about to be called, inside the player's tap for a played game).
//
// What the page learnt is kept in window.tirimo for whoever drives it (the browser tests):
// screen ("loading", "ready", "playing" or "failed"), failure ({file, kind, sentence} once one
// happened), started (main called), readyMs and firstFrameMs (performance.now() when the start
// screen could be tapped and at the first frame after main), held (under the turn picture),
// scriptDone, scriptOk, storedAtStart (the settings file as the browser's storage gave it back
// before the game started, or null), downloads (what the ring counts: {file: {got, total, done}},
// total 0 while unknown), log (printed lines), gameTime() (the game's clock in
// seconds), readText(path) / readBase64(path) for files, and loadFailed(file, kind, detail) for
// the scripts that load parts of the game.
"use strict";
(function () {
  // No new byte for this long while a file is still coming is a connection that stopped.
  var STALL_SECONDS = 7;
  // Everything downloaded, the program may still take a while to compile and start; not this long.
  var START_SECONDS = 45;

  var SENTENCES = {
    connection: "The game could not finish downloading: check the internet connection, then press the round button to try again.",
    missing: "A file of the game ({file}) is missing from the website: press the round button to try again, and if that does not help, try again later.",
    broken: "A file of the game ({file}) arrived damaged: press the round button to load it again.",
    server: "The website could not send a file of the game ({file}) just now: press the round button to try again in a moment.",
    error: "The game could not start because of an error: press the round button to try again.",
    stopped: "The game stopped because of an error: press the round button to start it again.",
    webgl: "This browser cannot draw the game because WebGL is turned off or missing: try another browser, or turn on hardware acceleration in this one's settings.",
    wasm: "This browser is too old to run the game: please update it or try another browser.",
    drawing: "The tablet needed the game's drawing memory back: press the round button to go on.",
  };

  var params = new URLSearchParams(location.search);
  var scriptUrl = params.get("script");
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $("canvas"), startScreen = $("start"), art = startScreen.querySelector(".art");
  var ring = $("ring"), statusLine = $("status");
  var failureScreen = $("failure"), turnScreen = $("turn");
  var ringLength = 2 * Math.PI * ring.r.baseVal.value;
  var page = (window.tirimo = {
    screen: "loading", failure: null, started: false, readyMs: null, firstFrameMs: null, held: false,
    scriptDone: false, scriptOk: null, storedAtStart: undefined, log: [],
  });

  function remember(text) {
    page.log.push(text);
    console.log(text);
  }

  function announce(name) {
    window.dispatchEvent(new Event("tirimo:" + name));
  }

  // ---- the canvas and the start art, letterboxed alike -------------------------------------------

  function fit() {
    var scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
    var w = Math.floor(canvas.width * scale), h = Math.floor(canvas.height * scale);
    var left = Math.floor((window.innerWidth - w) / 2) + "px", top = Math.floor((window.innerHeight - h) / 2) + "px";
    [canvas, art].forEach(function (box) {
      box.style.width = w + "px";
      box.style.height = h + "px";
      box.style.left = left;
      box.style.top = top;
    });
    showTurnPicture();
  }
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);

  // ---- failures ----------------------------------------------------------------------------------

  page.loadFailed = function (file, kind, detail) {
    if (page.screen === "failed") return;
    kind = SENTENCES[kind] ? kind : "error";
    var sentence = SENTENCES[kind].replace("{file}", file);
    page.screen = "failed";
    page.failure = { file: file, kind: kind, sentence: sentence };
    remember("tirimo: " + file + ": " + kind + (detail ? " (" + detail + ")" : ""));
    $("failure-sentence").textContent = sentence;
    startScreen.classList.remove("shown");
    turnScreen.classList.remove("shown");
    failureScreen.classList.add("shown");
    if (page.started && !page.held && Module._tirimo_web_hold) Module._tirimo_web_hold(1);
    if (scriptUrl) {
      page.scriptDone = true;
      page.scriptOk = false;
    }
  };
  $("retry").addEventListener("click", function () { location.reload(); });

  // What a failed download says: the server's answer, or the connection.
  function downloadFailure(file, detail) {
    if (!navigator.onLine) return { file: file, kind: "connection", detail: detail };
    var status = /HTTP (\d+)/.exec(detail || "");
    if (status) return { file: file, kind: status[1] === "404" || status[1] === "410" ? "missing" : "server", detail: detail };
    if (/bytes instead of/.test(detail || "")) return { file: file, kind: "broken", detail: detail };
    return { file: file, kind: "connection", detail: detail };
  }

  // emscripten's own package loader throws what went wrong with its download, uncaught: the file
  // lost on the way, or the server's answer and the file's address. Other errors are left to the
  // console: the watch below notices a load that stops.
  window.addEventListener("error", function (e) {
    if (page.started || page.screen === "failed") return;
    var text = (e.error && e.error.message) || e.message || "";
    var lost = /NetworkError for: (\S+)/.exec(text), answer = /^([A-Za-z ]+) : (\S+\.data)$/.exec(text);
    if (lost) page.loadFailed(lost[1], "connection", text);
    else if (answer) page.loadFailed(answer[2].split("/").pop(), /Not Found|Gone/.test(answer[1]) ? "missing" : "server", text);
  });

  // ---- downloads ---------------------------------------------------------------------------------

  // Each file coming, by name: the bytes got and (when the server says) expected. The ring shows
  // the share of them done; the watch below notices when no byte comes any more.
  var downloads = (page.downloads = {});
  var lastByteAt = performance.now();

  function progress(file, got, total, done) {
    var d = downloads[file] || (downloads[file] = { got: 0, total: 0, done: false });
    if (got > d.got) lastByteAt = performance.now();
    d.got = got;
    d.total = total || 0;
    d.done = done || (d.total > 0 && got >= d.total);
    var shares = Object.keys(downloads).map(function (name) {
      var f = downloads[name];
      return f.done ? 1 : f.total > 0 ? Math.min(1, f.got / f.total) : 0;
    });
    // The program and the first assets are the two that count.
    while (shares.length < 2) shares.push(0);
    showShare(shares.reduce(function (a, b) { return a + b; }, 0) / shares.length);
  }

  function showShare(share) {
    if (page.screen !== "loading") return;
    ring.setAttribute("stroke-dashoffset", String(ringLength * (1 - share)));
    statusLine.textContent = "Loading… " + Math.round(100 * share) + "%";
  }

  function stillComing() {
    var names = Object.keys(downloads);
    return names.length < 2 || names.some(function (n) { return !downloads[n].done; });
  }

  var watch = setInterval(function () {
    if (page.screen !== "loading") {
      clearInterval(watch);
      return;
    }
    var quiet = (performance.now() - lastByteAt) / 1000;
    if (stillComing() && quiet > STALL_SECONDS) {
      var coming = Object.keys(downloads).filter(function (n) { return !downloads[n].done; });
      page.loadFailed(coming[0] || "tirimo.data", "connection", "no byte for " + Math.round(quiet) + " s");
    } else if (!stillComing() && quiet > START_SECONDS) {
      page.loadFailed("tirimo.wasm", "error", "it did not start in " + START_SECONDS + " s");
    }
  }, 500);

  // The program's byte count as the build wrote it into the packages' list, 0 until that is in.
  function knownSize(file) {
    var m = Module.tirimoPackages && Module.tirimoPackages.manifest;
    return (m && m.program && +m.program[file]) || 0;
  }

  // The program, fetched by the page so that its progress shows and its failures are told apart.
  // A compressed answer's length is not the program's: the build's count stands in for it.
  function fetchProgram(file) {
    return fetch(file).then(function (response) {
      if (!response.ok) throw downloadFailure(file, "HTTP " + response.status);
      var encoded = (response.headers.get("Content-Encoding") || "identity") !== "identity";
      var total = encoded ? 0 : +(response.headers.get("Content-Length") || 0);
      var reader = response.body.getReader(), parts = [], got = 0;
      progress(file, 0, total || knownSize(file), false);
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            progress(file, got, got, true);
            return all;
          }
          parts.push(step.value);
          got += step.value.length;
          // Counted against what it will be, and never done before the stream says so.
          var expected = total || knownSize(file);
          progress(file, got, expected ? Math.max(expected, got + 1) : 0, false);
          return pump();
        });
      }
      return pump();
    }, function (e) {
      throw downloadFailure(file, e.message);
    }).catch(function (e) {
      throw e.kind ? e : downloadFailure(file, e.message);
    });
  }

  // ---- the program -------------------------------------------------------------------------------

  var args = [];
  if (params.get("seed")) args.push("--seed", params.get("seed"));
  if (params.get("frame")) args.push("--frame", params.get("frame"));
  if (scriptUrl) args.push("--script", "/script.txt");
  if (scriptUrl || params.get("trace")) args.push("--trace", "/trace.jsonl");

  var Module = (window.Module = {
    canvas: canvas,
    arguments: args,
    print: remember,
    printErr: remember,
    // The assets report "Downloading data... (got/total)" while they come.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && +m[2] > 0) progress("tirimo.data", +m[1], +m[2], false);
    },
    instantiateWasm: function (imports, receiveInstance) {
      fetchProgram("tirimo.wasm")
        .then(function (bytes) {
          return WebAssembly.instantiate(bytes, imports).catch(function (e) {
            throw { file: "tirimo.wasm", kind: "broken", detail: e.message };
          });
        })
        .then(function (result) {
          receiveInstance(result.instance, result.module);
        }, function (e) {
          page.loadFailed(e.file || "tirimo.wasm", e.kind || "error", e.detail || e.message);
        });
      return {};
    },
    // tirimo-packages.js: the first package could not be had.
    onPackageFailed: function (file, reason) {
      var f = downloadFailure(file, reason);
      page.loadFailed(f.file, f.kind, f.detail);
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
              page.loadFailed(scriptUrl, "missing", e.message);
            });
        }
      },
    ],
    // The browser's back gesture while the grown-up's gate is open closes the gate; the game
    // does not hear it (WebLoop asks here first).
    tirimoTakesBack: function () {
      return !!(window.GrownupGate && GrownupGate.close());
    },
    // The game gave up waiting for its drawing context (WebLoop).
    onDrawingLost: function (detail) {
      page.loadFailed("WebGL", "drawing", detail);
    },
    onScriptDone: function (ok) {
      page.scriptDone = true;
      page.scriptOk = ok;
    },
    onRuntimeInitialized: function () {
      if (page.screen === "failed") return;
      Object.keys(downloads).forEach(function (n) { downloads[n].done = true; });
      showShare(1);
      if (scriptUrl) {
        launch();
        return;
      }
      page.screen = "ready";
      page.readyMs = performance.now();
      startScreen.classList.add("ready");
      statusLine.textContent = "";
      announce("ready");
    },
    onAbort: function (what) {
      page.loadFailed("tirimo.wasm", page.started ? "stopped" : "error", String(what));
    },
  });

  function launch() {
    page.screen = "playing";
    page.started = true;
    announce("launch");
    startScreen.classList.remove("shown");
    // A played game takes the grown-ups' options kept in the browser, if a grown-up chose some.
    var status = Module.callMain(scriptUrl || !window.GrownupsPanel ? args : args.concat(GrownupsPanel.mainArguments()));
    fit();
    if (status) {
      // main returned an error before the game ran (a bad option or script line).
      page.scriptDone = true;
      page.scriptOk = false;
    }
    requestAnimationFrame(function () {
      page.firstFrameMs = performance.now();
    });
  }

  // ---- the first tap -----------------------------------------------------------------------------

  var touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia("(pointer: coarse)").matches;

  // The grown-ups' gate or panel (grownups-panel.js) over the start screen: it keeps its taps and keys.
  function grownUpsBusy() {
    return (window.GrownupGate && GrownupGate.isOpen()) || (window.GrownupsPanel && GrownupsPanel.isOpen());
  }

  function begin(event) {
    if (page.screen !== "ready" || grownUpsBusy()) return;
    if (event) event.preventDefault();
    // Sound that plays with the ringer switched to silent, as a game's should (Safari).
    if (navigator.audioSession) {
      try { navigator.audioSession.type = "playback"; } catch (e) { /* an older form of it */ }
    }
    if (touchScreen) enterFullScreen();
    launch();
    // The game made its audio context inside this tap; a browser that still holds it lets go now.
    var audio = Module.tirimoAudio;
    if (audio && audio.ctx && audio.ctx.state !== "running") audio.ctx.resume();
  }

  function enterFullScreen() {
    var root = document.documentElement;
    var ask = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!ask || document.fullscreenElement || document.webkitFullscreenElement) return;
    try {
      var asked = ask.call(root, { navigationUI: "hide" });
      if (asked && asked.then) {
        asked.then(function () {
          if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
        }).catch(function () { /* not here: the turn picture asks instead */ });
      }
    } catch (e) { /* not allowed here */ }
  }

  // A finger's lift (touchend lets a page start sound and ask for full screen in every tablet
  // browser), or a click of the mouse.
  [startScreen, turnScreen].forEach(function (screen) {
    // A tap on the turn picture before the start starts too: full screen may turn the screen round.
    screen.addEventListener("touchend", begin);
    screen.addEventListener("click", begin);
  });
  window.addEventListener("keydown", function (e) {
    if (page.screen === "ready" && (e.key === "Enter" || e.key === " ")) begin(e);
  });

  // ---- held upright ------------------------------------------------------------------------------

  function showTurnPicture() {
    if (scriptUrl || page.screen === "failed") return;
    var upright = touchScreen && window.innerHeight > window.innerWidth;
    turnScreen.classList.toggle("shown", upright);
    var hold = upright && page.started;
    if (hold !== page.held && window.Module && Module._tirimo_web_hold) {
      page.held = hold;
      Module._tirimo_web_hold(hold ? 1 : 0);
    }
  }
  window.addEventListener("tirimo:launch", function () { setTimeout(showTurnPicture, 0); });

  // ---- leaving -----------------------------------------------------------------------------------

  function installed() {
    return ["fullscreen", "standalone", "minimal-ui"].some(function (mode) {
      return window.matchMedia("(display-mode: " + mode + ")").matches;
    }) || navigator.standalone === true;
  }

  if (!scriptUrl) {
    Module.tirimoLeave = function () {
      remember("tirimo: the game asked to leave");
      if (installed()) window.close();
      // The game keeps one entry of its own pushed over the page's: back past both.
      history.go(-2);
    };
    // Back from the page before, the game's entry is pushed again so the next back is the game's.
    window.addEventListener("pageshow", function (e) {
      if (e.persisted && page.started && !(history.state && history.state.tirimo)) history.pushState({ tirimo: true }, "");
    });
  }

  // ---- for whoever drives the page ---------------------------------------------------------------

  // 0 until main has run (the program's functions exist before the program does).
  page.gameTime = function () {
    return page.started && Module._tirimo_web_game_time ? Module._tirimo_web_game_time() : 0;
  };
  page.readText = function (path) {
    return Module.FS.readFile(path, { encoding: "utf8" });
  };
  page.readBase64 = function (path) {
    var bytes = Module.FS.readFile(path), text = "";
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };

  // ---- what the browser must have ----------------------------------------------------------------

  function hasWebGL() {
    try {
      var probe = document.createElement("canvas");
      var gl = window.WebGLRenderingContext && (probe.getContext("webgl") || probe.getContext("experimental-webgl"));
      if (!gl) return false;
      var lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  fit();
  if (typeof WebAssembly !== "object") page.loadFailed("tirimo.wasm", "wasm");
  else if (!hasWebGL()) page.loadFailed("WebGL", "webgl");
})();
