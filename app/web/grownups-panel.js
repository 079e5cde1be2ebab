// The grown-ups' corner of the web edition: a small "Grown-ups" text button in a corner of the
// start screen opens the grown-up's gate (grownup-gate.js, the share's own), and once it is passed
// a panel with the grown-ups' options (Classes/shell/GrownUpOptions.h): the helping hand and the
// captions on or off, and the voice, the sound effects and the music from 0 to 100, with Done.
//
// Done keeps the choice in the browser (localStorage, under STORAGE_KEY); the page hands it to the
// game when the first tap starts it, as main's arguments (--helper or --no-helper, --captions or
// --no-captions, --volume-voice N, --volume-effects N, --volume-music N; app/web/main.cpp), and
// the game writes them to its store as the desktop's command line does. With no choice ever made,
// mainArguments() is empty and the game starts exactly as it always did. Closing the panel
// another way (its ×, Escape) keeps what was kept before.
//
// Tapping the button never starts the game: its taps stop at it. isOpen() says whether the panel
// is up (the page's keys for starting leave it alone then).
//
// Loaded after grownup-gate.js, before tirimo-page.js.
"use strict";
(function () {
  var STORAGE_KEY = "tirimo.grownUps";
  var PURPOSE = "To change the grown-ups' options, answer two sums.";
  var DEFAULTS = { helper: false, captions: false, voice: 100, effects: 100, music: 100 };
  var VOLUMES = [["voice", "Voice"], ["effects", "Sound effects"], ["music", "Music"]];
  var SWITCHES = [["helper", "Helping hand", "When a child is stuck, the instruction again, then a pointing hand"],
                  ["captions", "Captions", "The words of each spoken instruction at the bottom of the screen"]];
  var STYLE = [
    "#grownups { position: absolute; top: 1.5%; left: 1.5%; z-index: 2; margin: 0; padding: .45em .9em;",
    "  border: 1px solid rgba(255,255,255,.55); border-radius: 1.1em; background: rgba(10,24,44,.35);",
    "  color: rgba(255,255,255,.9); font: 600 clamp(10px, 1.7vmin, 13px) system-ui, -apple-system, 'Segoe UI', Roboto, sans-serif;",
    "  cursor: pointer; touch-action: manipulation; }",
    ".grownups-panel { position: fixed; inset: 0; z-index: 1000; display: flex; align-items: center;",
    "  justify-content: center; background: rgba(10, 24, 44, .72); touch-action: manipulation;",
    "  font-family: system-ui, -apple-system, 'Segoe UI', Roboto, sans-serif; }",
    ".grownups-panel .card { position: relative; width: min(90vw, 480px); box-sizing: border-box;",
    "  max-height: 96vh; overflow-y: auto; padding: 22px 24px 18px; border-radius: 22px; background: #fff; color: #20364d;",
    "  box-shadow: 0 12px 40px rgba(0,0,0,.35); }",
    ".grownups-panel h2 { margin: 0 0 12px; font-size: 22px; text-align: center; }",
    ".grownups-panel label { display: flex; align-items: center; gap: 12px; margin: 0 0 12px; font-size: 17px; }",
    ".grownups-panel .switch input { width: 26px; height: 26px; flex: none; }",
    ".grownups-panel .switch small { display: block; color: #5a7088; font-size: 13px; }",
    ".grownups-panel .volume span { width: 7.5em; flex: none; }",
    ".grownups-panel .volume input { flex: 1; }",
    ".grownups-panel .volume output { width: 2.5em; text-align: right; font-variant-numeric: tabular-nums; }",
    ".grownups-panel .done { display: block; margin: 16px auto 0; min-width: 150px; height: 52px; border: 0;",
    "  border-radius: 16px; background: #3cc04a; color: #fff; font-size: 20px; font-weight: 700; cursor: pointer; }",
    ".grownups-panel .close { position: absolute; top: 8px; right: 10px; width: 44px; height: 44px; border: 0;",
    "  background: none; color: #7890a8; font-size: 30px; line-height: 44px; cursor: pointer; }",
    // A phone held sideways (480 by 320): the same panel, tighter, so Done stays on the screen.
    "@media (max-height: 420px) {",
    "  .grownups-panel .card { padding: 10px 18px 10px; width: min(94vw, 460px); }",
    "  .grownups-panel h2 { margin: 0 0 6px; font-size: 17px; }",
    "  .grownups-panel label { margin: 0 0 6px; font-size: 15px; }",
    "  .grownups-panel .switch small { font-size: 11px; }",
    "  .grownups-panel .done { margin-top: 8px; height: 40px; font-size: 17px; }",
    "  .grownups-panel .close { top: 2px; right: 4px; }",
    "}",
  ].join("\n");

  var panel = null; // the panel on the page: {root, close}

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function volume(value) {
    var n = Math.round(Number(value));
    return isFinite(n) ? Math.min(100, Math.max(0, n)) : 100;
  }

  // The kept choice, or null when none was ever made (or the browser keeps nothing).
  function kept() {
    var text = null;
    try {
      text = window.localStorage.getItem(STORAGE_KEY);
    } catch (e) { /* storage turned off */ }
    if (!text) return null;
    try {
      var o = JSON.parse(text);
      if (!o || typeof o !== "object") return null;
      return { helper: o.helper === true, captions: o.captions === true,
               voice: volume(o.voice), effects: volume(o.effects), music: volume(o.music) };
    } catch (e) {
      return null;
    }
  }

  function keep(choice) {
    try {
      window.localStorage.setItem(STORAGE_KEY, JSON.stringify(choice));
    } catch (e) {
      console.log("tirimo: the grown-ups' options cannot be kept in this browser: " + e);
    }
  }

  function mainArguments() {
    var c = kept();
    if (!c) return [];
    return [c.helper ? "--helper" : "--no-helper", c.captions ? "--captions" : "--no-captions",
            "--volume-voice", String(c.voice), "--volume-effects", String(c.effects),
            "--volume-music", String(c.music)];
  }

  function show() {
    var choice = kept() || DEFAULTS;
    var root = element("div", "grownups-panel");
    root.setAttribute("role", "dialog");
    root.setAttribute("aria-modal", "true");
    root.setAttribute("aria-label", "Grown-ups' options");
    var card = element("div", "card");
    var close = element("button", "close", "\u00d7");
    close.type = "button";
    close.setAttribute("aria-label", "Close");
    card.appendChild(close);
    card.appendChild(element("h2", "", "Grown-ups' options"));
    var inputs = {};
    SWITCHES.forEach(function (s) {
      var label = element("label", "switch");
      var box = element("input");
      box.type = "checkbox";
      box.name = s[0];
      box.checked = choice[s[0]];
      var words = element("span", "", s[1]);
      words.appendChild(element("small", "", s[2]));
      label.appendChild(box);
      label.appendChild(words);
      card.appendChild(label);
      inputs[s[0]] = box;
    });
    VOLUMES.forEach(function (v) {
      var label = element("label", "volume");
      var slider = element("input");
      slider.type = "range";
      slider.name = v[0];
      slider.min = "0";
      slider.max = "100";
      slider.step = "5";
      slider.value = String(choice[v[0]]);
      var shown = element("output", "", slider.value);
      slider.addEventListener("input", function () { shown.textContent = slider.value; });
      label.appendChild(element("span", "", v[1]));
      label.appendChild(slider);
      label.appendChild(shown);
      card.appendChild(label);
      inputs[v[0]] = slider;
    });
    var done = element("button", "done", "Done");
    done.type = "button";
    card.appendChild(done);
    root.appendChild(card);
    ["pointerdown", "pointerup", "touchstart", "touchend", "mousedown", "mouseup", "click"].forEach(function (name) {
      root.addEventListener(name, function (e) { e.stopPropagation(); });
    });

    function shut(save) {
      if (panel === null) return;
      panel = null;
      window.removeEventListener("keydown", onKey, true);
      root.remove();
      if (!save) return;
      var c = {};
      SWITCHES.forEach(function (s) { c[s[0]] = inputs[s[0]].checked; });
      VOLUMES.forEach(function (v) { c[v[0]] = volume(inputs[v[0]].value); });
      keep(c);
    }
    // Enter or Space on the panel's controls do not start the game under it: the page asks
    // isOpen() first.
    function onKey(e) {
      if (e.key === "Escape") {
        e.stopPropagation();
        e.preventDefault();
        shut(false);
      }
    }
    close.addEventListener("click", function () { shut(false); });
    done.addEventListener("click", function () { shut(true); });
    window.addEventListener("keydown", onKey, true);
    document.body.appendChild(root);
    return { root: root, close: shut };
  }

  function addButton() {
    var style = element("style");
    style.textContent = STYLE;
    document.head.appendChild(style);
    var button = element("button", "", "Grown-ups");
    button.id = "grownups";
    button.type = "button";
    // The start screen starts the game on any tap: this one's stop here.
    ["touchstart", "touchend", "mousedown", "mouseup", "click"].forEach(function (name) {
      button.addEventListener(name, function (e) { e.stopPropagation(); });
    });
    button.addEventListener("click", function () {
      if (panel || window.GrownupGate.isOpen()) return;
      window.GrownupGate.open({
        purpose: PURPOSE,
        onPass: function () { panel = show(); },
        onRefuse: function () { /* nothing opens */ },
      });
    });
    // Enter or Space on the focused button opens the gate, and does not start the game.
    button.addEventListener("keydown", function (e) { e.stopPropagation(); });
    var art = document.querySelector("#start .art") || document.getElementById("start");
    if (art) art.appendChild(button);
  }

  window.GrownupsPanel = {
    mainArguments: mainArguments,
    isOpen: function () { return panel !== null; },
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", addButton);
  else addButton();
})();
