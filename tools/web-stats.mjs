// Frame times of a level played by the correct player: the page in headless Chromium's software
// WebGL at pixel ratio 1 and 2 on a phone viewport, and the desktop window under Xvfb at the same
// number of drawn pixels. Runs are interleaved and repeated; the figures are medians of them all.
//
// Three figures per web run, because the page's own --stats times only our frame's CPU work: the
// browser queues WebGL calls and its GPU process rasterises them later.
//   work      our frame's CPU time (--stats, as the desktop prints it)
//   interval  the time between animation frames, what a player sees as the frame rate
//   finished  the animation callback plus gl.finish(): the frame drawn to its last pixel, in a
//             run of its own (waiting for the GPU takes away the overlap a normal run has)
// The desktop's --stats already counts rasterisation: the software GL finishes a frame in its swap.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";

const root = new URL("..", import.meta.url).pathname;
const require = createRequire(join(root, "tests/web/package.json"));
const { chromium } = require("playwright-core");
const { serve } = await import(join(root, "tests/web/serve.mjs"));

const flag = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
};
const repeats = Number(flag("--repeats", "3"));
const levels = flag("--levels", "1");
const ratios = flag("--ratio", "1,2").split(",").map(Number);
const native = process.env.FF_NATIVE ?? join(root, "build/app/freezeframe");

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  const n = s.length;
  return n === 0 ? NaN : n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};
const statsMedian = (line) => Number(/median ([0-9.]+) ms/.exec(line ?? "")?.[1] ?? NaN);

// Wraps the page's animation frames before the game's script asks for any.
function watchFrames(finish) {
  const times = { interval: [], callback: [], buffer: "" };
  let gl = null, last = null;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const context = getContext.apply(this, args);
    if (this.id === "canvas" && context && !gl) gl = context;
    return context;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((stamp) => {
      if (last !== null) times.interval.push(stamp - last);
      last = stamp;
      const start = performance.now();
      callback(stamp);
      if (finish && gl) gl.finish();
      times.callback.push(performance.now() - start);
      const c = document.getElementById("canvas");
      if (c?.width) times.buffer = `${c.width}x${c.height}`;
    });
  window.__frameTimes = times;
}

async function playPage(browser, origin, ratio, finish) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                             deviceScaleFactor: ratio });
  const page = await context.newPage();
  let stats = null;
  page.on("console", (m) => {
    if (m.text().startsWith("frame stats:")) stats = m.text();
  });
  await page.addInitScript(watchFrames, finish);
  await page.goto(`${origin}/?play&policy=correct&levels=${levels}&stats`);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, null,
                              { timeout: 180000, polling: 1000 });  // its own animation frames would be counted
  const result = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { times: window.__frameTimes,
             box: `${Math.round(c.clientWidth * devicePixelRatio)}x${Math.round(c.clientHeight * devicePixelRatio)}` };
  });
  await context.close();
  return { work: statsMedian(stats), interval: median(result.times.interval), callback: median(result.times.callback),
           buffer: result.times.buffer, box: result.box };
}

// A screen whose 0.9 the window is as tall as the phone's shown canvas at that ratio.
function playDesktop(screenHeight) {
  const dir = mkdtempSync(join(tmpdir(), "ff-web-stats-"));
  try {
    const out = execFileSync("xvfb-run", ["-a", "-s", `-screen 0 1280x${screenHeight}x24`, native, "play", "--policy",
                                          "correct", "--levels", levels, "--stats", "--data-dir", dir],
                             { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    return { work: statsMedian(out.split("\n").find((l) => l.startsWith("frame stats:"))) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const server = await serve();
const browser = await chromium.launch({
  executablePath: process.env.FF_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
const runs = {};
const keep = (name, value) => (runs[name] ??= []).push(value);
try {
  for (let round = 1; round <= repeats; ++round) {
    for (const ratio of ratios) {
      const shownHeight = Math.round(693 * ratio);  // the 9:16 picture in a 390 px wide viewport
      keep(`desktop ${ratio}`, playDesktop(Math.ceil(shownHeight / 0.9)));
      keep(`web ${ratio}`, await playPage(browser, server.origin, ratio, false));
      keep(`web ${ratio} finish`, await playPage(browser, server.origin, ratio, true));
    }
    keep("desktop default", playDesktop(1024));
    process.stderr.write(`round ${round} of ${repeats} done\n`);
  }
} finally {
  await browser.close();
  server.close();
}

const of = (name, key) => median(runs[name].map((r) => r[key]));
const ms = (v) => `${v.toFixed(2)} ms`;
console.log(`level ${levels}, correct player, ${repeats} interleaved round(s); medians of the per-run medians`);
console.log(`desktop default window (1280x1024 screen): work ${ms(of("desktop default", "work"))}`);
for (const ratio of ratios) {
  const web = runs[`web ${ratio}`], desktop = of(`desktop ${ratio}`, "work");
  const finished = of(`web ${ratio} finish`, "callback");
  console.log(`pixel ratio ${ratio}: drawing buffer ${web[0].buffer}, canvas box ${web[0].box}`);
  console.log(`  desktop window as tall (${Math.round(693 * ratio)} px): work ${ms(desktop)}`);
  console.log(`  web work ${ms(of(`web ${ratio}`, "work"))} (${(of(`web ${ratio}`, "work") / desktop).toFixed(2)}x), ` +
              `callback ${ms(of(`web ${ratio}`, "callback"))}, interval ${ms(of(`web ${ratio}`, "interval"))}, ` +
              `finished ${ms(finished)} (${(finished / desktop).toFixed(2)}x)`);
  console.log(`  web work vs the default desktop window: ${(of(`web ${ratio}`, "work") / of("desktop default", "work")).toFixed(2)}x`);
}
