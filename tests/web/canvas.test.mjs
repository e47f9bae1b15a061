// The game drawn on the page's canvas (WebGL2) in Debian's Chromium, beside the desktop window
// under Xvfb at the same fixed-step frame: the canvas is not blank and its colours are the window's.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const native = process.env.FF_NATIVE ?? new URL("../../build/app/freezeframe", import.meta.url).pathname;
const kFrame = 300;  // level 1, just after its first stop: the answer's banner and the pass marker
let server, browser;

before(async () => {
  server = await serve();
  browser = await chromium.launch({
    executablePath: process.env.FF_CHROMIUM ?? "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };

// In the page: the PNG's 9:16 picture (the letterbox cut off) as 9 x 16 cells of mean colour, and
// the share of pixels near a colour.
async function measure(page, png, near) {
  return page.evaluate(
    async ({ base64, near }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const scale = Math.min(image.width / 9, image.height / 16);
      const w = Math.round(9 * scale), h = Math.round(16 * scale);
      const x0 = Math.floor((image.width - w) / 2), y0 = Math.floor((image.height - h) / 2);
      const canvas = new OffscreenCanvas(w, h);
      const context = canvas.getContext("2d");
      context.drawImage(image, x0, y0, w, h, 0, 0, w, h);
      const { data } = context.getImageData(0, 0, w, h);
      const cells = Array.from({ length: 9 * 16 }, () => [0, 0, 0, 0]);
      let close = 0, distinct = new Set();
      for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x) {
          const i = (y * w + x) * 4, r = data[i], g = data[i + 1], b = data[i + 2];
          const cell = cells[Math.min(15, Math.floor((y * 16) / h)) * 9 + Math.min(8, Math.floor((x * 9) / w))];
          cell[0] += r, cell[1] += g, cell[2] += b, cell[3] += 1;
          if (Math.abs(r - near[0]) + Math.abs(g - near[1]) + Math.abs(b - near[2]) < 60) ++close;
          distinct.add((r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
        }
      return { cells: cells.map(([r, g, b, n]) => [r / n, g / n, b / n]), near: close / (w * h), colours: distinct.size };
    },
    { base64: png.toString("base64"), near },
  );
}

function desktopShot() {
  const dir = mkdtempSync(join(tmpdir(), "ff-canvas-"));
  try {
    const shot = join(dir, "window.png");
    execFileSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", native, "play", "--fixed-step", "--policy",
                              "correct", "--levels", "1", "--frames", String(kFrame), "--screenshot", shot,
                              "--data-dir", join(dir, "save")], { stdio: "ignore" });
    return readFileSync(shot);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const kBanner = [255, 140, 0];  // the answer's banner, orange in the window

test("the canvas shows the game, in the window's colours at the same fixed-step frame", async (t) => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${server.origin}/?play&policy=correct&levels=1&frames=${kFrame}`);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 90000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exit), "0");
  const web = Buffer.from(await page.evaluate(() => Array.from(FS.readFile("/shot.png"))));
  const seen = await measure(page, web, kBanner);
  const wanted = await measure(page, desktopShot(), kBanner);
  assert.ok(seen.colours > 50, `the canvas is nearly blank: ${seen.colours} colours`);
  assert.ok(wanted.near > 0.01, `the window shows no banner at frame ${kFrame}: the frame chosen is stale`);
  assert.ok(seen.near > wanted.near / 2, `the banner's colour covers ${seen.near} of the canvas, ${wanted.near} of the window`);
  let off = 0;
  for (let i = 0; i < seen.cells.length; ++i)
    for (let c = 0; c < 3; ++c) off += Math.abs(seen.cells[i][c] - wanted.cells[i][c]);
  off /= seen.cells.length * 3;
  t.diagnostic(`banner ${seen.near.toFixed(3)} of the canvas, ${wanted.near.toFixed(3)} of the window; mean cell difference ${off.toFixed(1)}`);
  assert.ok(off < 8, `the canvas's colours stray from the window's by ${off.toFixed(1)} a channel on average`);
  await context.close();
});

test("while a level plays the canvas is drawn frame after frame, not left blank", async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${server.origin}/?play&policy=correct&levels=1`);
  let colours = 0;
  for (let tries = 0; tries < 40 && colours <= 50; ++tries) {
    await page.waitForTimeout(250);
    colours = (await measure(page, await page.locator("#canvas").screenshot(), kBanner)).colours;
  }
  assert.ok(colours > 50, `the canvas stayed blank: ${colours} colours`);
  await context.close();
});
