#include "kordex/web/site_assets.h"

namespace kordex {

// Every text colour keeps a contrast of at least 4.5:1 on each background of its scheme
// (page, table head, striped row, highlighted row).
const char* const kSiteStyleSheet = R"css(:root {
  color-scheme: light dark;
  --bg: #ffffff; --text: #1b1d21; --muted: #4a4f57; --link: #0a58a8;
  --surface: #eef1f5; --zebra: #f6f8fa; --mark: #fff3c4; --border: #c4cad3;
  --blue: #1747a6; --red: #b02419;
  --gold: #7a5700; --brown: #8a4512; --glyph-red: #b3261e;
  --s0: #1f6fd1; --s1: #c2410c; --s2: #15803d; --s3: #9333ea;
  --s4: #b91c1c; --s5: #0e7490; --s6: #a16207; --s7: #4d4d4d;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #15171b; --text: #e6e8eb; --muted: #b4bac3; --link: #8ab4f8;
    --surface: #23272e; --zebra: #1b1e23; --mark: #3d3517; --border: #3a4049;
    --blue: #8ab4ff; --red: #ff8f85;
    --gold: #f2c14e; --brown: #e3a06b; --glyph-red: #ff8a7a;
    --s0: #6aa8ff; --s1: #ff9a5c; --s2: #5fd17a; --s3: #c79bff;
    --s4: #ff7b7b; --s5: #4fd1e0; --s6: #f2c14e; --s7: #c8c8c8;
  }
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body {
  margin: 0; background: var(--bg); color: var(--text);
  font: 16px/1.5 system-ui, -apple-system, "Segoe UI", "DejaVu Sans", sans-serif;
}
a { color: var(--link); }
a:focus-visible, button:focus-visible, .scroll:focus-visible, input:focus-visible {
  outline: 3px solid var(--link); outline-offset: 2px;
}
.skip { position: absolute; left: -999px; top: 0; background: var(--bg); padding: .5em; }
.skip:focus { left: .5em; }
header { background: var(--surface); border-bottom: 1px solid var(--border); }
header nav { max-width: 72rem; margin: 0 auto; padding: .5rem 1rem; display: flex; flex-wrap: wrap;
  align-items: center; gap: .25rem 1.25rem; }
header nav .site { font-weight: 700; text-decoration: none; color: var(--text); }
header nav ul { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: .25rem 1rem; }
header nav a[aria-current="page"] { font-weight: 700; text-decoration: none; }
main { max-width: 72rem; margin: 0 auto; padding: 0 1rem 2rem; }
h1 { font-size: 1.6rem; line-height: 1.25; margin: 1.2rem 0 .6rem; overflow-wrap: anywhere; }
h2 { font-size: 1.25rem; margin: 1.6rem 0 .5rem; overflow-wrap: anywhere; }
p, li, dd { overflow-wrap: anywhere; }
.muted { color: var(--muted); }
footer { max-width: 72rem; margin: 0 auto; padding: 1rem; color: var(--muted); border-top: 1px solid var(--border); }
.scroll { max-width: 100%; overflow-x: auto; margin: .5rem 0 1rem; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: 600; padding: .25rem 0; caption-side: top; max-width: calc(100vw - 2.5rem); }
th, td { padding: .3rem .6rem; border-bottom: 1px solid var(--border); text-align: left; vertical-align: top; }
thead th { background: var(--surface); white-space: nowrap; }
tbody th { font-weight: 600; white-space: nowrap; }
tbody tr:nth-child(even) { background: var(--zebra); }
tbody tr:target { background: var(--mark); }
.num { text-align: right; }
.grid td { text-align: center; min-width: 2.2em; }
.grid td.self { font-style: italic; }
th button { font: inherit; color: inherit; background: none; border: 0; padding: 0; cursor: pointer; text-align: inherit; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
dl.totals { display: grid; grid-template-columns: max-content auto; gap: .2rem 1rem; }
dl.totals dt { font-weight: 600; }
dl.totals dd { margin: 0; }
.pager { display: flex; flex-wrap: wrap; justify-content: space-between; gap: .5rem; margin: 1rem 0; }
.team-blue { color: var(--blue); font-weight: 600; }
.team-red { color: var(--red); font-weight: 600; }
.g-gold { color: var(--gold); }
.g-brown { color: var(--brown); }
.g-red { color: var(--glyph-red); }
.chart { margin: 1rem 0; max-width: 44rem; }
.chart svg { width: 100%; height: auto; display: block; }
.chart .grid line { stroke: var(--border); stroke-width: 1; }
.chart .axis line { stroke: var(--text); stroke-width: 1.5; }
.chart text { fill: var(--text); font-size: 16px; }
.chart .line { fill: none; stroke-width: 2.5; stroke-linejoin: round; }
.legend { list-style: none; padding: 0; margin: .25rem 0; display: flex; flex-wrap: wrap; gap: .25rem 1rem; }
.swatch { display: inline-block; width: 1.2em; height: .3em; vertical-align: middle; margin-right: .4em; }
.s0 { stroke: var(--s0); background: var(--s0); } .s1 { stroke: var(--s1); background: var(--s1); }
.s2 { stroke: var(--s2); background: var(--s2); } .s3 { stroke: var(--s3); background: var(--s3); }
.s4 { stroke: var(--s4); background: var(--s4); } .s5 { stroke: var(--s5); background: var(--s5); }
.s6 { stroke: var(--s6); background: var(--s6); } .s7 { stroke: var(--s7); background: var(--s7); }
.search label { font-weight: 600; margin-right: .5rem; }
.search input { font: inherit; padding: .3rem .5rem; width: 100%; max-width: 24rem; color: var(--text);
  background: var(--bg); border: 1px solid var(--muted); border-radius: 4px; }
.found { columns: 16rem; padding-left: 1.2rem; }
.found li { break-inside: avoid; }
[hidden] { display: none !important; }
@media (max-width: 30rem) {
  main { padding: 0 .75rem 1.5rem; }
  th, td { padding: .25rem .4rem; }
}
)css";

// Sorting and searching with scripts on; every page is complete without them.
const char* const kSiteScript = R"js("use strict";
(function () {
  function cellValue(row, index) {
    var cell = row.cells[index];
    return cell ? cell.textContent.trim() : "";
  }
  function asNumber(text) {
    var t = text.replace(/[.\s]+$/, "");
    return t !== "" && isFinite(t) ? parseFloat(t) : NaN;
  }
  function makeSortable(table) {
    var heads = table.tHead ? table.tHead.rows[0].cells : [];
    Array.prototype.forEach.call(heads, function (th, index) {
      var button = document.createElement("button");
      button.type = "button";
      while (th.firstChild) button.appendChild(th.firstChild);
      th.appendChild(button);
      button.addEventListener("click", function () {
        var descending = th.getAttribute("aria-sort") === "ascending";
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        var numeric = rows.every(function (r) {
          var v = cellValue(r, index);
          return v === "" || !isNaN(asNumber(v));
        });
        rows.sort(function (a, b) {
          var x = cellValue(a, index), y = cellValue(b, index);
          var order = numeric ? (asNumber(x) || 0) - (asNumber(y) || 0)
                              : x.localeCompare(y, undefined, { sensitivity: "base" });
          return descending ? -order : order;
        });
        Array.prototype.forEach.call(heads, function (h) { h.removeAttribute("aria-sort"); });
        th.setAttribute("aria-sort", descending ? "descending" : "ascending");
        rows.forEach(function (r) { body.appendChild(r); });
      });
    });
  }
  function fold(text) {
    return text.toLowerCase().normalize("NFKD").replace(/[\u0300-\u036f]/g, "");
  }
  function makeSearch(form) {
    var input = form.querySelector("input");
    var status = form.querySelector("output");
    var items = Array.prototype.slice.call(document.querySelectorAll(".found li"));
    var keys = items.map(function (li) { return fold(li.textContent); });
    form.hidden = false;
    function filter() {
      var words = fold(input.value).split(/\s+/).filter(Boolean);
      var shown = 0;
      items.forEach(function (li, i) {
        var hit = words.every(function (w) { return keys[i].indexOf(w) >= 0; });
        li.hidden = !hit;
        if (hit) shown += 1;
      });
      status.textContent = shown + " of " + items.length + " shown";
    }
    input.addEventListener("input", filter);
    form.addEventListener("submit", function (e) { e.preventDefault(); filter(); });
    var query = new URLSearchParams(window.location.search).get("q");
    if (query) input.value = query;
    filter();
  }
  document.addEventListener("DOMContentLoaded", function () {
    Array.prototype.forEach.call(document.querySelectorAll("table.sortable"), makeSortable);
    var form = document.querySelector("form.search");
    if (form) makeSearch(form);
  });
})();
)js";

}  // namespace kordex
