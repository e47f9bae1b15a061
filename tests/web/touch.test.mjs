// A player's own taps on the game drawn in a phone-sized Chromium: a finger on the right option's
// button at level 1's first stop and a mouse click at its second, each turning the stop's progress
// marker the pass colour, and the sound the browser holds back until the first tap.
// Until that tap the test runs no script in the page (to the browser a script run by the test is a
// user gesture): it reads the console, the canvas's box through the DevTools protocol and the
// screen as PNG pictures.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { readPng, rgb, near } from "./png.mjs";
import { phone, servedForTests } from "./serve.mjs";

const content = new URL("../../content/", import.meta.url).pathname;
const json = (path) => JSON.parse(readFileSync(join(content, path), "utf8"));
// Chromium's strict sound policy, the one pages get by default: an audio context starts only
// after a gesture. (--autoplay-policy=user-gesture-required holds back media elements but lets
// a top-level page's audio context run from the start.)
const site = servedForTests(["--autoplay-policy=document-user-activation-required"]);

// The HUD as content lays it out, in canvas units (y down).
function find(object, id) {
  if (object.id === id) return object;
  for (const child of object.children ?? []) {
    const found = find(child, id);
    if (found) return found;
  }
  return null;
}
const rectOf = (object) => object.components.find((c) => c.type === "RectTransform");
const director = json("templates/LevelDirector.json");
const gameplay = director.components.find((c) => c.type === "Gameplay");
const hud = find(director, "canvas").components.find((c) => c.type === "Canvas").screenSize;
const kPass = rgb(gameplay.pass);
const kMarker = rectOf(json("templates/ProgressMarker.json")).size;
const progress = rectOf(find(director, "progress"));

// Where to tap level 1's right option at a stop, and the colour its button is drawn in. The buttons
// sit side by side in the row, centred on it: a button's width per place from the row's centre is
// inside the button whatever the gap between them (while it is under a button's width per gap).
// The row's centre is the button's centre in y.
function rightButton(stop) {
  const scene = json("scenes/level01.json").objects.find((o) => o.id === "director").set.Gameplay;
  const records = json("records/level01.json");
  const buttons = scene.lstEventos.map((ref) => records[ref.asset.split("/")[1]])
    .filter((r) => r.idEvento === stop && r.ButtonType);
  const k = buttons.findIndex((r) => r.correctChoise);
  assert.ok(k >= 0, `stop ${stop} has no right button`);
  const row = rectOf(find(director, "buttons")), anchor = row.anchor ?? [0.5, 0.5];
  const [width, height] = rectOf(json("templates/OptionButton.json")).size;
  const sprite = json(`sprites/${buttons[k].main.asset.split("/")[0]}.json`)[buttons[k].main.asset.split("/")[1]];
  return {
    x: hud[0] * anchor[0] + row.anchoredPosition[0] + (k - (buttons.length - 1) / 2) * width,
    y: hud[1] * (1 - anchor[1]) - row.anchoredPosition[1],
    // In the rim above the picture (which fills the middle, its caption under it): the button's
    // own colour shows there once it has grown nearly to its full size.
    rimY: hud[1] * (1 - anchor[1]) - row.anchoredPosition[1] - height * 0.44,
    colour: rgb(sprite.color),
  };
}

// The page seen from outside: its console lines, its canvas's box and pictures of it.
async function watch(page) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  const cdp = await page.context().newCDPSession(page);
  const waitLine = async (pattern, what, timeout = 90000) => {
    for (const end = Date.now() + timeout; Date.now() < end; await sleep(50)) {
      const line = lines.find((l) => pattern.test(l));
      if (line) return line;
    }
    assert.fail(`no ${what} in ${timeout / 1000} s; the console:\n${lines.join("\n")}`);
  };
  const box = async () => {
    const { root } = await cdp.send("DOM.getDocument");
    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#canvas" });
    const [x0, y0, x1, , , y2] = (await cdp.send("DOM.getBoxModel", { nodeId })).model.content;
    return { x: x0, y: y0, width: x1 - x0, height: y2 - y0 };
  };
  // Canvas units to a point of a box of that size: the picture is letterboxed in it, centred.
  const place = (b, cx, cy) => {
    const scale = Math.min(b.width / hud[0], b.height / hud[1]);
    return [b.x + (b.width - hud[0] * scale) / 2 + cx * scale, b.y + (b.height - hud[1] * scale) / 2 + cy * scale, scale];
  };
  const shot = async () => {
    const b = await box();
    const { data } = await cdp.send("Page.captureScreenshot", { format: "png", clip: { ...b, scale: 1 } });
    const png = readPng(Buffer.from(data, "base64"));
    const size = { x: 0, y: 0, width: png.width, height: png.height };
    return { ...png, at: (cx, cy) => png.pixel(...place(size, cx, cy)), scale: place(size, 0, 0)[2] };
  };
  return { lines, waitLine, box, place, shot };
}

// Pixels of the pass colour where the markers hang: across the progress bar, in the screen's top quarter.
function passPixels(picture) {
  let n = 0;
  const step = 1 / picture.scale;  // one picture pixel, in canvas units
  const left = hud[0] * (progress.anchor ?? [0.5])[0] - progress.size[0] / 2;
  for (let y = 0; y < hud[1] / 4; y += step)
    for (let x = left; x < left + progress.size[0]; x += step) n += near(picture.at(x, y), kPass) ? 1 : 0;
  return n;
}

async function waitUntil(check, what, timeout = 60000) {
  for (const end = Date.now() + timeout; Date.now() < end; await sleep(100)) if (await check()) return;
  assert.fail(`${typeof what === "function" ? what() : what} in ${timeout / 1000} s`);
}

test("a finger's tap and a mouse click on the right buttons pass the stops, and the first tap starts the sound", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  const { lines, waitLine, box, place, shot } = await watch(page);
  // No policy: the player taps. The frames bound keeps the step fixed, frame k the same moment
  // whatever the browser's pace, and is far beyond what the test plays.
  await page.goto(`${site.origin}/?play&levels=1&seed=1&frames=36000&verbose`);
  await waitLine(/^sound /, "word of the sound");
  await waitLine(/^OptionButton \(/, "option buttons");
  const markerArea = kMarker[0] * kMarker[1];

  const first = rightButton(1);
  let seen;
  await waitUntil(async () => near((seen = (await shot()).at(first.x, first.rimY)), first.colour),
                  () => `stop 1's right button not shown at ${first.x}, ${first.rimY} (${seen} there, not ${first.colour})`);
  const passedBefore = passPixels(await shot());
  assert.deepEqual(lines.filter((l) => /^sound /.test(l)), ["sound suspended"], "the sound ran before any gesture");
  const [tx, ty] = place(await box(), first.x, first.y);
  await page.touchscreen.tap(tx, ty);
  await waitLine(/^EVENTO 0$/, "pass of stop 1 after the tap");
  await waitLine(/^sound running$/, "sound after the first tap");
  let picture;
  await waitUntil(async () => passPixels((picture = await shot())) - passedBefore >= markerArea * picture.scale ** 2 / 2,
                  "stop 1's marker did not turn the pass colour");

  // The praise banner of stop 1 may wear stop 2's button colour where its rim is: stop 2 first.
  await waitUntil(async () => lines.filter((l) => /^OptionButton \(/.test(l)).length >= 2, "no option buttons at stop 2");
  const second = rightButton(2);
  await waitUntil(async () => near((await shot()).at(second.x, second.rimY), second.colour), "stop 2's right button not shown");
  const passedOne = passPixels(await shot());
  const [mx, my] = place(await box(), second.x, second.y);
  await page.mouse.click(mx, my);
  await waitLine(/^EVENTO 1$/, "pass of stop 2 after the click");
  await waitUntil(async () => passPixels((picture = await shot())) - passedOne >= markerArea * picture.scale ** 2 / 2,
                  "stop 2's marker did not turn the pass colour");

  assert.deepEqual(lines.filter((l) => /no audio device/.test(l)), [], "the game's audio device did not open");
  await context.close();
});

test("in a wide desktop browser at a fractional pixel ratio, the canvas between black sides, a click lands on the button drawn", async () => {
  const context = await site.newContext({ viewport: { width: 1024, height: 600 }, deviceScaleFactor: 1.5 });
  const page = await context.newPage();
  const { waitLine, box, place, shot } = await watch(page);
  await page.goto(`${site.origin}/?play&levels=1&seed=1&frames=36000&verbose`);
  await waitLine(/^OptionButton \(/, "option buttons");
  const first = rightButton(1);
  let seen;
  await waitUntil(async () => near((seen = (await shot()).at(first.x, first.rimY)), first.colour),
                  () => `stop 1's right button not shown at ${first.x}, ${first.rimY} (${seen} there, not ${first.colour})`);
  const passedBefore = passPixels(await shot());
  const [mx, my] = place(await box(), first.x, first.y);
  await page.mouse.click(mx, my);
  await waitLine(/^EVENTO 0$/, "pass of stop 1 after the click");
  let picture;
  await waitUntil(async () => passPixels((picture = await shot())) - passedBefore >= kMarker[0] * kMarker[1] * picture.scale ** 2 / 2,
                  "stop 1's marker did not turn the pass colour");
  await context.close();
});
