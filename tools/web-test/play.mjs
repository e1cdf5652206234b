// Plays the web build (build/web) in headless Chromium as a phone would: touch emulation at a
// phone's size and pixel ratio, a new game started with taps, a few lifts, a picture that is not
// blank, then a reload that must find the progress kept, a reload right after a purchase and a
// tab closed the moment a lift counts. Then the start's budgets at a phone's viewport (390x844 at
// 3x), unthrottled and with the CPU slowed 4x, for a new and a returning player: one loader from
// the first paint to the first frame of play, how soon each shows, our code's slowest frame of
// play. Prints every figure it measured and exits 1 on a failed check.
//   node tools/web-test/play.mjs [SITE_DIR] [SCREENSHOT.png]
// TALLORDER_BUDGET_RUNS: starts measured per case (default 3; the median is checked).
// TALLORDER_START_STRICT=1: the phone's targets for the first frame of play and for each frame
// of play fail the run; otherwise a figure over them is told (TARGET) and the run fails only past
// the frame budget of the rest of the test (TALLORDER_FRAME_BUDGET_MS).
import { chromium } from "playwright-core";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { spawnSync } from "node:child_process";

const site = path.resolve(process.argv[2] || "build/web");
const shot = process.argv[3] || path.join(os.tmpdir(), "tallorder-web.png");
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

// A static server of the site, gzipped like a real one would (and counting what it sent). As a
// real one, it lets the browser keep a file and ask again whether it changed (an unchanged file
// is answered 304, and the browser uses its copy and the code it compiled from it).
let sent = 0;
const packed = new Map(); // file -> { mtime, body, tag }
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  if (name === "/blank") { res.writeHead(200, { "Content-Type": "text/html" }); res.end('<!doctype html><title>-</title><link rel="icon" href="data:,">'); return; }
  const file = path.join(site, name === "/" ? "index.html" : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
  const mtime = fs.statSync(file).mtimeMs;
  let entry = packed.get(file);
  if (!entry || entry.mtime !== mtime) {
    const body = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
    entry = { mtime, body, tag: `"${body.length.toString(16)}-${Math.floor(mtime).toString(16)}"` };
    packed.set(file, entry);
  }
  const head = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache", ETag: entry.tag };
  if (req.headers["if-none-match"] === entry.tag) { res.writeHead(304, head); res.end(); return; }
  sent += entry.body.length;
  res.writeHead(200, { ...head, "Content-Encoding": "gzip", "Content-Length": entry.body.length });
  res.end(entry.body);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/?test`;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tallorder-chromium-"));
process.env.HOME = scratch;
process.env.XDG_CONFIG_HOME = path.join(scratch, "config");
process.env.XDG_CACHE_HOME = path.join(scratch, "cache");
// A phone's viewport in CSS pixels (TALLORDER_VIEWPORT=390x844 for another phone).
const [vw, vh] = (process.env.TALLORDER_VIEWPORT || "360x640").split("x").map(Number);
const browser = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
  executablePath: process.env.CHROMIUM || "/usr/lib/chromium/chromium",
  headless: true,
  args: ["--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required", "--no-sandbox"],
  viewport: { width: vw, height: vh }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
});
let failures = 0;
const check = (ok, what, detail = "") => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
};

let page = browser.pages()[0] || (await browser.newPage());
const errors = [];
const watch = (p) => {
  p.on("pageerror", (e) => errors.push(String(e)));
  p.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
};
watch(page);

const command = (line) => page.evaluate((l) => window.tallorderCommand(l), line);
async function open(address = url) {
  const t0 = Date.now();
  await page.goto(address);
  // The cover goes with the first frame of play.
  await page.waitForFunction(() => window.tallorderPlaying === true, null, { timeout: 60000 });
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  return Date.now() - t0;
}
async function waitFor(field, value, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const state = (await command("state")).result ?? (await command("state"));
    if (state[field] === value) return state;
    if (Date.now() > end) return state;
    await page.waitForTimeout(100);
  }
}
// The middle of a control of the driver's `ui` list, in the page's CSS pixels.
async function where(pathName) {
  const ui = await command("ui");
  const controls = ui.result ?? ui;
  const c = Array.isArray(controls) ? controls.find((x) => x.path === pathName) : null;
  if (!c) return null;
  const size = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height, document.getElementById("canvas").clientHeight]);
  const ratio = size[1] / size[2];
  return { x: (c.rect.x + c.rect.width / 2) / ratio, y: (size[1] - (c.rect.y + c.rect.height / 2)) / ratio };
}
// Every frame of our code in the player's game, from the loading screen's first (onboarding,
// taps, lifting): the slowest must stay within the budget (TALLORDER_FRAME_BUDGET_MS). The aim is
// 2 ms, which every frame keeps on an idle machine once the rehearsal has run; the default leaves
// room for a busy machine drawing through SwiftShader (on two shared cores frames of 3 ms come
// and go), while code compiled inside a play frame again or the models, the glyphs or a music
// track made there (10 to 60 ms) fail it.
const frameBudgetMs = Number(process.env.TALLORDER_FRAME_BUDGET_MS || 20);
async function playFrames(what) {
  const p = await page.evaluate(() => window.tallorderPlayFrames());
  const parts = p.slowest.slice(0, 3).map((f) => `#${f.frame} ${f.ms.toFixed(2)} (update ${f.update.toFixed(2)}, sound ${f.sound.toFixed(2)}, draw ${f.draw.toFixed(2)})`);
  console.log(`frames of play (${what}): ${p.count}, slowest ${p.slowestMs.toFixed(2)} ms, ${p.over2ms} over 2 ms; slowest: ${parts.join(", ")}; the loading screen's slowest ${p.loadingSlowestMs.toFixed(2)} ms`);
  check(p.count > 0 && p.slowestMs <= frameBudgetMs, `no frame of play over ${frameBudgetMs} ms (${what})`, `${p.slowestMs.toFixed(2)} ms`);
}
async function tap(pathName) {
  const p = await where(pathName);
  check(p !== null, `tap ${pathName}`);
  if (p) await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(150);
}

// The start and the first frames of play at a phone's viewport, in fresh profiles: a new player
// (nothing cached, no save), then the same profile reloaded (a returning player: the code the
// browser compiled is kept, the save is read). Unthrottled and with the CPU slowed 4x (a mid-range
// phone), each measured `runs` times; the medians are checked. Times are from the page being
// asked for: the loader's first paint, the first frame of play drawn by our code (the cover goes
// in that animation frame) and shown (the next animation frame: the software renderer's share in
// between is the GPU's work on a phone, not ours).
const budgetRuns = Math.max(1, Number(process.env.TALLORDER_BUDGET_RUNS || 3));
const budgets = {
  1: { loader: 500, playableNew: 2500, playableBack: 2500, frame: 2 },
  4: { loader: 1000, playableNew: 4000, playableBack: 3000, frame: 8 },
};
const median = (xs) => { const a = [...xs].sort((x, y) => x - y); return a.length % 2 ? a[(a.length - 1) / 2] : (a[a.length / 2 - 1] + a[a.length / 2]) / 2; };
// Watches the page from its first script on: every animation frame until the first of play, whether
// the cover shows and how full its bar is.
const watchStart = () => {
  const seen = window.tallorderStartSeen = [];
  const look = () => {
    const cover = document.getElementById("cover"), fill = document.getElementById("fill");
    if (cover && fill) seen.push({ t: performance.now(), cover: getComputedStyle(cover).display !== "none", fill: parseFloat(fill.style.width) || 0 });
    if (!window.tallorderTimes || window.tallorderTimes.shown === undefined) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};
// The page's main thread in play, from Chromium's trace: its animation frames (our code)
// with their wall and CPU time, and every wait of that thread for the GPU process. Headless
// Chromium composites in software, so each frame of the canvas is read back (a ReadPixels that
// waits until the software renderer has drawn it): that wait, between our frames, is the software
// renderer's share; a wait inside one of our frames would be a GL call of ours waiting for the GPU.
async function startTrace(cdp) {
  const events = [];
  const page = (await cdp.send("Page.getFrameTree")).frameTree.frame.id; // the trace holds every tab's frames
  const collect = (e) => events.push(...e.value);
  cdp.on("Tracing.dataCollected", collect);
  await cdp.send("Tracing.start", { traceConfig: { includedCategories: ["devtools.timeline", "gpu"] }, transferMode: "ReportEvents" });
  return async () => {
    const done = new Promise((ok) => cdp.once("Tracing.tracingComplete", ok));
    await cdp.send("Tracing.end");
    await done;
    cdp.off("Tracing.dataCollected", collect);
    const frames = events.filter((e) => e.name === "FireAnimationFrame" && e.ph === "X" && e.args.data && e.args.data.frame === page);
    const main = frames.length ? frames[0].tid : -1;
    // A query's answer (WaitForGetOffset) or room for an upload (WaitForToken).
    const waits = events.filter((e) => e.ph === "X" && e.tid === main && /^CommandBufferProxyImpl::WaitFor(GetOffset|Token)$/.test(e.name));
    const within = (w, f) => w.ts >= f.ts && w.ts < f.ts + f.dur;
    const ours = waits.filter((w) => frames.some((f) => within(w, f)));
    const theirs = waits.filter((w) => !ours.includes(w));
    const slowest = frames.reduce((a, f) => (!a || f.dur > a.dur ? f : a), null);
    const busiest = frames.reduce((a, f) => Math.max(a, f.tdur || 0), 0);
    const ms = (us) => us / 1000;
    const sum = (xs) => xs.reduce((a, w) => a + ms(w.dur), 0);
    return { renderer: { count: theirs.length, ms: sum(theirs), longest: Math.max(0, ...theirs.map((w) => ms(w.dur))) },
             ours: { count: ours.length, ms: sum(ours) },
             slowest: slowest ? { wall: ms(slowest.dur), cpu: ms(slowest.tdur || 0), busiest: ms(busiest) } : null };
  };
}
async function startOnce(rate, dir, run) {
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: process.env.CHROMIUM || "/usr/lib/chromium/chromium", headless: true,
    args: ["--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required", "--no-sandbox"],
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const found = [];
  try {
    await context.addInitScript(watchStart);
    let p = context.pages()[0] || (await context.newPage());
    for (const player of ["new", "returning"]) {
      // The returning player comes back in a new tab, the first one closed (and saved).
      if (player === "returning") {
        await p.close({ runBeforeUnload: true });
        p = await context.newPage();
      }
      watch(p);
      await p.goto(url.replace("/?test", "/blank"));
      const cdp = await context.newCDPSession(p);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate });
      const ask = (line) => p.evaluate((l) => window.tallorderCommand(l), line);
      await p.goto(url);
      await p.waitForFunction(() => window.tallorderTimes && window.tallorderTimes.shown !== undefined, null, { timeout: 90000, polling: 100 });
      const got = await p.evaluate(() => {
        const paint = performance.getEntriesByName("first-contentful-paint")[0];
        return { loader: paint ? paint.startTime : NaN, ...window.tallorderTimes, seen: window.tallorderStartSeen,
                 rehearsal: window.tallorderRehearsalMs };
      });
      // Play a little: the onboarding for a new player, then taps that lift.
      const trace = run === 0 ? await startTrace(cdp) : async () => null; // one traced run a case: tracing costs a little
      if (player === "new") {
        await ask('type Game/Canvas/StartUI/Card/InputName "Bo"');
        await ask("press Game/Canvas/StartUI/Card/BtnBoy");
        await ask("press Game/Canvas/StartUI/Card/BtnStart");
      }
      const box = await p.evaluate(() => [innerWidth, innerHeight]);
      for (let i = 0; i < 6; ++i) {
        await p.touchscreen.tap(box[0] / 2, box[1] * 0.45);
        await p.waitForTimeout(150);
      }
      await p.waitForTimeout(500);
      got.gpu = await trace();
      got.frames = await p.evaluate(() => window.tallorderPlayFrames());
      got.state = (await ask("state")).result;
      found.push({ player, ...got });
      await cdp.detach();
    }
  } finally {
    await context.close();
  }
  return found;
}
// A phone's target: a failed check with TALLORDER_START_STRICT, else told; `floor` still fails.
const strict = !!process.env.TALLORDER_START_STRICT;
const target = (ok, what, detail, floor = true) => {
  if (strict || ok || !floor) check(ok, what, detail);
  else console.log(`TARGET ${what}: ${detail} (not met yet)`);
};
async function startBudgets() {
  for (const rate of [1, 4]) {
    const runs = { new: [], returning: [] };
    for (let run = 0; run < budgetRuns; ++run) {
      const dir = path.join(scratch, `budget-${rate}-${run}`);
      for (const r of await startOnce(rate, dir, run)) runs[r.player].push(r);
      fs.rmSync(dir, { recursive: true, force: true });
    }
    const b = budgets[rate], cpu = rate === 1 ? "unthrottled" : `CPU ${rate}x slower`;
    for (const player of ["new", "returning"]) {
      const rs = runs[player];
      for (const r of rs) {
        const slow = r.frames.slowest.slice(0, 2).map((f) => `#${f.frame} ${f.ms.toFixed(2)} (update ${f.update.toFixed(2)}, draw ${f.draw.toFixed(2)})`).join(", ");
        console.log(`  ${cpu}, ${player} player: loader painted ${r.loader.toFixed(0)} ms, compiled ${r.compiled.toFixed(0)} ms, ` +
                    `code and data in ${r.data.toFixed(0)} ms, saves read ${r.mounted.toFixed(0)} ms, game opened ${r.opened.toFixed(0)} ms, ` +
                    `its first frame ${r.started.toFixed(0)} ms, canvas and renderer ready ${Number(r.graphics).toFixed(0)} ms (rehearsal ${Number(r.rehearsal).toFixed(0)} ms), main scene in ${Number(r.main).toFixed(0)} ms, first frame of play drawn ${r.playable.toFixed(0)} ms, ` +
                    `shown ${r.shown.toFixed(0)} ms (the software renderer ${(r.shown - r.playable).toFixed(0)} ms); ` +
                    `${r.frames.count} frames of play, slowest ${r.frames.slowestMs.toFixed(2)} ms, ${r.frames.over2ms} over 2 ms: ${slow}`);
        const g = r.gpu, sl = g && g.slowest;
        if (g) console.log(`    waits for the GPU in play: the software renderer ${g.renderer.count} (${g.renderer.ms.toFixed(0)} ms, ` +
                    `longest ${g.renderer.longest.toFixed(1)} ms) between our frames, ${g.ours.count} (${g.ours.ms.toFixed(2)} ms) inside them; ` +
                    (sl ? `the slowest animation frame ${sl.wall.toFixed(2)} ms, ${sl.cpu.toFixed(2)} ms of it on the CPU (off it the rest: waiting for a core or the GPU), the most CPU in one ${sl.busiest.toFixed(2)} ms` : "no animation frame traced"));
      }
      const traced = rs.filter((r) => r.gpu);
      target(traced.every((r) => r.gpu.ours.count === 0), `no GL call of ours waits for the GPU in play (${cpu}, ${player} player)`,
             traced.map((r) => `${r.gpu.ours.count} waits, ${r.gpu.ours.ms.toFixed(2)} ms`).join(", "));
      // One loader: the cover from the first look to the first frame of play, its bar only going
      // forward, through many steps, not full before the game itself has started.
      const oneLoader = rs.every((r) => {
        const s = r.seen.filter((x) => x.t < r.playable);
        const steps = new Set(s.map((x) => x.fill)).size;
        const forward = s.every((x, i) => i === 0 || x.fill >= s[i - 1].fill);
        const atBoot = s.filter((x) => x.t <= r.started).pop();
        return s.length > 0 && s.every((x) => x.cover) && forward && steps >= 6 && (!atBoot || atBoot.fill < 60) &&
               r.seen.filter((x) => x.t > r.shown).every((x) => !x.cover);
      });
      check(oneLoader, `one loader from the first paint to the first frame of play (${cpu}, ${player} player)`,
            rs.map((r) => `${new Set(r.seen.map((x) => x.fill)).size} steps of the bar`).join(", "));
      check(rs.every((r) => r.state.loaded === true && r.state.isFirstTime === (player === "new") && r.state.lift > 0),
            `the game plays after the start (${cpu}, ${player} player)`, rs.map((r) => `lift ${r.state.lift}`).join(", "));
      const loader = median(rs.map((r) => r.loader)), playable = median(rs.map((r) => r.playable));
      const shown = median(rs.map((r) => r.shown)), frame = median(rs.map((r) => r.frames.slowestMs));
      const limit = player === "new" ? b.playableNew : b.playableBack;
      check(loader <= b.loader, `the loader is painted within ${b.loader} ms (${cpu}, ${player} player)`, `median ${loader.toFixed(0)} ms`);
      target(playable <= limit, `the first frame of play within ${limit} ms (${cpu}, ${player} player)`,
             `median ${playable.toFixed(0)} ms drawn, ${shown.toFixed(0)} ms shown by the software renderer`);
      target(frame <= b.frame, `no frame of play over ${b.frame} ms (${cpu}, ${player} player)`, `median of the slowest ${frame.toFixed(2)} ms`,
             frame <= frameBudgetMs * rate);
    }
  }
}

try {
  // TALLORDER_START_ONLY=1: only the start's budgets (below).
  if (!process.env.TALLORDER_START_ONLY) await playChecks();
  console.log(`the start at 390x844 CSS px (3x), ${budgetRuns} run(s) a case:`);
  await startBudgets();
  check(errors.length === 0, "no errors on the page", errors.slice(0, 3).join(" | "));
} catch (e) {
  check(false, "the run", String(e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : `all checks passed; screenshot ${shot}`);
process.exit(failures ? 1 : 0);

async function playChecks() {
  // The first session is written down (?record), to be played back headless further on.
  const firstFrameMs = await open(url + "&record");
  const rehearsalMs = await page.evaluate(() => window.tallorderRehearsalMs);
  console.log(`time to the first frame of play: ${firstFrameMs} ms (the rehearsal ${Number(rehearsalMs).toFixed(0)} ms of it); sent (gzip): ${(sent / 1024).toFixed(0)} KiB`);
  let state = await waitFor("loaded", true);
  check(state.loaded === true && state.scene === "Main", "the game loads", `scene ${state.scene}`);
  check(state.isFirstTime === true, "a new player on a fresh profile");
  // A bad command is answered, not fatal (the driver reports it by an exception, caught inside).
  const bad = await command("frames many");
  check(bad.ok === false && /whole number/.test(bad.error || ""), "a bad command gets its error", JSON.stringify(bad));

  await tap("Game/Canvas/StartUI/Card/InputName");
  await page.keyboard.type("Ada");
  await page.keyboard.press("Enter");
  await page.waitForTimeout(150);
  await tap("Game/Canvas/StartUI/Card/BtnGirl");
  await tap("Game/Canvas/StartUI/Card/BtnStart");
  state = await waitFor("name", "Ada", 5000);
  check(state.name === "Ada" && state.gender === "Girl", "the name typed and the girl chosen", `${state.name} ${state.gender}`);

  // Taps on the play area lift.
  const box = await page.evaluate(() => [innerWidth, innerHeight]);
  const before = state.lift;
  for (let i = 0; i < 12; ++i) {
    await page.touchscreen.tap(box[0] / 2, box[1] * 0.45);
    await page.waitForTimeout(120);
  }
  await page.waitForTimeout(1500);
  state = await waitFor("isLifting", false, 5000);
  check(state.lift > before, "taps lift", `lift ${before} -> ${state.lift}`);
  const sound = await page.evaluate(() => Module.tallorderAudio ? Module.tallorderAudio.state : "none");
  check(sound === "running", "the sound started with the first touch", sound);
  const lift = state.lift;

  // Our code's time per frame over a second of play.
  const frameMs = await page.evaluate(() => new Promise((ok) => {
    const samples = [];
    const take = () => { samples.push(window.tallorderFrameMs()); if (samples.length < 60) requestAnimationFrame(take); else ok(samples); };
    requestAnimationFrame(take);
  }));
  frameMs.sort((a, b) => a - b);
  console.log(`our frame time: median ${frameMs[30].toFixed(2)} ms, slowest ${frameMs[59].toFixed(2)} ms (60 frames, ${box[0]}x${box[1]} CSS px at 2x)`);
  playFrames("a new game");

  const picture = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = c.width; copy.height = c.height;
    const g = copy.getContext("2d");
    g.drawImage(c, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 16) { const k = (px[i] << 16) | (px[i + 1] << 8) | px[i + 2]; counts.set(k, (counts.get(k) || 0) + 1); }
    let top = 0; for (const v of counts.values()) top = Math.max(top, v);
    return { colours: counts.size, commonest: top / (px.length / 16) };
  });
  // The picture is the game's: the recording's button of the page stays out of it.
  await page.evaluate(() => { const b = document.getElementById("record"); if (b) b.style.display = "none"; });
  await page.screenshot({ path: shot });
  check(picture.colours > 50 && picture.commonest < 0.8, "the picture is not blank", `${picture.colours} colours, commonest ${(picture.commonest * 100).toFixed(0)}%`);

  // Two fingers spreading apart on the page zoom the view in (the pinch of a phone).
  const fovBefore = (await command("state")).result.camera.fieldOfView;
  {
    const cdp = await page.context().newCDPSession(page);
    const cx = box[0] / 2, cy = box[1] * 0.45;
    const fingers = (d) => [{ x: cx - d, y: cy - d, id: 1 }, { x: cx + d, y: cy + d, id: 2 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(20) });
    for (let d = 25; d <= 140; d += 5) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(d) });
      await page.waitForTimeout(16);
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
  }
  await page.waitForTimeout(1500);
  const fovAfter = (await command("state")).result.camera.fieldOfView;
  check(fovAfter < fovBefore - 5, "two fingers spreading zoom in", `field of view ${fovBefore} -> ${fovAfter}`);

  // The recording of the session so far plays back the same on the headless game (the rehearsal
  // before it left nothing behind in the player's game). TALLORDER_HEADLESS names the player.
  const recording = await page.evaluate(() => window.tallorderRecording());
  const recorded = recording.split("\n").length > 10; // else one line: {"error": why}
  check(recorded, "the session was recorded", recorded ? `${recording.split("\n").length} lines` : recording.slice(0, 120));
  const secondTake = await page.evaluate(() => window.tallorderRecording());
  check(/already taken/.test(secondTake), "a recording is given once", secondTake.slice(0, 80));
  if (recorded && process.env.TALLORDER_HEADLESS) {
    const file = path.join(scratch, "session.jsonl"), empty = path.join(scratch, "replay-data");
    fs.writeFileSync(file, recording);
    fs.mkdirSync(empty);
    const replay = spawnSync(process.env.TALLORDER_HEADLESS, ["--replay", file, "--data-dir", empty], { encoding: "utf8" });
    check(replay.status === 0, "the recording plays back the same headless", (replay.stdout + replay.stderr).trim().split("\n").slice(-2).join(" | "));
  }

  // The network goes (navigator.onLine): the connection panel shows; it comes back: the panel goes.
  const panelShown = async () => {
    const ui = (await command("ui")).result || [];
    return ui.some((c) => c.path.startsWith("Game/Canvas/InternetState"));
  };
  await browser.setOffline(true);
  await page.waitForTimeout(1500);
  const offlinePanel = await panelShown();
  await browser.setOffline(false);
  await page.waitForTimeout(300);
  await tap("Game/Canvas/InternetState/Card/BtnTryAgain");
  await page.waitForTimeout(500);
  check(offlinePanel && !(await panelShown()), "the connection panel follows the browser's network");

  // The phone takes the graphics context away and gives it back: the game draws again.
  const restored = await page.evaluate(() => new Promise((ok) => {
    const lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    if (!lose) { ok("no WEBGL_lose_context"); return; }
    lose.loseContext();
    setTimeout(() => { lose.restoreContext(); setTimeout(() => ok("restored"), 1000); }, 300);
  }));
  const again = await page.evaluate(() => {
    const c = document.getElementById("canvas"), copy = document.createElement("canvas");
    copy.width = c.width; copy.height = c.height;
    const g = copy.getContext("2d"); g.drawImage(c, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data, seen = new Set();
    for (let i = 0; i < px.length; i += 64) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  });
  check(restored === "restored" && again > 50, "the game draws again after the graphics context came back", `${restored}, ${again} colours`);

  // A reload: the page hides (the game saves), the next one finds the progress.
  await open();
  state = await waitFor("loaded", true);
  check(state.isFirstTime === false && state.name === "Ada" && state.lift >= lift, "the progress is kept over a reload",
        `first ${state.isFirstTime}, name ${state.name}, lift ${state.lift} (was ${lift})`);

  // A reload the moment a weight is bought: the new page has the weight, and the gold it cost.
  await command("set gold 100000");
  const owned = (await command("state")).result.toolsOwned;
  let next = 1;
  while (owned.includes(next)) ++next;
  await command(`call BuyNewLiftTool ${next}`);
  const bought = (await command("state")).result;
  await open();
  state = await waitFor("loaded", true);
  check(bought.toolsOwned.includes(next) && state.toolsOwned.includes(next) && state.gold === bought.gold,
        "a purchase is kept over a reload right after it",
        `weight ${next}: owned ${JSON.stringify(state.toolsOwned)}, gold ${state.gold} (was ${bought.gold})`);

  // The tab closed the moment a lift counts: a new tab finds it. No fixed waits: each tap waits
  // for the game's own count of lifts to go up, and the tab closes as soon as it has.
  await playFrames("a returning player");
  const liftCount = async () => (await command("state")).result.lift;
  const nextFrame = () => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  let closedAt = await liftCount();
  const target = closedAt + 2;
  for (let taps = 0; taps < 40 && closedAt < target; ++taps) {
    await page.touchscreen.tap(box[0] / 2, box[1] * 0.45);
    const seen = closedAt, end = Date.now() + 4000;
    while (closedAt === seen && Date.now() < end) { await nextFrame(); closedAt = await liftCount(); }
  }
  check(closedAt >= target, "taps lift on the returning player's page", `lift ${closedAt}, wanted ${target}`);
  await page.close({ runBeforeUnload: true });
  page = await browser.newPage();
  watch(page);
  await open();
  state = await waitFor("loaded", true);
  check(state.name === "Ada" && state.lift >= closedAt, "the progress is kept when the tab is closed",
        `lift ${state.lift} (was ${closedAt})`);
  // EXPORT on the settings panel offers the whole progress as a download; importing that code in a
  // fresh profile brings the same progress back there.
  await command("press Game/Canvas/MainUI/BtnSetting");
  await page.waitForTimeout(500);
  const download = page.waitForEvent("download", { timeout: 15000 }).catch(() => null);
  const pressed = await command("press Game/Canvas/PnlSetting/Card/BtnExport");
  // The progress the code holds: as it was when EXPORT was pressed (the game lifts on its own).
  const kept = (await command("state")).result;
  const saved = await download;
  const code = saved ? fs.readFileSync(await saved.path(), "utf8").trim() : "";
  check(pressed.ok && saved !== null && code.startsWith("TALLORDER-SAVE."), "EXPORT offers the progress as a download",
        saved ? `${saved.suggestedFilename()}, ${code.length} characters` : JSON.stringify(pressed));
  const other = await chromium.launchPersistentContext(path.join(scratch, "profile-2"), {
    executablePath: process.env.CHROMIUM || "/usr/lib/chromium/chromium", headless: true,
    args: ["--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-sandbox"],
    viewport: { width: vw, height: vh }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  try {
    const fresh = other.pages()[0] || (await other.newPage());
    const ask = (line) => fresh.evaluate((l) => window.tallorderCommand(l), line);
    await fresh.goto(url);
    await fresh.waitForFunction(() => window.tallorderReady === true, null, { timeout: 60000 });
    let first = (await ask("state")).result;
    for (const end = Date.now() + 20000; first.loaded !== true && Date.now() < end; await fresh.waitForTimeout(100))
      first = (await ask("state")).result;
    const imported = await ask(`import ${code}`);
    let got = null;
    for (const end = Date.now() + 20000; Date.now() < end; await fresh.waitForTimeout(200)) {
      const reply = await ask("state").catch(() => null);
      got = reply && reply.result;
      if (got && got.loaded === true && got.name === kept.name && got.isFirstTime === false) break;
    }
    check(first.isFirstTime === true && imported.ok && got && got.name === kept.name && got.gold === kept.gold &&
            got.lift === kept.lift && JSON.stringify(got.toolsOwned) === JSON.stringify(kept.toolsOwned),
          "the exported code restores the progress in a fresh profile",
          `${JSON.stringify(imported.result ?? imported.error)}; new player first ${first.isFirstTime}; gold ${got && got.gold} (was ${kept.gold}), lift ${got && got.lift} (was ${kept.lift}), weights ${got && JSON.stringify(got.toolsOwned)} (were ${JSON.stringify(kept.toolsOwned)})`);
  } finally {
    await other.close();
  }
  // A browser without WebGL 2 gets a plain message, not a broken page.
  const plain = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/lib/chromium/chromium", headless: true,
                                        args: ["--disable-webgl", "--disable-3d-apis", "--no-sandbox"] });
  const bare = await plain.newPage();
  await bare.goto(url);
  await bare.waitForFunction(() => /WebGL/.test(document.getElementById("message").textContent), null, { timeout: 10000 }).catch(() => {});
  const said = await bare.evaluate(() => document.getElementById("message").textContent);
  await plain.close();
  check(/needs WebGL 2/.test(said), "without WebGL 2 the page says so", said.slice(0, 60));
}
