// The design page's side of the message protocol with the program.
//
// Page to program: a navigation (of a hidden frame) whose address carries "$FLASH:" + the URL-encoded message
// XML; a message longer than VaskFlash.packetSize characters (encoded) goes as packets
// "$FLASH,<n>,<count>:" + a piece, one navigation each. The program cancels these
// navigations, so the page stays where it is.
// Program to page: the program calls VASK_SetResult(status, xml) with the answer to a page
// request, and VASK_CodeInput, VASK_GetPartsInfo, VASK_FlashReset, VASK_ForceCheckCode with
// its own requests; the page answers those with a "response" message.
(function () {
  "use strict";

  var VaskFlash = {
    packetSize: 1800,   // encoded characters per navigation
    timeoutMs: 10000,   // how long a page request waits for its answer
    log: [],            // the last messages both ways, for the page's own display and tests
  };

  function escapeXml(text) {
    return String(text === undefined || text === null ? "" : text).replace(/[&'"<>\r\n]/g, function (c) {
      return { "&": "&amp;", "'": "&apos;", '"': "&quot;", "<": "&lt;", ">": "&gt;", "\r": "&#xD;", "\n": "&#xA;" }[c];
    });
  }
  VaskFlash.escapeXml = escapeXml;

  function element(name, value) {
    return "<" + name + ">" + escapeXml(value) + "</" + name + ">";
  }
  VaskFlash.element = element;

  // A message document: root "request" or "response", the elements in the order given,
  // optional rows (a list of [name, value] lists) in a data element.
  function documentText(root, pairs, rows) {
    var xml = '<?xml version="1.0" encoding="utf-8"?><' + root + ">";
    pairs.forEach(function (p) { xml += element(p[0], p[1]); });
    if (rows && rows.length) {
      xml += "<data>";
      rows.forEach(function (row) {
        xml += "<row>";
        row.forEach(function (p) { xml += element(p[0], p[1]); });
        xml += "</row>";
      });
      xml += "</data>";
    }
    return xml + "</" + root + ">";
  }
  VaskFlash.documentText = documentText;

  // Each navigation goes out in a hidden frame of its own, at once: a second navigation of
  // one frame would replace the first before the program has seen it, and timers of a page
  // that is not shown may run only once a second.
  function navigate(address) {
    var frame = document.createElement("iframe");
    frame.style.display = "none";
    frame.src = address;
    (document.body || document.documentElement).appendChild(frame);
    setTimeout(function () { frame.remove(); }, 2000);
  }

  function baseAddress() {
    return window.location.href.split("#")[0].split("?")[0];
  }

  VaskFlash.send = function (xml) {
    VaskFlash.log.push("send:" + xml);
    var encoded = encodeURIComponent(xml);
    var base = baseAddress();
    var size = Math.max(1, VaskFlash.packetSize);
    if (encoded.length <= size) {
      navigate(base + "?$FLASH:" + encoded);
    } else {
      var pieces = [];
      for (var i = 0; i < encoded.length; i += size)
        pieces.push(encoded.substring(i, i + size));
      pieces.forEach(function (piece, n) {
        navigate(base + "?$FLASH," + (n + 1) + "," + pieces.length + ":" + piece);
      });
    }
    return Math.ceil(encoded.length / size);
  };

  // ---- page requests -------------------------------------------------------------------
  var pending = [];

  // Asks the program for a page function. done(answer) gets the parsed answer, or null
  // when no answer came within the time-out (the program sends none for a failure).
  VaskFlash.request = function (fname, params, done, rows) {
    var pairs = [["fname", fname]];
    Object.keys(params || {}).forEach(function (k) { pairs.push([k, params[k]]); });
    var entry = { fname: fname.toLowerCase(), done: done || function () {} };
    entry.timer = setTimeout(function () {
      var at = pending.indexOf(entry);
      if (at >= 0) pending.splice(at, 1);
      entry.done(null);
    }, VaskFlash.timeoutMs);
    pending.push(entry);
    VaskFlash.send(documentText("request", pairs, rows));
  };

  // An answer as an object: its top-level elements by name, the titles, and rows (a list of
  // objects) from data.
  function parseAnswer(xml) {
    var doc = new DOMParser().parseFromString(xml, "application/xml");
    var root = doc.documentElement;
    var answer = { rows: [], xml: xml };
    if (!root || root.nodeName !== "response") return null;
    for (var c = root.firstElementChild; c; c = c.nextElementSibling) {
      if (c.nodeName === "data") {
        for (var r = c.firstElementChild; r; r = r.nextElementSibling) {
          if (r.nodeName !== "row" || !r.firstElementChild) continue;
          var row = {};
          for (var f = r.firstElementChild; f; f = f.nextElementSibling) row[f.nodeName] = f.textContent;
          answer.rows.push(row);
        }
      } else {
        answer[c.nodeName] = c.textContent;
      }
    }
    return answer;
  }
  VaskFlash.parseAnswer = parseAnswer;

  window.VASK_SetResult = function (status, xml) {
    VaskFlash.log.push("result:" + xml);
    var answer = parseAnswer(xml);
    if (!answer) return;
    var name = String(answer.fname || "").toLowerCase();
    for (var i = 0; i < pending.length; ++i) {
      if (pending[i].fname === name) {
        var entry = pending.splice(i, 1)[0];
        clearTimeout(entry.timer);
        entry.done(answer);
        return;
      }
    }
  };

  // ---- program requests ----------------------------------------------------------------
  // The page's design state; the configurator keeps it up to date.
  VaskFlash.state = {
    mode: "0", mirvcode: "", sinacd: "", catalogcd: "", partsname: "", page: "",
    checkstatus: "0", inputparts: "", stackpanel: "", position: "", weight: "0",
  };
  // What the configurator does when the program hands over a code; returns a message.
  VaskFlash.onCodeInput = null;
  VaskFlash.onReset = null;
  VaskFlash.onForceCheck = null;
  // Tests: a silent page does not answer the program's requests.
  VaskFlash.silent = false;

  function respond(pairs) {
    if (VaskFlash.silent) return;
    VaskFlash.send(documentText("response", pairs));
  }

  window.VASK_CodeInput = function (sinacd, catalogcd, mode, inputparts, stackpanel, position) {
    var s = VaskFlash.state;
    s.sinacd = sinacd; s.catalogcd = catalogcd; s.mode = mode;
    s.inputparts = inputparts; s.stackpanel = stackpanel; s.position = position;
    var message = VaskFlash.onCodeInput ? VaskFlash.onCodeInput(s) : "";
    respond([["fname", "VASK_CodeInput"], ["status", "0"], ["message", message || ""]]);
  };

  window.VASK_GetPartsInfo = function (typeid) {
    var s = VaskFlash.state;
    respond([["fname", "VASK_GetPartsInfo"], ["typeid", typeid], ["mode", s.mode], ["mirvcode", s.mirvcode],
             ["sinacd", s.sinacd], ["catalogcd", s.catalogcd], ["partsname", s.partsname], ["page", s.page],
             ["checkstatus", s.checkstatus], ["inputparts", s.inputparts], ["stackpanel", s.stackpanel],
             ["position", s.position], ["weight", s.weight]]);
  };

  window.VASK_FlashReset = function () {
    if (VaskFlash.onReset) VaskFlash.onReset();
    respond([["fname", "VASK_FlashReset"], ["status", "0"], ["message", ""]]);
  };

  window.VASK_ForceCheckCode = function () {
    var message = VaskFlash.onForceCheck ? VaskFlash.onForceCheck() : "";
    respond([["fname", "VASK_ForceCheckCode"], ["status", "0"], ["message", message || ""]]);
  };

  window.VaskFlash = VaskFlash;
})();
