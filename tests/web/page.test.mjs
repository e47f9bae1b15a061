// The web build's page in Debian's Chromium: the headless player plays a level to its end, with
// and without the canvas, and the save kept in the browser's storage carries the next visit on to
// the next level; a browser that cannot store it is told so and still plays.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { readPng, rgb, near } from "./png.mjs";
import { phone, servedForTests } from "./serve.mjs";

const native = process.env.FF_NATIVE ?? new URL("../../build/app/freezeframe", import.meta.url).pathname;
const content = new URL("../../content/", import.meta.url).pathname;

const site = servedForTests();

async function playedLines(page, query) {
  await page.goto(`${site.origin}/?${query}`);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exit), "0");
  return (await page.textContent("#status")).split("\n");
}

test("the correct player wins level 1, and a reload goes on with level 2", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const first = await playedLines(page, "policy=correct&levels=1&seed=1");
  assert.ok(first.some((l) => /^level 1 scene 1 level01 won stops 3\/3 money 110 /.test(l)), first.join("\n"));
  const second = await playedLines(page, "policy=correct&levels=1&seed=1");
  assert.ok(second.some((l) => /^level 2 scene 2 level02 won stops 2\/2 /.test(l)), second.join("\n"));
  assert.equal(await page.isHidden("#notice"), true);
  await context.close();
});

test("a new visitor starts at level 1, whatever another one saved", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const lines = await playedLines(page, "policy=wrong&levels=1&seed=7");
  assert.ok(lines.some((l) => /^level 1 scene 1 level01 /.test(l)), lines.join("\n"));
  await context.close();
});

test("query values that are not what they should be fall back to the defaults", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const lines = await playedLines(page, "policy=rm%20-rf&levels=--help&seed=x");
  assert.ok(lines.some((l) => /^level 1 scene 1 level01 won /.test(l)), lines.join("\n"));
  await context.close();
});

// The page's console lines, gathered as they come.
function consoleOf(page) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  return lines;
}

async function exited(page, timeout = 90000) {
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout });
  return page.evaluate(() => document.body.dataset.exit);
}

test("drawn on the canvas, the correct player wins level 1, and a reload plays level 2", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const lines = consoleOf(page);
  for (const [visit, wanted] of [[1, /^level 1 scene 1 level01 won stops 3\/3 money 110 /], [2, /^level 2 scene 2 level02 won /]]) {
    lines.length = 0;
    if (visit === 1) await page.goto(`${site.origin}/?play&policy=correct&levels=1&seed=1`);
    else await page.reload();
    assert.equal(await exited(page), "0", `visit ${visit}:\n${lines.join("\n")}`);
    assert.ok(lines.some((l) => wanted.test(l)), `visit ${visit}, the console:\n${lines.join("\n")}`);
    const status = (await page.textContent("#status")).split("\n");
    assert.ok(status.some((l) => wanted.test(l)), `visit ${visit}, the status:\n${status.join("\n")}`);
  }
  assert.equal(await page.isHidden("#notice"), true);
  await context.close();
});

// The native run's log: the frame at which the correct player's win of level 1 is told, its win
// screen shown since the frame before.
function nativeWinFrame() {
  const dir = mkdtempSync(join(tmpdir(), "ff-win-"));
  try {
    execFileSync(native, ["run", "--policy", "correct", "--levels", "1", "--seed", "1", "--data-dir", join(dir, "save"),
                          "--events", join(dir, "events.jsonl")], { stdio: "ignore" });
    const records = readFileSync(join(dir, "events.jsonl"), "utf8").trim().split("\n").map((l) => JSON.parse(l));
    const told = records.find((r) => r.kind === "level" && r.result === "won");
    assert.ok(told, "the native run told no win");
    return told.frame;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function desktopShot(frames) {
  const dir = mkdtempSync(join(tmpdir(), "ff-win-"));
  try {
    const shot = join(dir, "window.png");
    execFileSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", native, "play", "--fixed-step", "--policy", "correct",
                              "--levels", "1", "--seed", "1", "--frames", String(frames), "--screenshot", shot,
                              "--data-dir", join(dir, "save")], { stdio: "ignore" });
    return readFileSync(shot);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Share of the 9:16 picture (the letterbox cut off) near a colour.
function share(png, colour) {
  const { width, height, pixel } = readPng(png);
  const scale = Math.min(width / 9, height / 16), w = Math.floor(9 * scale), h = Math.floor(16 * scale);
  const x0 = (width - w) / 2, y0 = (height - h) / 2;
  let close = 0;
  for (let y = 0; y < h; y += 2)
    for (let x = 0; x < w; x += 2) close += near(pixel(x0 + x, y0 + y), colour) ? 1 : 0;
  return close / (Math.ceil(h / 2) * Math.ceil(w / 2));
}

test("when the run ends on the win screen the canvas keeps showing it, as the window shows it", async () => {
  const frames = nativeWinFrame();
  const banner = rgb(JSON.parse(readFileSync(join(content, "sprites/hud.json"), "utf8")).banner.color);
  const context = await site.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${site.origin}/?play&policy=correct&levels=1&seed=1&frames=${frames}`);
  assert.equal(await exited(page), "0");
  const seen = share(await page.locator("#canvas").screenshot(), banner);
  const wanted = share(desktopShot(frames), banner);
  assert.ok(wanted > 0.02, `the window shows no win banner at frame ${frames}: ${wanted}`);
  assert.ok(seen > wanted / 2, `the win banner covers ${seen} of the canvas after the run, ${wanted} of the window`);
  await context.close();
});

// What a browser that cannot persist does when the page opens its storage; the first case is
// played drawn, where the save is also stored as the run goes, the others with the headless player.
const noStorage = [
  ["IndexedDB refused outright",
   () => {
     indexedDB.open = () => {
       throw new DOMException("The user denied permission to access the database.", "SecurityError");
     };
   }],
  ["IndexedDB opened, then failing",
   () => {
     indexedDB.open = () => {
       const request = { error: new DOMException("A mutation operation was attempted.", "InvalidStateError") };
       setTimeout(() => request.onerror?.call(request, { target: request, preventDefault() {} }));
       return request;
     };
   }],
  ["no IndexedDB at all",
   () => {
     Object.defineProperty(window, "indexedDB", { value: undefined });
   }],
  ["IndexedDB forbidden even to look at",
   () => {
     Object.defineProperty(window, "indexedDB", {
       get() {
         throw new DOMException("The operation is insecure.", "SecurityError");
       },
     });
   }],
];

for (const [index, [name, breakStorage]] of noStorage.entries())
  test(`a browser that cannot keep the save (${name}) is told once and still plays`, async () => {
    const context = await site.newContext(phone);
    await context.addInitScript(breakStorage);
    const page = await context.newPage();
    const lines = consoleOf(page);
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(`${site.origin}/?${index === 0 ? "play&" : ""}policy=correct&levels=1&seed=1`);
    assert.equal(await exited(page), "0", lines.join("\n"));
    assert.ok(lines.some((l) => /^level 1 scene 1 level01 won /.test(l)), lines.join("\n"));
    assert.equal(await page.isVisible("#notice"), true);
    assert.equal(await page.textContent("#notice"), "Progress will not be kept: this browser does not let the page store it.");
    assert.deepEqual(lines.filter((l) => /could not be stored/.test(l)), [], "told again and again");
    assert.deepEqual(errors, []);
    await context.close();
  });

test("a save that stops being stored while a window plays (a full disk) is said once, not on every try", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const lines = consoleOf(page);
  await page.goto(`${site.origin}/?play&policy=correct&levels=1&seed=1`);
  // Once the game runs, every store of the save fails from then on; the page tries every 3 s
  // while the level (about 18 s) plays, and once more at its end.
  await page.waitForFunction(() => typeof FS !== "undefined" && FS.syncfs && document.querySelector("#canvas").width > 0);
  await page.evaluate(() => {
    FS.syncfs = (populate, done) => setTimeout(() => done(new Error("QuotaExceededError")));
  });
  assert.equal(await exited(page), "0", lines.join("\n"));
  assert.ok(lines.some((l) => /^level 1 scene 1 level01 won /.test(l)), lines.join("\n"));
  assert.deepEqual(lines.filter((l) => /could not be stored/.test(l)),
                   ["the save could not be stored: Error: QuotaExceededError"], lines.join("\n"));
  await context.close();
});
