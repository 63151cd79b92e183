// Checks an exported web site as browsers and their users meet it:
//  - every page and the stylesheet pass the Nu HTML checker without errors,
//  - every link and asset resolves to a file (and fragment) inside the site folder,
//  - axe-core finds no WCAG A or AA violation on the home page, a level, a player and the
//    ranking, in light and in dark mode,
//  - no page scrolls sideways at 1280 x 900 or 400 x 900,
//  - sorting and searching work with scripts on.
// With --screenshots DIR it also saves the README pictures.
//
//   node check-site.js SITE_DIR [--screenshots DIR]
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const args = process.argv.slice(2);
const site = path.resolve(args[0] || "");
const shotsAt = args.indexOf("--screenshots");
const shots = shotsAt >= 0 ? path.resolve(args[shotsAt + 1]) : null;
if (!args[0] || !fs.statSync(site, { throwIfNoEntry: false })?.isDirectory()) {
  console.error("usage: node check-site.js SITE_DIR [--screenshots DIR]");
  process.exit(2);
}

const problems = [];
const pages = fs.readdirSync(site).filter((f) => f.endsWith(".html")).sort();
const fileUrl = (name) => "file://" + path.join(site, name);

function validate() {
  const jar = require.resolve("vnu-jar/build/dist/vnu.jar");
  try {
    execFileSync("java", ["-Xss8m", "-jar", jar, "--errors-only", "--format", "json", "--also-check-css",
                          ...pages.map((p) => path.join(site, p)), path.join(site, "style.css")],
                 { stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    const report = JSON.parse(e.stderr.toString() || "{\"messages\":[]}");
    for (const m of report.messages)
      problems.push(`HTML checker: ${path.basename(m.url || "")}:${m.lastLine}: ${m.message}`);
    if (report.messages.length === 0) problems.push("HTML checker failed: " + e.message);
  }
}

function checkLinks() {
  const ids = new Map();
  const idsOf = (name) => {
    if (!ids.has(name)) {
      const text = fs.readFileSync(path.join(site, name), "utf8");
      ids.set(name, new Set([...text.matchAll(/\sid="([^"]+)"/g)].map((m) => m[1])));
    }
    return ids.get(name);
  };
  for (const page of pages) {
    const text = fs.readFileSync(path.join(site, page), "utf8");
    for (const [, attr, target] of text.matchAll(/\s(href|src)="([^"]*)"/g)) {
      if (/^[a-z]+:/i.test(target)) {
        if (!/rel="canonical" href=/.test(text) || !text.includes(`rel="canonical" href="${target}"`))
          problems.push(`${page}: ${attr} leaves the site: ${target}`);
        continue;
      }
      const [file, fragment] = target.split("#");
      const resolved = path.resolve(site, file || page);
      if (path.dirname(resolved) !== site || !fs.existsSync(resolved)) {
        problems.push(`${page}: ${attr}="${target}" does not resolve inside the site`);
      } else if (fragment && resolved.endsWith(".html") && !idsOf(path.basename(resolved)).has(fragment)) {
        problems.push(`${page}: ${attr}="${target}" names no element`);
      }
    }
  }
}

function browserPath() {
  for (const p of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && fs.existsSync(p)) return p;
  throw new Error("no chromium found (set CHROMIUM)");
}

async function inBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kordex-chromium-"));
  const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  // The sandbox cannot start as root (as in CI); an ordinary user keeps it.
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: browserPath(), headless: true, args: flags,
                                           userDataDir: profile });
  try {
    const page = await browser.newPage();
    // Nothing may come from outside the site.
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      if (!r.url().startsWith("file://") && !r.url().startsWith("data:")) {
        problems.push(`${page.url()}: loads ${r.url()}`);
        r.abort();
      } else {
        r.continue();
      }
    });
    page.on("pageerror", (e) => problems.push(`${page.url()}: script error ${e.message}`));

    const level = pages.find((p) => /^level-.*ctf/.test(p)) || pages.find((p) => p.startsWith("level-"));
    // The player whose name carries coloured glyphs, so their colours are checked too.
    const players = pages.filter((p) => p.startsWith("player-"));
    const player = players.find((p) => fs.readFileSync(path.join(site, p), "utf8").includes("<h1><span class=\"g-")) ||
                   players[0];
    // The README shows the player who played most, with a full rating chart.
    const busiest = players.reduce((a, b) => (fs.statSync(path.join(site, b)).size > fs.statSync(path.join(site, a)).size ? b : a));
    const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      await page.setViewport({ width: 1280, height: 900 });
      for (const name of ["index.html", level, player, "ranking.html"]) {
        await page.goto(fileUrl(name), { waitUntil: "load" });
        await page.evaluate(axeSource);
        const result = await page.evaluate(() =>
          window.axe.run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"] } }));
        for (const v of result.violations)
          problems.push(`axe (${scheme}) ${name}: ${v.id}: ${v.help} — ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")}`);
      }
    }

    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
    for (const width of [1280, 400]) {
      await page.setViewport({ width, height: 900 });
      for (const name of pages) {
        await page.goto(fileUrl(name), { waitUntil: "load" });
        const wide = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
        if (wide > 0) problems.push(`${name} scrolls sideways by ${wide} px at ${width} px`);
      }
      if (shots) {
        fs.mkdirSync(shots, { recursive: true });
        for (const [name, label] of [["index.html", "home"], [level, "level"], [busiest, "player"]]) {
          await page.goto(fileUrl(name), { waitUntil: "load" });
          await page.screenshot({ path: path.join(shots, `kordex-web-${label}-${width}.png`) });
        }
      }
    }
    if (shots) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
      for (const [name, label, width] of [[level, "level", 1280], [busiest, "player", 400]]) {
        await page.setViewport({ width, height: 900 });
        await page.goto(fileUrl(name), { waitUntil: "load" });
        await page.screenshot({ path: path.join(shots, `kordex-web-${label}-${width}-dark.png`) });
      }
    }

    // Sorting: the ranking sorted by player name, then the search page filtered.
    await page.goto(fileUrl("ranking.html"), { waitUntil: "load" });
    const sorted = await page.evaluate(() => {
      const button = document.querySelectorAll("table.sortable thead th button")[1];
      button.click();
      const names = [...document.querySelectorAll("table.sortable tbody tr th")].map((c) => c.textContent);
      const expected = [...names].sort((a, b) => a.localeCompare(b, undefined, { sensitivity: "base" }));
      return JSON.stringify(names) === JSON.stringify(expected) && button.parentElement.getAttribute("aria-sort") === "ascending";
    });
    if (!sorted) problems.push("ranking.html: sorting by player does not sort");
    await page.goto(fileUrl("search.html") + "?q=" + encodeURIComponent("zzz-nothing"), { waitUntil: "load" });
    const shown = await page.evaluate(() => [...document.querySelectorAll(".found li")].filter((li) => !li.hidden).length);
    const status = await page.$eval("form.search output", (o) => o.textContent);
    if (shown !== 0 || !/^0 of \d+ shown$/.test(status)) problems.push(`search.html: a search for nothing shows ${shown} (${status})`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

(async () => {
  validate();
  checkLinks();
  await inBrowser();
  if (problems.length) {
    console.error(problems.join("\n"));
    console.error(`${problems.length} problems in the site of ${pages.length} pages`);
    process.exit(1);
  }
  console.log(`web site checks passed: ${pages.length} pages`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
