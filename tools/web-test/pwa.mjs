// The web build as an installed app (build/web) in headless Chromium: the download's size, the
// install criteria (Chromium's own view of the manifest and its icons, the service worker
// controlling the page), the canvas within a notched phone's safe area, a little play, then the network gone and the server stopped: the
// reloaded page boots from the service worker's copy and keeps the save. A folder holding a file
// of another build is not taken for the offline copy; a new build replaces the old one whole once
// the old one's tab is gone. Exits 1 on a failed check.
//   node tools/web-test/pwa.mjs [SITE_DIR]
import { chromium } from "playwright-core";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import crypto from "node:crypto";

const site = path.resolve(process.argv[2] || "build/web");
const budgetKiB = 750;
const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png",
};

let failures = 0;
const check = (ok, what, detail = "") => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
};

// A static server of a folder as a real one would be: the .br or .gz beside a file when the
// browser takes it, each file with its type. It can be stopped, its open connections with it.
function serve(folder) {
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
    const accepts = String(req.headers["accept-encoding"] || "");
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache", Vary: "Accept-Encoding" };
    let body = file;
    for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (accepts.includes(encoding) && fs.existsSync(file + suffix)) { body = file + suffix; headers["Content-Encoding"] = encoding; break; }
    }
    res.writeHead(200, headers);
    res.end(fs.readFileSync(body));
  });
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  let address = null;
  return {
    url: () => address,
    start: () => new Promise((ok) => server.listen(0, "127.0.0.1", () => { address = `http://127.0.0.1:${server.address().port}/`; ok(); })),
    stop: () => new Promise((ok) => { for (const s of sockets) s.destroy(); server.close(() => ok()); }),
  };
}

// The build's files, as its service worker lists them.
const worker = fs.readFileSync(path.join(site, "sw.js"), "utf8");
const listed = /const FILES = (\{[^\n]*\});/.exec(worker);
const files = listed ? Object.keys(JSON.parse(listed[1])) : [];
check(files.length >= 7 && ["index.html", "tallorder.wasm", "manifest.webmanifest", "icon-512.png"].every((f) => files.includes(f)),
      "the service worker lists the build's files", files.join(" "));

// What a player downloads, gzipped: every file of the build and the worker.
{
  let total = 0;
  const sizes = [];
  for (const f of [...files, "sw.js"]) {
    const bytes = fs.readFileSync(path.join(site, f));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    total += packed;
    sizes.push(`${f} ${(packed / 1024).toFixed(0)}`);
    const kept = [".gz", ".br"].every((s) => fs.existsSync(path.join(site, f + s)));
    if (!kept) check(false, `${f} has its .gz and .br beside it`);
    else if (f === "tallorder.wasm") {
      check(zlib.gunzipSync(fs.readFileSync(path.join(site, f + ".gz"))).equals(bytes) &&
              zlib.brotliDecompressSync(fs.readFileSync(path.join(site, f + ".br"))).equals(bytes),
            "the .gz and the .br of the code unpack to it");
    }
  }
  check(total <= budgetKiB * 1024, `the build is at most ${budgetKiB} KiB gzipped`, `${(total / 1024).toFixed(1)} KiB (${sizes.join(", ")} KiB)`);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tallorder-pwa-"));
process.env.HOME = scratch;
process.env.XDG_CONFIG_HOME = path.join(scratch, "config");
process.env.XDG_CACHE_HOME = path.join(scratch, "cache");
const launch = (profile) => chromium.launchPersistentContext(path.join(scratch, profile), {
  executablePath: process.env.CHROMIUM || "/usr/lib/chromium/chromium",
  headless: true,
  args: ["--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-sandbox"],
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
});
const errors = [];
const watch = (p) => {
  p.on("pageerror", (e) => errors.push(String(e)));
  p.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
};
async function boot(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.tallorderReady === true, null, { timeout: 60000 });
  const ask = (line) => page.evaluate((l) => window.tallorderCommand(l), line);
  for (const end = Date.now() + 20000; Date.now() < end; await page.waitForTimeout(100)) {
    const s = (await ask("state")).result;
    if (s && s.loaded === true) return ask;
  }
  return ask;
}
const controlled = (page) => page.evaluate(async () => {
  const end = Date.now() + 20000;
  while (!navigator.serviceWorker.controller && Date.now() < end) await new Promise((ok) => setTimeout(ok, 100));
  return navigator.serviceWorker.controller ? navigator.serviceWorker.controller.scriptURL : null;
});

const server = serve(site);
await server.start();
const browser = await launch("profile");
try {
  const page = browser.pages()[0] || (await browser.newPage());
  watch(page);
  const types = new Map();
  page.on("response", (r) => types.set(new URL(r.url()).pathname, r.headers()["content-type"]));
  // A notched phone: the canvas keeps to the safe area, the game drawing all of it.
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
  let ask = await boot(page, server.url() + "?test");
  await page.waitForTimeout(300);
  const area = await page.evaluate(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { top: r.top, left: r.left, width: r.width, height: r.height, pixels: [c.width, c.height], ratio: devicePixelRatio, inner: [innerWidth, innerHeight] };
  });
  check(area.top === insets.top && area.left === 0 && area.height === area.inner[1] - insets.top - insets.bottom &&
          area.pixels[1] === Math.round(area.height * area.ratio) && area.pixels[0] === Math.round(area.width * area.ratio),
        "the canvas keeps to a notched phone's safe area and the game draws all of it", JSON.stringify(area));
  check(types.get("/tallorder.wasm") === "application/wasm", "the code is served as application/wasm, so it compiles as it streams",
        String(types.get("/tallorder.wasm")));

  // Chromium's own view: the manifest read without errors, with the app's fields, and nothing
  // between the page and its installation.
  const got = await cdp.send("Page.getAppManifest");
  const manifest = got.data ? JSON.parse(got.data) : {};
  check(got.url.endsWith("/manifest.webmanifest") && got.errors.length === 0, "the page's manifest is found and reads cleanly",
        `${got.url}; ${JSON.stringify(got.errors)}`);
  const sizes = (manifest.icons || []).map((i) => `${i.sizes} ${i.purpose || "any"}`);
  check(manifest.name === "Tall Order" && manifest.display === "standalone" && manifest.orientation === "portrait-primary" &&
          manifest.start_url === "./" && ["192x192 any", "512x512 any", "512x512 maskable"].every((s) => sizes.includes(s)),
        "the manifest names the app, standalone and portrait, with its icons", JSON.stringify(sizes));
  const scope = await controlled(page);
  check(scope !== null && scope.endsWith("/sw.js"), "the service worker controls the page", String(scope));
  const installability = await cdp.send("Page.getInstallabilityErrors");
  check(installability.installabilityErrors.length === 0, "Chromium finds the page installable",
        JSON.stringify(installability.installabilityErrors));
  for (const icon of [192, 512]) {
    const size = await page.evaluate((n) => new Promise((ok) => {
      const img = new Image();
      img.onload = () => ok(`${img.naturalWidth}x${img.naturalHeight}`);
      img.onerror = () => ok("unreadable");
      img.src = `icon-${n}.png`;
    }), icon);
    check(size === `${icon}x${icon}`, `the ${icon} px icon is a ${icon} px picture`, size);
  }
  await cdp.detach();

  // A little play: a new player named, taps that lift, a sale.
  await ask("type Game/Canvas/StartUI/Card/InputName Ada");
  await ask("press Game/Canvas/StartUI/Card/BtnStart");
  const box = await page.evaluate(() => [innerWidth, innerHeight]);
  const lifted = async (times) => {
    for (let i = 0; i < times; ++i) { await page.touchscreen.tap(box[0] / 2, box[1] * 0.45); await page.waitForTimeout(120); }
    for (const end = Date.now() + 5000; Date.now() < end; await page.waitForTimeout(100)) {
      const s = (await ask("state")).result;
      if (!s.isLifting) return s;
    }
    return (await ask("state")).result;
  };
  let state = await lifted(10);
  check(state.name === "Ada" && state.lift > 0, "taps lift", `${state.name}, lift ${state.lift}`);
  const sold = await ask("press Game/Canvas/MainUI/BtnSell");
  await page.waitForTimeout(500);
  state = await lifted(4);
  check(sold.ok && state.gold > 0 && state.lift > 0, "a sale brings gold, and the lifting goes on", `gold ${state.gold}, lift ${state.lift}`);
  const played = state;

  // Offline: no network, no server. The reload (the game saves as the page goes) boots from the
  // service worker's copy and finds the player as left.
  await server.stop();
  await browser.setOffline(true);
  const fromWorker = [];
  page.on("response", (r) => fromWorker.push([new URL(r.url()).pathname, r.fromServiceWorker()]));
  ask = await boot(page, server.url() + "?test");
  state = (await ask("state")).result;
  check(state.loaded === true && state.scene === "Main", "the game boots offline", `scene ${state.scene}`);
  const missed = fromWorker.filter(([p, w]) => !w && files.includes(p.slice(1) || "index.html"));
  check(fromWorker.length > 0 && missed.length === 0, "the offline page came from the service worker's copy",
        missed.map(([p]) => p).join(" ") || `${fromWorker.length} answers`);
  check(state.isFirstTime === false && state.name === "Ada" && state.gold === played.gold && state.lift >= played.lift,
        "the save is kept offline", `gold ${state.gold} (was ${played.gold}), lift ${state.lift} (was ${played.lift})`);
  await browser.setOffline(false);
} catch (e) {
  check(false, "the run", String(e));
} finally {
  await browser.close();
  await server.stop().catch(() => {});
}

// A folder whose data is of another build than its service worker's list (a site updated while a
// player loaded it): the worker installs nothing rather than a mix of two builds.
const mixed = path.join(scratch, "mixed");
fs.mkdirSync(mixed);
for (const f of fs.readdirSync(site)) {
  if (/\.(gz|br)$/.test(f)) continue;
  fs.copyFileSync(path.join(site, f), path.join(mixed, f));
}
fs.appendFileSync(path.join(mixed, "tallorder.data"), Buffer.from([0]));
const second = serve(mixed);
await second.start();
const other = await launch("profile-mixed");
try {
  const page = other.pages()[0] || (await other.newPage());
  await boot(page, second.url() + "?test");
  // The page's own registration, followed to its end: activated, or thrown away.
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.register("sw.js");
    const worker = registration.installing || registration.waiting || registration.active;
    if (!worker) return "no worker";
    if (worker.state === "activated" || worker.state === "redundant") return worker.state;
    return new Promise((ok) => {
      worker.addEventListener("statechange", () => { if (worker.state === "activated" || worker.state === "redundant") ok(worker.state); });
      setTimeout(() => ok(`still ${worker.state}`), 20000);
    });
  });
  const cached = await page.evaluate(async () => (await caches.keys()).join(" "));
  check(outcome === "redundant" && cached === "", "a build mixed with a file of another is not kept for offline", `${outcome}; caches [${cached}]`);
} catch (e) {
  check(false, "the mixed build's run", String(e));
} finally {
  await other.close();
  await second.stop().catch(() => {});
}

// A new build put in place of the old one: a tab open then still plays the old build whole, the
// new one installs beside it and takes over once that tab is gone, and the old cache goes.
const update = path.join(scratch, "update");
fs.mkdirSync(update);
for (const f of fs.readdirSync(site)) {
  if (!/\.(gz|br)$/.test(f)) fs.copyFileSync(path.join(site, f), path.join(update, f));
}
const third = serve(update);
await third.start();
let player = await launch("profile-update");
try {
  const builds = async (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("tallorder-")).sort().join(" "));
  const which = (page) => page.evaluate(() => (new XMLSerializer().serializeToString(document).includes("<!-- build B -->") ? "B" : "A"));
  let page = player.pages()[0] || (await player.newPage());
  await boot(page, third.url() + "?test");
  await controlled(page);
  const before = await builds(page);
  // Build B: another page, and a worker listing it under a new version.
  fs.appendFileSync(path.join(update, "index.html"), "<!-- build B -->\n");
  const sums = Object.fromEntries(files.map((f) => [f, crypto.createHash("sha256").update(fs.readFileSync(path.join(update, f))).digest("hex")]));
  const version = crypto.createHash("sha256").update(JSON.stringify(sums)).digest("hex").slice(0, 16);
  fs.writeFileSync(path.join(update, "sw.js"), worker.replace(/const VERSION = "[^"]*";/, `const VERSION = "${version}";`)
    .replace(/const FILES = \{[^\n]*\};/, `const FILES = ${JSON.stringify(sums)};`));
  // The player comes back later (the browser started again, the old worker long stopped). The
  // pages are looked at only as documents from here: the game need not load.
  await player.close();
  player = await launch("profile-update");
  page = player.pages()[0] || (await player.newPage());
  await page.goto(third.url());
  const waiting = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    for (const end = Date.now() + 20000; Date.now() < end && !registration.waiting; ) await new Promise((ok) => setTimeout(ok, 100));
    return registration.waiting !== null;
  });
  const during = [await which(page), await builds(page)];
  await page.close();
  let after = [];
  for (let tries = 0; tries < 5; ++tries) {
    await new Promise((ok) => setTimeout(ok, 500));
    page = await player.newPage();
    await page.goto(third.url());
    after = [await which(page), await builds(page)];
    if (after[0] === "B") break;
    await page.close();
  }
  check(before === `tallorder-${/const VERSION = "([^"]*)"/.exec(worker)[1]}` && waiting && during[0] === "A" &&
          after[0] === "B" && after[1] === `tallorder-${version}`,
        "a new build waits for the old one's tab, then replaces it and its cache",
        `caches [${before}], new build waiting ${waiting}, open tab ${during[0]} [${during[1]}], next tab ${after[0]} [${after[1]}]`);
} catch (e) {
  check(false, "the update's run", String(e));
} finally {
  await player.close();
  await third.stop().catch(() => {});
}

check(errors.length === 0, "no errors on the page", errors.slice(0, 3).join(" | "));
fs.rmSync(scratch, { recursive: true, force: true });
console.log(failures ? `${failures} check(s) failed` : "all checks passed");
process.exit(failures ? 1 : 0);
