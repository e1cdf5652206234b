// The frame pacer in the browser (the web build, build/web, in headless Chromium): a returning
// player's main screen left alone runs at most 30 frames a second (the game's own counts of frames
// drawn and left as they were, through the test hook's `state`, over a few seconds of the wall
// clock), a tap brings the full rate back, and a picture that stands still (an advertisement stops
// the game's clock) is not drawn again while its frames go on at 30 a second, one in two of the
// page's animation frames. Chromium's software renderer may draw the main screen slower than 30
// a second on a busy machine: the still picture, which draws nothing, shows the pacer's own pace.
// Prints what it measured and exits 1 on a failed check.
//   node tools/web-test/pacing.mjs [SITE_DIR]
import { chromium } from "playwright-core";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const site = path.resolve(process.argv[2] || "build/web");
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  const file = path.join(site, name === "/" ? "index.html" : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
  res.end(fs.readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/?test`;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tallorder-pacing-"));
process.env.HOME = scratch;
process.env.XDG_CONFIG_HOME = path.join(scratch, "config");
process.env.XDG_CACHE_HOME = path.join(scratch, "cache");
const browser = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
  executablePath: process.env.CHROMIUM || "/usr/lib/chromium/chromium",
  headless: true,
  args: ["--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required", "--no-sandbox"],
  viewport: { width: 180, height: 320 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
});
let failures = 0;
const check = (ok, what, detail = "") => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
};

try {
  const page = browser.pages()[0] || (await browser.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  const command = async (line) => {
    const reply = await page.evaluate((l) => window.tallorderCommand(l), line);
    if (!reply || reply.ok === false) check(false, line, JSON.stringify(reply));
    return reply ? reply.result : null;
  };
  const waitLoaded = async () => {
    const end = Date.now() + 30000;
    while (Date.now() < end) {
      const s = await command("state");
      if (s && s.loaded && s.scene === "Main") return true;
      await page.waitForTimeout(100);
    }
    return false;
  };
  await page.goto(url);
  await page.waitForFunction(() => window.tallorderReady === true, null, { timeout: 60000 });
  check(await waitLoaded(), "the game loads");
  // A returning player: past the guiding hand, whose animation never stands still.
  await command("call StartGame Ada Girl");
  await command("set tutorialShowing 6");
  await command("pause");
  await command("restart");
  check(await waitLoaded(), "the game loads again");

  // What the game counted over a few seconds of the wall clock.
  const measure = async (seconds) => {
    const a = (await command("state")).pacing;
    const t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const b = (await command("state")).pacing;
    const s = (Date.now() - t0) / 1000;
    return { rate: b.rate, reason: b.reason, perSecond: (b.drawn + b.unchanged - a.drawn - a.unchanged) / s,
             drawnPerSecond: (b.drawn - a.drawn) / s, drawCalls: b.drawCalls, triangles: b.triangles };
  };
  const show = (m) => `${m.perSecond.toFixed(1)} frames/s, ${m.drawnPerSecond.toFixed(1)} drawn/s, rate ${m.rate} (${m.reason}), ` +
                      `${m.drawCalls} draw calls, ${m.triangles} triangles`;

  await page.waitForTimeout(4000); // left alone past the pacer's idle time
  const idle = await measure(3);
  console.log(`left alone: ${show(idle)}`);
  check(idle.rate === 30 && idle.reason === "idle", "left alone, the pacer holds 30 frames a second", idle.reason);
  check(idle.perSecond > 0 && idle.perSecond <= 34, "left alone, the page runs at most 30 frames a second", idle.perSecond.toFixed(1));
  check(idle.drawCalls > 0 && idle.drawCalls <= 150, "the main screen takes at most 150 draw calls", String(idle.drawCalls));

  const box = await page.evaluate(() => [innerWidth, innerHeight]);
  await page.touchscreen.tap(box[0] / 2, box[1] * 0.45);
  const touched = await measure(1);
  console.log(`after a tap: ${show(touched)}`);
  check(touched.rate === 60 && touched.reason === "input", "a tap brings the full rate back", touched.reason);

  await command("call OnShowAds true");
  await page.waitForTimeout(4000);
  // The page's own animation frames meanwhile.
  const animationFrames = page.evaluate(() => new Promise((ok) => {
    let n = 0;
    const t0 = performance.now();
    const step = () => { ++n; if (performance.now() - t0 < 3000) requestAnimationFrame(step); else ok(n / ((performance.now() - t0) / 1000)); };
    requestAnimationFrame(step);
  }));
  const still = await measure(3);
  const raf = await animationFrames;
  console.log(`a still picture: ${show(still)}; the page's animation frames ${raf.toFixed(1)}/s`);
  check(still.rate === 30, "a still picture left alone is paced at 30 frames a second", String(still.rate));
  check(still.perSecond >= 24 && still.perSecond <= 34, "a still picture's frames run about 30 a second", still.perSecond.toFixed(1));
  check(raf < 45 || still.perSecond <= raf * 0.6, "one in two of the page's animation frames runs the game", `${still.perSecond.toFixed(1)} of ${raf.toFixed(1)}`);
  check(still.drawnPerSecond <= 1, "a still picture is not drawn again", still.drawnPerSecond.toFixed(1));
  await command("call OnShowAds false");
  check(errors.length === 0, "no page errors", errors.join("; "));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
