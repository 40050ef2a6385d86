// The browser test: headless Chromium loads the built page from a local server and plays it.
//   node tests/web/browser_test.mjs BUILD_DIR [SHOTS_DIR]
// BUILD_DIR holds index.html, saucer.js, saucer.wasm and saucer.data (scripts/web builds them).
// Screenshots go to SHOTS_DIR (default BUILD_DIR/screenshots). Ends with "N passed, N failed".
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { serve } from "./server.mjs";

const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
// Generous: a wait fails only when the page is stuck, never because the machine is busy.
const WAIT_MS = 90_000;
const PORTRAIT = { width: 640, height: 1024, hasTouch: true };
const LANDSCAPE = { width: 1280, height: 720 };
// Play measured for the frame rate, and how long each steering input is held.
const PLAY_MS = 3000;
const STEER_MS = 400;
// Where the player taps, as shares of the canvas from its top-left corner: the title's start
// button and the on-screen move buttons.
const START_BUTTON = { x: 490 / 640, y: 593 / 1024 };
const LEFT_BUTTON = { x: 100 / 640, y: 945 / 1024 };
const RIGHT_BUTTON = { x: 250 / 640, y: 945 / 1024 };

// Colours each screen shows in quantity, and the least share of the canvas each must cover.
// A blank, black or garbled canvas has none of them.
const SCREEN_COLOURS = {
  splash: [
    { name: "sky blue", rgb: [164, 224, 253], tolerance: 30, share: 0.05 },
    { name: "hill green", rgb: [107, 202, 100], tolerance: 30, share: 0.03 },
    { name: "title orange", rgb: [254, 170, 76], tolerance: 50, share: 0.01 },
  ],
  help: [
    { name: "page cream", rgb: [251, 242, 221], tolerance: 20, share: 0.05 },
    { name: "night navy", rgb: [11, 18, 36], tolerance: 20, share: 0.05 },
  ],
  title: [
    { name: "hill green", rgb: [107, 202, 100], tolerance: 30, share: 0.03 },
    { name: "button orange", rgb: [254, 170, 76], tolerance: 50, share: 0.03 },
    { name: "night blue", rgb: [55, 85, 160], tolerance: 30, share: 0.03 },
  ],
  game: [
    { name: "space blue", rgb: [0, 51, 119], tolerance: 24, share: 0.15 },
    { name: "coin gold", rgb: [250, 190, 40], tolerance: 60, share: 0.01 },
    { name: "button orange", rgb: [245, 120, 40], tolerance: 60, share: 0.005 },
  ],
};

const folder = resolve(process.argv[2] || "build-web/platform/web");
const shots = resolve(process.argv[3] || join(folder, "screenshots"));
let passed = 0;
let failed = 0;
const figures = [];

function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  return ok;
}

function fatal(text) {
  console.error(`browser test: ${text}`);
  console.log(`browser: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}

if (!existsSync(CHROMIUM)) {
  fatal(`no Chromium at ${CHROMIUM}. Install it with "apt-get install chromium" (scripts/web ` +
        `installs it), or point CHROMIUM at a Chromium or Chrome binary.`);
}
for (const f of ["index.html", "saucer.js", "saucer.wasm", "saucer.data"]) {
  if (!existsSync(join(folder, f))) fatal(`${join(folder, f)} is missing: run scripts/web first.`);
}
let puppeteer;
try {
  puppeteer = (await import("puppeteer-core")).default;
} catch {
  fatal(`the Node package puppeteer-core is missing: run "npm ci" in tests/web ` +
        `(scripts/web --test does).`);
}
mkdirSync(shots, { recursive: true });

const profile = mkdtempSync(join(tmpdir(), "saucer-chromium-"));
const args = [
  "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--disable-default-apps", "--mute-audio", "--autoplay-policy=user-gesture-required",
];
// Chromium's sandbox cannot start as root.
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

const server = await serve(folder);
const browser = await puppeteer.launch({
  executablePath: CHROMIUM, headless: true, args, userDataDir: profile,
  defaultViewport: PORTRAIT, protocolTimeout: WAIT_MS,
});

function gameState(page) {
  return page.evaluate(() => {
    const s = window.saucerState;
    const audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    return {
      frames: s.frames, scene: s.scene, failed: s.failed, notices: s.notices.slice(),
      firstFrameMs: { ...s.firstFrameMs }, audio: audio ? audio.state : "none", workMs: s.workMs,
      message: document.getElementById("message").hidden ? "" :
        document.getElementById("message").textContent,
    };
  });
}

async function waitFor(page, what, test) {
  const started = Date.now();
  for (;;) {
    const state = await gameState(page);
    if (test(state)) return state;
    if (state.failed) throw new Error(`${what}: the page failed: ${state.failed}`);
    if (Date.now() - started > WAIT_MS) {
      throw new Error(`${what}: not within ${WAIT_MS / 1000} s (page: ${JSON.stringify(state)})`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Headless Chromium lets any page play sound; a real one starts audio suspended and resumes
// it only inside a tap or key press. Every page gets that rule.
function browserAudioRule() {
  const Real = window.AudioContext || window.webkitAudioContext;
  if (!Real) return;
  class GestureAudioContext extends Real {
    constructor(...a) {
      super(...a);
      super.suspend();
    }
    resume() {
      return navigator.userActivation.isActive ? super.resume() : Promise.resolve();
    }
  }
  window.AudioContext = window.webkitAudioContext = GestureAudioContext;
}

const pages = [];
async function newPage(prepare, context = browser) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(browserAudioRule);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  // The page's own lines, shown when a check fails (the game logs its errors there).
  const lines = [];
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
    lines.push(m.text());
    if (lines.length > 40) lines.shift();
  });
  page.errors = errors;
  page.lines = lines;
  pages.push(page);
  if (prepare) await page.evaluateOnNewDocument(prepare);
  return page;
}

// Shares of the canvas's pixels near each of the screen's known colours, from a screenshot.
async function colourShares(page, png, colours) {
  return page.evaluate(async (base64, colours) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = colours.map(() => 0);
    for (let i = 0; i < px.length; i += 4) {
      colours.forEach((k, j) => {
        if (Math.abs(px[i] - k.rgb[0]) <= k.tolerance && Math.abs(px[i + 1] - k.rgb[1]) <= k.tolerance &&
            Math.abs(px[i + 2] - k.rgb[2]) <= k.tolerance) counts[j]++;
      });
    }
    return counts.map((n) => n / (px.length / 4));
  }, Buffer.from(png).toString("base64"), colours);
}

async function checkScreen(page, scene, file) {
  const canvas = await page.$("#canvas");
  const png = await canvas.screenshot({ path: join(shots, file) });
  const colours = SCREEN_COLOURS[scene];
  if (!check(Boolean(colours), `known colours for the ${scene} screen`)) return;
  const shares = await colourShares(page, png, colours);
  colours.forEach((k, i) => {
    check(shares[i] >= k.share, `${scene}: ${k.name} covers at least ${k.share * 100}%`,
          `${(shares[i] * 100).toFixed(1)}%`);
  });
}

async function canvasCentre(page) {
  const box = await (await page.$("#canvas")).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height * 0.45, box };
}

try {
  // First load: the splash, the help page of a first start, the title; a tap on start plays.
  const page = await newPage();
  const loadStarted = Date.now();
  await page.goto(server.url, { waitUntil: "load" });
  let state = await waitFor(page, "the first frame", (s) => s.frames > 0 && s.scene);
  check(state.scene === "splash", "the page opens on the splash", state.scene);
  figures.push(`splash first frame: ${state.firstFrameMs.splash} ms after the page started`);
  state = await waitFor(page, "some frames of the splash", (s) => s.frames >= 10);
  if (state.scene === "splash") await checkScreen(page, "splash", "splash.png");
  check(state.audio !== "running", "no sound before the first tap", `audio ${state.audio}`);
  const centre = await canvasCentre(page);
  const at = (p) => ({ x: centre.box.x + p.x * centre.box.width, y: centre.box.y + p.y * centre.box.height });

  state = await waitFor(page, "the screen after the splash", (s) => s.scene && s.scene !== "splash");
  if (state.scene === "help") {
    // A first start shows how to play; a tap goes on to the title.
    await waitFor(page, "some frames of the help page", (s) => s.frames >= state.frames + 30);
    await checkScreen(page, "help", "help.png");
    await page.mouse.click(centre.x, centre.y);
  }
  state = await waitFor(page, "the title", (s) => s.scene === "title");
  figures.push(`first start, title first frame: ${state.firstFrameMs.title} ms after the page ` +
               `started, through the help page (${Date.now() - loadStarted} ms until seen)`);
  // Past the title's entrance before its picture is checked.
  await waitFor(page, "some frames of the title", (s) => s.frames >= state.frames + 60);
  await checkScreen(page, "title", "title.png");

  const start = at(START_BUTTON);
  await page.mouse.click(start.x, start.y);
  state = await waitFor(page, "a game after the tap on start", (s) => s.scene === "game");
  state = await waitFor(page, "sound after the tap", (s) => s.audio === "running");
  check(true, "a tap started sound", `audio ${state.audio}`);
  // Finger, mouse and keys each steer the craft, through the on-screen buttons.
  const craftX = () => page.evaluate(() => Module._saucer_craft_x());
  const steer = async (what, press, release, sign) => {
    const x0 = await craftX();
    const held = await gameState(page);
    await press();
    // Held for a while and for some frames, however slowly this machine draws them.
    await new Promise((r) => setTimeout(r, STEER_MS));
    await waitFor(page, `frames while ${what} is held`, (s) => s.frames >= held.frames + 10);
    await release();
    const x1 = await craftX();
    check(x0 >= 0 && Math.sign(x1 - x0) === sign && Math.abs(x1 - x0) > 5,
          `${what} moves the craft ${sign > 0 ? "right" : "left"}`, `x ${x0.toFixed(0)} to ${x1.toFixed(0)}`);
  };
  const right = at(RIGHT_BUTTON);
  const left = at(LEFT_BUTTON);
  await steer("a finger on the right button",
              () => page.touchscreen.touchStart(right.x, right.y), () => page.touchscreen.touchEnd(), 1);
  await steer("the mouse on the left button", async () => {
    await page.mouse.move(left.x, left.y);
    await page.mouse.down();
  }, () => page.mouse.up(), -1);
  await steer("the right arrow key", () => page.keyboard.down("ArrowRight"),
              () => page.keyboard.up("ArrowRight"), 1);
  await steer("the A key", () => page.keyboard.down("a"), () => page.keyboard.up("a"), -1);
  // The frame rate over play left alone, the beam held.
  await page.keyboard.down("Space");
  const before = await gameState(page);
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, PLAY_MS));
  const after = await waitFor(page, "frames of play", (s) => s.frames > before.frames + 10);
  await page.keyboard.up("Space");
  const fps = ((after.frames - before.frames) * 1000) / (Date.now() - t0);
  check(after.frames > before.frames + 10 && after.scene === "game",
        "frames advance in play", `${after.frames - before.frames} frames`);
  figures.push(`play: ${fps.toFixed(1)} frames per second in headless Chromium, ` +
               `${after.workMs.toFixed(2)} ms of work per frame`);
  await checkScreen(page, "game", "play.png");

  // A coin total written in one page load is there after a reload.
  const total = await page.evaluate(() => Module._saucer_add_coins(37));
  // So is a record on the rankings, which the page keeps beside the settings.
  const best = await page.evaluate(() => Module._saucer_save_best(4321));
  const kept = await page.evaluate(() => localStorage.getItem("saucer-descent/settings.txt"));
  check(kept && kept.includes(`total = ${total}`), "the coin total is in the browser's storage",
        `total ${total}`);
  await page.reload({ waitUntil: "load" });
  await waitFor(page, "the first frame after the reload", (s) => s.frames > 0);
  const reloaded = await page.evaluate(() => Module._saucer_coin_total());
  check(reloaded === total, "the coin total survives a reload", `${reloaded} after, ${total} before`);
  const ranked = await page.evaluate(() => Module._saucer_rankings_best());
  check(ranked === best, "the rankings' best score survives a reload",
        `${ranked} after, ${best} before`);
  // A later start goes from the splash straight to the title.
  state = await waitFor(page, "the title after the reload", (s) => s.scene === "title");
  figures.push(`later start, title first frame: ${state.firstFrameMs.title} ms after the page ` +
               `started (the splash shows for 2 s of it)`);
  // A damaged text keeps every line that reads, and the text as it was is kept aside, as the
  // desktop keeps settings.txt.corrupt beside the file.
  const damaged = (await page.evaluate(() => localStorage.getItem("saucer-descent/settings.txt"))) +
                  "total = 12x\n";
  await page.evaluate((t) => localStorage.setItem("saucer-descent/settings.txt", t), damaged);
  await page.reload({ waitUntil: "load" });
  await waitFor(page, "the title after a reload with a damaged line", (s) => s.scene === "title");
  const aside = await page.evaluate(
    () => localStorage.getItem("saucer-descent/settings.txt.corrupt"));
  const mended = await page.evaluate(() => Module._saucer_coin_total());
  check(aside === damaged && mended === total,
        "a damaged text keeps its good lines and is kept aside as it was",
        `aside ${JSON.stringify(aside)}, total ${mended}`);
  check(page.errors.length === 0, "no script errors", page.errors.join("; "));

  await page.close();

  // A landscape window, in a profile of its own (a first start again, so no prompt of a later
  // start covers the title): the portrait canvas sits in the middle with bars at its sides,
  // and taps still land where they are aimed.
  const fresh = await browser.createBrowserContext();
  const wide = await newPage(null, fresh);
  await wide.setViewport(LANDSCAPE);
  await wide.goto(server.url, { waitUntil: "load" });
  state = await waitFor(wide, "the help page of a first start",
                        (s) => s.scene && s.scene !== "splash");
  const { box } = await canvasCentre(wide);
  check(Math.abs(box.width / box.height - 640 / 1024) < 0.01 && Math.abs(box.height - 720) < 1.5 &&
        Math.abs(box.x + box.width / 2 - 640) < 1.5,
        "a landscape window letterboxes the portrait canvas",
        `${box.width.toFixed(0)}x${box.height.toFixed(0)} at x ${box.x.toFixed(0)}`);
  if (state.scene === "help") await wide.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  state = await waitFor(wide, "the landscape title", (s) => s.scene === "title");
  state = await waitFor(wide, "some frames of the title", (s) => s.frames >= state.frames + 60);
  await wide.screenshot({ path: join(shots, "landscape-title.png") });
  await wide.mouse.click(box.x + START_BUTTON.x * box.width, box.y + START_BUTTON.y * box.height);
  state = await waitFor(wide, "a game from the landscape title", (s) => s.scene === "game");
  await waitFor(wide, "some frames of play", (s) => s.frames >= state.frames + 60);
  await wide.screenshot({ path: join(shots, "landscape-play.png") });
  check(true, "a tap on start in the landscape window plays");

  // The full-screen button puts the page in full screen and takes it out again.
  await wide.click("#fullscreen");
  await wide.waitForFunction(() => document.fullscreenElement !== null, { timeout: WAIT_MS });
  check(true, "the full-screen button enters full screen");
  await wide.click("#fullscreen");
  await wide.waitForFunction(() => document.fullscreenElement === null, { timeout: WAIT_MS });
  check(true, "and leaves it");
  await fresh.close();

  // Two tabs: the one that finds the other's coins stops saving rather than undo them.
  const tabs = [];
  for (let i = 0; i < 2; i++) {
    const tab = await newPage();
    await tab.goto(server.url, { waitUntil: "load" });
    await waitFor(tab, "a tab's first frame", (s) => s.frames > 0);
    tabs.push(tab);
  }
  const [tabA, tabB] = tabs;
  const totalB = await tabB.evaluate(() => Module._saucer_add_coins(100));
  await tabA.waitForFunction((t) => localStorage.getItem("saucer-descent/settings.txt")
    .includes(`total = ${t}\n`), { timeout: WAIT_MS }, totalB);
  await tabA.bringToFront();
  await tabA.evaluate(() => Module._saucer_add_coins(1));
  const stateA = await gameState(tabA);
  const storedB = await tabB.evaluate(() => localStorage.getItem("saucer-descent/settings.txt"));
  check(storedB.includes(`total = ${totalB}\n`) &&
        stateA.notices.some((n) => /another tab/.test(n)),
        "a second tab's coins are not undone by the first; the first says it stopped saving",
        stateA.notices.join(" "));
  await tabA.close();
  await tabB.close();

  // Bad ground: each page shows a message in words instead of a blank canvas.
  const filePage = await newPage();
  await filePage.goto(pathToFileURL(join(folder, "index.html")).href);
  state = await gameState(filePage);
  check(/served/.test(state.message), "a page opened from a file says it must be served",
        state.message);
  await filePage.close();

  const noWebgl = await newPage(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  });
  await noWebgl.goto(server.url, { waitUntil: "load" });
  state = await gameState(noWebgl);
  check(/WebGL/.test(state.message) && state.frames === 0, "no WebGL: the page says so",
        state.message);
  await noWebgl.close();

  const noStorage = await newPage(() => {
    Object.defineProperty(window, "localStorage", {
      get() { throw new DOMException("storage is turned off", "SecurityError"); },
    });
  });
  await noStorage.goto(server.url, { waitUntil: "load" });
  state = await waitFor(noStorage, "play without storage", (s) => s.frames > 30);
  check(state.notices.some((n) => /not be kept/.test(n)),
        "storage turned off: the game plays and says progress will not be kept",
        state.notices.join(" "));
  await noStorage.close();

  const fullStorage = await newPage(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException("the quota has been exceeded", "QuotaExceededError");
    };
  });
  await fullStorage.goto(server.url, { waitUntil: "load" });
  state = await waitFor(fullStorage, "the first frame", (s) => s.frames > 0);
  await fullStorage.evaluate(() => Module._saucer_add_coins(5));
  const later = await waitFor(fullStorage, "play after a refused write",
                              (s) => s.frames > state.frames + 30);
  check(later.notices.some((n) => /not be kept/.test(n)) && !later.failed,
        "storage full: the game plays on and says progress will not be kept",
        later.notices.join(" "));
  await fullStorage.screenshot({ path: join(shots, "storage-full.png") });
  await fullStorage.close();
} catch (e) {
  check(false, "the browser test ran to its end", e.message);
  const last = pages[pages.length - 1];
  if (last) console.log(`the page's last lines:\n  ${last.lines.join("\n  ")}`);
} finally {
  await browser.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}

for (const f of figures) console.log(`  ${f}`);
writeFileSync(join(shots, "figures.txt"), figures.join("\n") + "\n");
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
