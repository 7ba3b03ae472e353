// The sample design page: choose a type of the sample catalogue, its material and its
// dimensions (from the part shapes under select-parts), and build the code. Every look-up
// goes through the program's page functions.
(function () {
  "use strict";
  var F = null;
  var TYPES = ["PLA", "PLH", "PLL", "BRL", "BRT", "SFA", "SFS", "SPC", "BLK", "SPG", "BRG"];
  var shape = [];     // parameters of the chosen type: {name, label, min, max}
  var page = {};

  function $(id) { return document.getElementById(id); }
  function say(text, ok) {
    var s = $("status");
    s.textContent = text || "";
    s.className = ok ? "ok" : "";
  }

  // A file of the program folder through the program (function 72), as text.
  function readProgramFile(path, done) {
    F.request("VASK_GetB64File", { filepath: path }, function (a) {
      if (!a || a.status !== "0") { done(null, a ? a.message : "応答がありません"); return; }
      var bytes = atob(a.b64file);
      var array = new Uint8Array(bytes.length);
      for (var i = 0; i < bytes.length; ++i) array[i] = bytes.charCodeAt(i);
      done(new TextDecoder("utf-8").decode(array));
    });
  }

  function buildCode() {
    var type = $("type").value;
    var parts = [type];
    if ($("material").value) parts.push($("material").value);
    shape.forEach(function (p) {
      var v = $("p_" + p.name).value.trim();
      if (v !== "") parts.push(p.name + v);
    });
    var code = parts.join("-");
    $("sinacd").value = code;
    var s = F.state;
    s.catalogcd = code; s.sinacd = code; s.mirvcode = type; s.mode = "0";
    s.inputparts = JSON.stringify(inputValues());
    return code;
  }

  function inputValues() {
    var v = { type: $("type").value, material: $("material").value };
    shape.forEach(function (p) { v[p.name] = $("p_" + p.name).value; });
    return v;
  }

  function loadShape(type, values, done) {
    shape = [];
    $("params").textContent = "";
    readProgramFile("../select-parts/" + type.charAt(0) + "/" + type + "/parts_" + type + ".xml", function (text, error) {
      if (text === null) { say(error); if (done) done(); return; }
      var doc = new DOMParser().parseFromString(text, "application/xml");
      var ps = doc.getElementsByTagName("param");
      for (var i = 0; i < ps.length; ++i) {
        var p = { name: ps[i].getAttribute("name"), label: ps[i].getAttribute("label") || "",
                  min: ps[i].getAttribute("min"), max: ps[i].getAttribute("max") };
        shape.push(p);
        var div = document.createElement("div");
        div.className = "param";
        var label = document.createElement("label");
        label.textContent = p.name + " " + p.label + " ";
        var input = document.createElement("input");
        input.id = "p_" + p.name;
        input.value = values && values[p.name] !== undefined ? values[p.name] : "";
        input.addEventListener("change", buildCode);
        label.appendChild(input);
        div.appendChild(label);
        if (p.min !== null) {
          var range = document.createElement("span");
          range.className = "range";
          range.textContent = p.min + "〜" + p.max;
          div.appendChild(range);
        }
        $("params").appendChild(div);
      }
      buildCode();
      if (done) done();
    });
  }

  function loadMaterials(type, chosen) {
    F.request("vask_getmaterial_m", { partsid: type, codename: "" }, function (a) {
      var sel = $("material");
      sel.textContent = "";
      (a ? a.rows : []).forEach(function (r) {
        var o = document.createElement("option");
        o.value = r.codename;
        // A material no longer taken comes with "(×)" after its stock mark.
        var ended = /\(×\)$/.test(r.mark || "");
        o.textContent = r.codename + (r.matename ? "　" + r.matename : "") + (ended ? "(×)" : "");
        sel.appendChild(o);
      });
      if (chosen) sel.value = chosen;
      buildCode();
    });
  }

  function loadHoles(type) {
    F.request("VASK_GetHoleInfo", { sinacd: type }, function (a) {
      $("holes").textContent = "";
      (a ? a.rows : []).forEach(function (r) {
        var div = document.createElement("div");
        div.textContent = r.format + "（" + r.params + "）: " + r.values;
        $("holes").appendChild(div);
      });
    });
  }

  function chooseType(type, values) {
    F.state.partsname = "";
    F.request("VASK_GetTypeInfo", { mirvcd: type }, function (a) {
      $("typename").textContent = a ? a.sinaname : "";
      F.state.partsname = a ? a.sinaname : "";
      F.state.page = a ? a.page : "";
      var list = $("pdfs");
      list.textContent = "";
      (a ? a.rows : []).forEach(function (r) {
        var li = document.createElement("li");
        li.textContent = r.title + ": " + r.path;
        list.appendChild(li);
      });
    });
    loadMaterials(type, values && values.material);
    loadShape(type, values);
    loadHoles(type);
  }

  // The checks a design page runs before a part is kept: rules, thickness, weight.
  function check(done) {
    var code = buildCode();
    F.request("VASK_ValidCheck", { sinacd: code }, function (a) {
      if (!a) { say("チェックの応答がありません"); if (done) done(); return; }
      if (a.status !== "0") { F.state.checkstatus = "2"; say(a.message); if (done) done(); return; }
      F.request("VASK_TValCheck", { sinacd: code }, function (t) {
        // Status "1": this type takes only whole thicknesses; the page looks at its own T.
        var decimalT = !!t && t.status !== "0" && /(^|-)T\d*\.\d/.test(code);
        if (decimalT) say(t.message);
        F.request("VASK_CalcWeight", { sinacd: code }, function (w) {
          $("weight").textContent = w ? w.weight : "-";
          F.state.weight = w ? w.weight : "0";
          if (w && w.status !== "0") say(w.message);
          else if (!decimalT) { F.state.checkstatus = "1"; say("チェックしました", true); }
          if (done) done();
        });
      });
    });
  }

  function drawing() {
    F.request("VASK_MakeDrawing", { sinacd: buildCode() }, function (a) {
      if (!a) { say("図面の応答がありません"); return; }
      // The drawing check decides: within the catalogue's rules or outside them.
      if (a.status === "0") { F.state.checkstatus = "1"; say("規格チェックしました", true); }
      else { F.state.checkstatus = "2"; say(a.message); }
    });
  }

  function pattern() {
    F.request("vask_getpattern_sensor", { mount_type: $("mount_type").value }, function (a) {
      $("patternrow").textContent = a && a.rows.length
        ? Object.keys(a.rows[0]).map(function (k) { return k + "=" + a.rows[0][k]; }).join(" ")
        : "取付パターンがありません";
    });
  }

  // A code from the program: its type and values, when the page made it, or its fields.
  function applyCode(state) {
    var code = state.catalogcd || state.sinacd || "";
    var values = null;
    try { values = state.inputparts ? JSON.parse(state.inputparts) : null; } catch (e) { values = null; }
    var type = values && values.type ? values.type : code.split("-")[0];
    if (TYPES.indexOf(type) < 0) return "型式 " + type + " はこのページでは設計できません";
    if (!values) {
      values = { material: code.split("-")[1] || "" };
      code.split("-").slice(2).forEach(function (f) {
        var m = /^([A-Z]+)(.*)$/.exec(f);
        if (m) values[m[1]] = m[2];
      });
    }
    $("type").value = type;
    chooseType(type, values);
    return "";
  }

  function start() {
    F = window.VaskFlash;
    TYPES.forEach(function (t) {
      var o = document.createElement("option");
      o.value = t; o.textContent = t;
      $("type").appendChild(o);
    });
    $("type").addEventListener("change", function () { chooseType($("type").value); });
    $("material").addEventListener("change", buildCode);
    // チェック: the rules, the thickness and the weight, then the program's standard
    // check, which enables saving and offers the drawing.
    $("check").addEventListener("click", function () {
      check(function () { if (F.state.checkstatus === "1") drawing(); });
    });
    $("drawing").addEventListener("click", drawing);
    $("pattern").addEventListener("click", pattern);
    F.onCodeInput = applyCode;
    F.onReset = function () { $("type").value = TYPES[0]; chooseType(TYPES[0]); };
    F.onForceCheck = function () { check(); return ""; };
    // The program's start values first.
    F.request("VASK_GetInitParam", {}, function (a) {
      page.init = a;
      if (a && (a.catalogcd || a.sinacd)) {
        F.state.stackpanel = a.stackpanel; F.state.position = a.position;
        applyCode({ catalogcd: a.catalogcd, sinacd: a.sinacd, inputparts: a.inputparts });
      } else {
        chooseType(TYPES[0]);
      }
    });
  }

  window.VaskPage = { check: check, buildCode: buildCode, page: page };
  document.addEventListener("DOMContentLoaded", start);
})();
