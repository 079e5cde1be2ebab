// A grown-up's gate: a small dialog that a child of 2 to 6 cannot pass by chance, in front of
// anything that leaves the game (the share now; a "Grown-ups" control on the start screen can
// use the same gate).
//
// It asks ROUNDS written sums in a row ("What is fourteen plus seven?"), each with three number
// buttons in a random order: the answer and two numbers near it. A right answer leads to the next
// sum, the last one lets the grown-up through; a wrong answer, the close button or Escape shuts
// the gate refused. A pre-reader cannot read the question, and a child tapping at random gets
// through one time in 3 to the power ROUNDS.
//
//   GrownupGate.open({ purpose: "To share the picture, answer two sums.",
//                      onPass: function () {...}, onRefuse: function (reason) {...} })
//
// onPass runs inside the grown-up's last tap, so what it starts may be something a browser only
// allows in a tap (the system share sheet is). onRefuse is told "wrong" or "closed". One gate is
// open at a time: open() returns false, and calls neither, while one is. isOpen() says whether
// one is; close() shuts an open one refused ("closed"), as its close button does (the browser's
// back gesture does that), and says whether there was one. The dialog sits above everything on the page and takes every tap meant for what lies
// under it.
"use strict";
(function () {
  var ROUNDS = 2;
  var WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
               "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
               "nineteen"];
  var TENS = { 2: "twenty", 3: "thirty" };
  var STYLE = [
    ".grownup-gate { position: fixed; inset: 0; z-index: 1000; display: flex; align-items: center;",
    "  justify-content: center; background: rgba(10, 24, 44, .72); touch-action: none;",
    "  font-family: system-ui, -apple-system, 'Segoe UI', Roboto, sans-serif; }",
    ".grownup-gate .card { position: relative; width: min(88vw, 460px); box-sizing: border-box;",
    "  padding: 26px 24px 20px; border-radius: 22px; background: #fff; color: #20364d; text-align: center;",
    "  box-shadow: 0 12px 40px rgba(0,0,0,.35); }",
    ".grownup-gate h2 { margin: 0 0 6px; font-size: 22px; }",
    ".grownup-gate .purpose { margin: 0 0 14px; font-size: 15px; color: #4a6178; }",
    ".grownup-gate .question { margin: 0 0 18px; font-size: 21px; font-weight: 600; }",
    ".grownup-gate .answers { display: flex; gap: 14px; justify-content: center; }",
    ".grownup-gate .answers button { flex: 1; max-width: 120px; height: 68px; border: 0; border-radius: 16px;",
    "  background: #3b8df0; color: #fff; font-size: 28px; font-weight: 700; cursor: pointer; }",
    ".grownup-gate .answers button:active { background: #2a6fc4; }",
    ".grownup-gate .round { margin: 14px 0 0; font-size: 13px; color: #7890a8; }",
    ".grownup-gate .close { position: absolute; top: 8px; right: 10px; width: 44px; height: 44px; border: 0;",
    "  background: none; color: #7890a8; font-size: 30px; line-height: 44px; cursor: pointer; }",
  ].join("\n");

  var open = null; // the gate on the page: {root, settle}

  function words(n) {
    if (n < 20) return WORDS[n];
    var tens = TENS[Math.floor(n / 10)], ones = n % 10;
    return ones ? tens + "-" + WORDS[ones] : tens;
  }

  // A whole number in [low, high], from the browser's strong random source where it has one.
  function pick(low, high) {
    var span = high - low + 1, value;
    if (window.crypto && crypto.getRandomValues) {
      var one = new Uint32Array(1);
      crypto.getRandomValues(one);
      value = one[0] % span;
    } else {
      value = Math.floor(Math.random() * span);
    }
    return low + value;
  }

  // A sum a child of six cannot yet do in its head: a teen plus a single figure.
  function sum() {
    var a = pick(11, 19), b = pick(2, 9), answer = a + b;
    var choices = [answer];
    while (choices.length < 3) {
      var near = answer + pick(-3, 3);
      if (choices.indexOf(near) < 0) choices.push(near);
    }
    for (var i = choices.length - 1; i > 0; --i) {
      var j = pick(0, i), t = choices[i];
      choices[i] = choices[j];
      choices[j] = t;
    }
    return { question: "What is " + words(a) + " plus " + words(b) + "?", answer: answer, choices: choices };
  }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function addStyle() {
    if (document.getElementById("grownup-gate-style")) return;
    var style = element("style");
    style.id = "grownup-gate-style";
    style.textContent = STYLE;
    document.head.appendChild(style);
  }

  function show(options) {
    addStyle();
    var root = element("div", "grownup-gate");
    root.setAttribute("role", "dialog");
    root.setAttribute("aria-modal", "true");
    var card = element("div", "card");
    var close = element("button", "close", "\u00d7");
    close.type = "button";
    close.setAttribute("aria-label", "Close");
    var title = element("h2", "", "For a grown-up");
    var purpose = element("p", "purpose", options.purpose || "Answer the sums to go on.");
    var question = element("p", "question");
    var answers = element("div", "answers");
    var round = element("p", "round");
    [close, title, purpose, question, answers, round].forEach(function (e) { card.appendChild(e); });
    root.appendChild(card);
    // Nothing under the gate hears a tap or a key meant for it.
    ["pointerdown", "pointerup", "touchstart", "touchend", "mousedown", "mouseup", "click"].forEach(function (name) {
      root.addEventListener(name, function (e) { e.stopPropagation(); });
    });

    var done = 0;
    function settle(passed, reason) {
      if (open === null) return;
      open = null;
      window.removeEventListener("keydown", onKey, true);
      root.remove();
      if (passed) options.onPass && options.onPass();
      else options.onRefuse && options.onRefuse(reason);
    }
    function onKey(e) {
      if (e.key === "Escape") {
        e.stopPropagation();
        e.preventDefault();
        settle(false, "closed");
      }
    }
    function next() {
      var s = sum();
      question.textContent = s.question;
      round.textContent = ROUNDS > 1 ? "Sum " + (done + 1) + " of " + ROUNDS : "";
      answers.textContent = "";
      s.choices.forEach(function (n) {
        var b = element("button", "", String(n));
        b.type = "button";
        b.addEventListener("click", function () {
          if (n !== s.answer) settle(false, "wrong");
          else if (++done === ROUNDS) settle(true);
          else next();
        });
        answers.appendChild(b);
      });
    }
    close.addEventListener("click", function () { settle(false, "closed"); });
    window.addEventListener("keydown", onKey, true);
    next();
    document.body.appendChild(root);
    return { root: root, settle: settle };
  }

  window.GrownupGate = {
    open: function (options) {
      if (open) return false;
      open = show(options || {});
      return true;
    },
    isOpen: function () {
      return open !== null;
    },
    close: function () {
      if (open === null) return false;
      open.settle(false, "closed");
      return true;
    },
  };
})();
