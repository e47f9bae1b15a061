// The game drawn on the page's canvas (WebGL2) in Debian's Chromium, beside the desktop window
// under Xvfb at the same fixed-step frame: the canvas is not blank and its colours are the window's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { phone, servedForTests } from "./serve.mjs";

const native = process.env.FF_NATIVE ?? new URL("../../build/app/freezeframe", import.meta.url).pathname;
const kFrame = 300;  // level 1, just after its first stop: the answer's banner and the pass marker
const site = servedForTests();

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

function desktopShot(frame = kFrame) {
  const dir = mkdtempSync(join(tmpdir(), "ff-canvas-"));
  try {
    const shot = join(dir, "window.png");
    execFileSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", native, "play", "--fixed-step", "--policy",
                              "correct", "--levels", "1", "--frames", String(frame), "--screenshot", shot,
                              "--data-dir", join(dir, "save")], { stdio: "ignore" });
    return readFileSync(shot);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const kBanner = [255, 140, 0];  // the answer's banner, orange in the window

// The canvas's picture at a fixed-step frame of level 1 played by the correct player.
async function canvasShot(page, frame) {
  await page.goto(`${site.origin}/?play&policy=correct&levels=1&frames=${frame}`);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 90000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exit), "0");
  return Buffer.from(await page.evaluate(() => Array.from(FS.readFile("/shot.png"))));
}

function cellDifference(seen, wanted) {
  let off = 0;
  for (let i = 0; i < seen.cells.length; ++i)
    for (let c = 0; c < 3; ++c) off += Math.abs(seen.cells[i][c] - wanted.cells[i][c]);
  return off / (seen.cells.length * 3);
}

test("the canvas shows the game, in the window's colours at the same fixed-step frame", async (t) => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const web = await canvasShot(page, kFrame);
  const seen = await measure(page, web, kBanner);
  const wanted = await measure(page, desktopShot(), kBanner);
  assert.ok(seen.colours > 50, `the canvas is nearly blank: ${seen.colours} colours`);
  assert.ok(wanted.near > 0.01, `the window shows no banner at frame ${kFrame}: the frame chosen is stale`);
  assert.ok(seen.near > wanted.near / 2, `the banner's colour covers ${seen.near} of the canvas, ${wanted.near} of the window`);
  const off = cellDifference(seen, wanted);
  t.diagnostic(`banner ${seen.near.toFixed(3)} of the canvas, ${wanted.near.toFixed(3)} of the window; mean cell difference ${off.toFixed(1)}`);
  assert.ok(off < 8, `the canvas's colours stray from the window's by ${off.toFixed(1)} a channel on average`);
  await context.close();
});

// Level 1's first stop offers these two buttons; the pop has settled by kStopFrame (the stop is at
// frame 212) and the correct player taps at 249.
const kStopFrame = 240;
const kStopButtons = ["laser", "dance"];

function spriteColour(name) {
  const sprites = JSON.parse(readFileSync(new URL("../../content/sprites/buttons.json", import.meta.url)));
  const hex = sprites[name].color;
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

// In the page, on the PNG's 9:16 picture: for each button, given by its fill colour, its rect (the
// rows and columns holding over a quarter as much of that colour as its fullest row and column, so
// a few pixels of it elsewhere do not count; or `rects`, as fractions of the picture) and its icon's
// box (the middle of the upper part, above the caption): how many colours the box shows, the share
// of it unlike the fill and its mean colour.
async function iconBoxes(page, png, fills, rects) {
  return page.evaluate(
    async ({ base64, fills, rects }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const scale = Math.min(image.width / 9, image.height / 16);
      const w = Math.round(9 * scale), h = Math.round(16 * scale);
      const canvas = new OffscreenCanvas(w, h);
      const context = canvas.getContext("2d");
      context.drawImage(image, Math.floor((image.width - w) / 2), Math.floor((image.height - h) / 2), w, h, 0, 0, w, h);
      const { data } = context.getImageData(0, 0, w, h);
      const near = (i, fill) => [0, 1, 2].every((c) => Math.abs(data[i + c] - fill[c]) <= 12);
      const find = (fill) => {
        const rows = new Array(h).fill(0), columns = new Array(w).fill(0);
        for (let y = 0; y < h; ++y)
          for (let x = 0; x < w; ++x)
            if (near((y * w + x) * 4, fill)) ++rows[y], ++columns[x];
        const span = (counts, size) => {
          const most = Math.max(...counts), first = counts.findIndex((n) => n > most / 4);
          const last = counts.length - 1 - [...counts].reverse().findIndex((n) => n > most / 4);
          return most ? [first / size, (last + 1) / size] : [0, 0];
        };
        const [x0, x1] = span(columns, w), [y0, y1] = span(rows, h);
        return { x0, x1, y0, y1 };
      };
      return fills.map((fill, k) => {
        const r = rects ? rects[k] : find(fill);
        const rw = (r.x1 - r.x0) * w, rh = (r.y1 - r.y0) * h;
        const colours = new Set(), mean = [0, 0, 0];
        let points = 0, unlike = 0;
        for (let y = Math.round(r.y0 * h + rh * 0.15); y < r.y0 * h + rh * 0.6; ++y)
          for (let x = Math.round(r.x0 * w + rw * 0.22); x < r.x1 * w - rw * 0.22; ++x) {
            const i = (y * w + x) * 4;
            colours.add((data[i] >> 4) * 256 + (data[i + 1] >> 4) * 16 + (data[i + 2] >> 4));
            for (let c = 0; c < 3; ++c) mean[c] += data[i + c];
            ++points;
            unlike += !near(i, fill);
          }
        return { rect: r, aspect: rw / rh, colours: colours.size, unlike: unlike / points,
                 mean: mean.map((m) => m / points) };
      });
    },
    { base64: png.toString("base64"), fills, rects },
  );
}

test("at a stop the buttons' icons are pictures on the canvas, as in the window", async (t) => {
  const fills = kStopButtons.map(spriteColour);
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const web = await canvasShot(page, kStopFrame);
  const window = desktopShot(kStopFrame);
  const wanted = await iconBoxes(page, window, fills);
  const seen = await iconBoxes(page, web, fills, wanted.map((box) => box.rect));
  kStopButtons.forEach((name, k) => {
    const [want, got] = [wanted[k], seen[k]];
    t.diagnostic(`${name}: ${got.colours} colours, ${got.unlike.toFixed(2)} unlike the fill on the canvas; ` +
                 `${want.colours}, ${want.unlike.toFixed(2)} in the window; mean ${got.mean.map(Math.round)} ` +
                 `against ${want.mean.map(Math.round)}`);
    const width = want.rect.x1 - want.rect.x0;
    assert.ok(want.aspect > 0.8 && want.aspect < 1.25 && width > 0.15 && width < 0.3,
              `the window shows no ${name} button at frame ${kStopFrame}: the frame chosen is stale`);
    assert.ok(want.colours > 6 && want.unlike > 1 / 8, `the window's ${name} button shows no picture`);
    assert.ok(got.colours > 6, `${name}: no picture in the icon's box on the canvas (${got.colours} colours)`);
    assert.ok(got.unlike > 1 / 8, `${name}: the icon's box is mostly the button's colour on the canvas`);
    const apart = Math.max(...got.mean.map((m, c) => Math.abs(m - want.mean[c])));
    assert.ok(apart < 12, `${name}: the icon's box strays from the window's by ${apart.toFixed(1)} in a channel`);
  });
  const off = cellDifference(await measure(page, web, kBanner), await measure(page, window, kBanner));
  t.diagnostic(`mean cell difference ${off.toFixed(1)}`);
  assert.ok(off < 8, `the canvas's colours stray from the window's by ${off.toFixed(1)} a channel on average`);
  await context.close();
});

test("while a level plays the canvas is drawn frame after frame, not left blank", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${site.origin}/?play&policy=correct&levels=1`);
  let colours = 0;
  for (let tries = 0; tries < 40 && colours <= 50; ++tries) {
    await page.waitForTimeout(250);
    colours = (await measure(page, await page.locator("#canvas").screenshot(), kBanner)).colours;
  }
  assert.ok(colours > 50, `the canvas stayed blank: ${colours} colours`);
  await context.close();
});
