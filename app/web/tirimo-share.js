// The picture the game shares (WebHost asks for it with Module.tirimoOfferPicture) leaves the
// device only past a grown-up's gate (grownup-gate.js). Passed, it is offered through the
// system's share sheet where the browser has one that takes files (navigator.share with the
// JPEG), otherwise as a download; done(true) is called once it has gone that way. Refused at the
// gate, cancelled on the share sheet or failed, done(false): nothing left the device, and the
// game plays on under the closed gate.
//
// Loaded after tirimo-page.js (which makes window.Module) and grownup-gate.js.
"use strict";
(function () {
  var PURPOSE = "To share the picture of the game, answer two sums.";

  function remember(text) {
    if (window.tirimo) window.tirimo.log.push(text);
    console.log(text);
  }

  function download(file) {
    var url = URL.createObjectURL(file);
    var link = document.createElement("a");
    link.href = url;
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    remember("tirimo: the picture was offered as the download " + file.name);
    return Promise.resolve(true);
  }

  // Called inside the grown-up's tap: the share sheet needs one.
  function offer(file) {
    var data = { files: [file], title: "Tirimo" };
    if (!navigator.share || !navigator.canShare || !navigator.canShare(data)) return download(file);
    return navigator.share(data).then(function () {
      remember("tirimo: the picture was handed to the share sheet");
      return true;
    }, function (e) {
      remember("tirimo: the share sheet did not share the picture (" + (e && e.name) + ")");
      return false;
    });
  }

  window.Module.tirimoOfferPicture = function (bytes, name, type, done) {
    var file;
    try {
      file = new File([bytes], name, { type: type });
    } catch (e) {
      // A browser without the File constructor: a Blob with a name is what downloads take.
      file = new Blob([bytes], { type: type });
      file.name = name;
    }
    var opened = window.GrownupGate.open({
      purpose: PURPOSE,
      onPass: function () {
        offer(file).then(done, function () { done(false); });
      },
      onRefuse: function (reason) {
        remember("tirimo: the grown-up's gate stayed shut (" + reason + "); the picture was not shared");
        done(false);
      },
    });
    if (!opened) done(false);
  };
})();
