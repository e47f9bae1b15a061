// `freezeframe edit` in Debian's Chromium, as a designer uses it: every test works on its own copy
// of the shipped content and checks what the page left on disk.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { cp, mkdtemp, readFile, rm, writeFile, mkdir } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

const repo = new URL("../../", import.meta.url).pathname;
const binary = process.env.FF_APP_BINARY ?? join(repo, "build/app/freezeframe");
const shots = process.env.FF_EDIT_SHOTS;  // a folder for the screenshots, when set
let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.FF_CHROMIUM ?? "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
  if (shots) await mkdir(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
});

// A fresh content folder, an editor serving it and a page open on `hash` ("#level01").
async function openEditor(t, hash = "") {
  const dir = await mkdtemp(join(tmpdir(), "ff-edit-browser-"));
  const content = join(dir, "content");
  await cp(join(repo, "content"), content, { recursive: true });
  const server = spawn(binary, ["edit", "--content", content], { stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  server.stderr.on("data", (d) => (stderr += d));
  const url = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: server.stdout });
    lines.once("line", resolve);
    server.once("exit", (code) => reject(new Error(`freezeframe edit ended (${code}): ${stderr}`)));
  });
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("dialog", (d) => d.accept());
  t.after(async () => {
    await context.close();
    server.kill("SIGINT");
    await new Promise((resolve) => (server.exitCode !== null ? resolve() : server.once("exit", resolve)));
    await rm(dir, { recursive: true, force: true });
  });
  await page.goto(url + hash);
  await page.waitForSelector("#scenes li.selected");
  const file = (name) => join(content, "scenes", `${name}.json`);
  return { page, content, file, errors };
}

// The middle of the first cluster of pixels of `color` on the map (the markers are drawn in their kind's colour).
async function markerOnMap(page, color) {
  const box = await page.locator("#map").boundingBox();
  // The map draws on its next display frame: wait until the marker is there.
  const handle = await page.waitForFunction((rgb) => {
    const canvas = document.getElementById("map");
    const g = canvas.getContext("2d");
    const { width, height } = canvas;
    const px = g.getImageData(0, 0, width, height).data;
    const match = (i) => Math.abs(px[i] - rgb[0]) < 6 && Math.abs(px[i + 1] - rgb[1]) < 6 && Math.abs(px[i + 2] - rgb[2]) < 6;
    let first = -1;
    for (let i = 0; i < px.length && first < 0; i += 4) if (match(i)) first = i / 4;
    if (first < 0) return null;
    const fx = first % width, fy = Math.floor(first / width);
    let sx = 0, sy = 0, n = 0;
    for (let y = Math.max(fy - 2, 0); y < Math.min(fy + 24, height); ++y)
      for (let x = Math.max(fx - 20, 0); x < Math.min(fx + 20, width); ++x)
        if (match((y * width + x) * 4)) { sx += x; sy += y; ++n; }
    const scale = canvas.getBoundingClientRect().width / width;
    return [(sx / n) * scale, (sy / n) * scale];
  }, color, { timeout: 10000 });
  const at = await handle.jsonValue();
  return [box.x + at[0], box.y + at[1]];
}

// The rendered preview: how many of its pixels differ from the sky, and whether the safe area's outline is on it.
async function previewPixels(page) {
  return page.evaluate(() => {
    const picture = document.getElementById("preview");
    const copy = document.createElement("canvas");
    copy.width = picture.width;
    copy.height = picture.height;
    const g = copy.getContext("2d");
    g.drawImage(picture, 0, 0);
    const px = g.getImageData(0, 0, copy.width, copy.height).data;
    let notSky = 0;
    for (let i = 0; i < px.length; i += 4) if (Math.abs(px[i] - 0xb3) + Math.abs(px[i + 1] - 0xe5) + Math.abs(px[i + 2] - 0xfc) > 30) ++notSky;
    const area = document.getElementById("preview-area");
    const a = area.getContext("2d").getImageData(0, 0, area.width, area.height).data;
    let outline = 0, ring = 0;
    for (let i = 0; i < a.length; i += 4) {
      if (a[i] > 200 && a[i + 1] > 200 && a[i + 2] < 120 && a[i + 3] > 200) ++outline;
      if (a[i] < 60 && a[i + 1] > 200 && a[i + 2] > 80 && a[i + 2] < 160 && a[i + 3] > 200) ++ring;
    }
    return { notSky, total: px.length / 4, outline, ring, stop: document.getElementById("preview-pane").dataset.stop };
  });
}

test("the preview shows each stop of the level through the camera, with the safe area outlined and what the answer acts on ringed", async (t) => {
  const { page, errors } = await openEditor(t, "#level01");
  await page.waitForSelector("#preview-stops button");
  assert.deepEqual(await page.locator("#preview-stops button").allTextContents(), ["stop 1", "stop 2", "stop 3"]);
  const first = await previewPixels(page);
  assert.equal(first.stop, "1");
  // The ground and the figures fill a good part of the picture; the sky the rest.
  assert.ok(first.notSky > first.total * 0.2 && first.notSky < first.total * 0.95, JSON.stringify(first));
  assert.ok(first.outline > 200, `the safe area's outline is missing: ${JSON.stringify(first)}`);
  // What the right answer acts on (the guard) is ringed in green: seen, inside the safe area.
  assert.ok(first.ring > 20, `no green ring on the guard: ${JSON.stringify(first)}`);
  assert.match(await page.textContent("#preview-note"), /stop 1: the main camera at frame \d+/);
  if (shots) await page.screenshot({ path: join(shots, "editor-stop-preview.png") });

  await page.click("#preview-stops button[data-stop='3']");
  const third = await previewPixels(page);
  assert.equal(third.stop, "3");
  assert.equal(await page.getAttribute("#preview-stops button.selected", "data-stop"), "3");
  assert.deepEqual(errors, []);
});

test("a stop picked on the map is the stop the preview shows", async (t) => {
  const level = JSON.parse(await readFile(join(repo, "content/scenes/level01.json"), "utf8"));
  const second = level.objects.findIndex((o) => o.id === "stop2");
  assert.ok(second >= 0, "level01 has no object stop2");
  const { page } = await openEditor(t, `#level01/objects/${second}`);
  await page.waitForSelector("#preview-stops button");
  await page.waitForFunction(() => document.getElementById("preview-pane").dataset.stop === "2");
  assert.match(await page.textContent("#inspector"), /stop2/);
  // A stop clicked on the map: the inspector names it and the preview shows it.
  const [x, y] = await markerOnMap(page, [0xe5, 0x39, 0x35]);
  await page.mouse.click(x, y);
  const name = (await page.textContent("#inspector")).match(/stop(\d)/);
  assert.ok(name, await page.textContent("#inspector"));
  assert.notEqual(name[1], "2", "the marker clicked should be another stop than the one selected");
  assert.equal(await page.evaluate(() => document.getElementById("preview-pane").dataset.stop), name[1]);
});

test("an enemy dragged on the map and saved moves in the file, and nothing else in it changes", async (t) => {
  const { page, file, errors } = await openEditor(t, "#level01");
  const before = await readFile(file("level01"), "utf8");
  const [x, y] = await markerOnMap(page, [0xd8, 0x1b, 0x60]);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 30, y + 10, { steps: 5 });
  await page.mouse.move(x + 60, y + 20, { steps: 5 });
  await page.mouse.up();
  assert.match(await page.textContent("#file-name"), /\(changed\)/);
  await page.click("#save");
  await page.waitForFunction(() => /^saved /.test(document.getElementById("status").textContent));
  const afterSave = await readFile(file("level01"), "utf8");
  const was = before.split("\n"), now = afterSave.split("\n");
  assert.equal(now.length, was.length);
  const changed = now.map((line, k) => [k, line]).filter(([k, line]) => line !== was[k]);
  assert.equal(changed.length, 1, changed.map(([, l]) => l).join("\n"));
  assert.match(changed[0][1], /"template": "Enemy\w+".*"position": \[/);
  // The preview plays the saved level again and still finds its stops.
  await page.waitForSelector("#preview-stops button");
  assert.deepEqual(errors, []);
});

test("a save over a change made on disk meanwhile is refused, and the change on disk stays", async (t) => {
  const { page, file } = await openEditor(t, "#level01");
  const [x, y] = await markerOnMap(page, [0xd8, 0x1b, 0x60]);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 40, y, { steps: 5 });
  await page.mouse.up();
  const outside = (await readFile(file("level01"), "utf8")).replace('"name": "Guard"', '"name": "Gate Guard"');
  await writeFile(file("level01"), outside);
  await page.click("#save");
  await page.waitForFunction(() => /changed on disk/.test(document.getElementById("status").textContent));
  assert.equal(await page.isVisible("#banner"), true);
  assert.equal(await readFile(file("level01"), "utf8"), outside);
});

test("a field set out of range is listed by the check, refused on save, and saved once fixed", async (t) => {
  const level = JSON.parse(await readFile(join(repo, "content/scenes/level01.json"), "utf8"));
  const guard = level.objects.findIndex((o) => o.id === "guard");
  assert.ok(guard >= 0, "level01 has no object guard");
  const { page, file, errors } = await openEditor(t, `#level01/objects/${guard}`);
  const before = await readFile(file("level01"), "utf8");
  const roll = `#inspector input[data-pointer="/objects/${guard}/rotation/2"]`;
  await page.fill(roll, "1e40");
  await page.waitForSelector("#problems li:not(.ok)");
  const problem = await page.textContent("#problems li");
  assert.match(problem, /expected a number within float range/);
  assert.match(problem, new RegExp(`scenes/level01.json:\\d+:\\d+ /objects/${guard}/rotation/2`));
  // A click on the problem puts the cursor in its field.
  await page.click(`#inspector input[data-pointer="/objects/${guard}/position/0"]`);
  await page.click("#problems li");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.pointer), `/objects/${guard}/rotation/2`);

  await page.click("#save");
  await page.waitForFunction(() => document.getElementById("status").classList.contains("error"));
  assert.equal(await readFile(file("level01"), "utf8"), before);

  await page.fill(roll, "5");
  await page.waitForSelector("#problems li.ok");
  await page.click("#save");
  await page.waitForFunction(() => /^saved /.test(document.getElementById("status").textContent));
  const saved = JSON.parse(await readFile(file("level01"), "utf8"));
  assert.deepEqual(saved.objects[guard].rotation, [0, 185, 5]);
  assert.deepEqual({ ...saved.objects[guard], rotation: null }, { ...level.objects[guard], rotation: null });
  assert.deepEqual(errors, []);
});

test("undo takes back a drag, past a save too, and the file on disk ends as it began", async (t) => {
  const { page, file, errors } = await openEditor(t, "#level01");
  const before = await readFile(file("level01"), "utf8");
  const [x, y] = await markerOnMap(page, [0xd8, 0x1b, 0x60]);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 50, y + 10, { steps: 8 });
  await page.mouse.up();
  assert.match(await page.textContent("#file-name"), /\(changed\)/);
  await page.click("#save");
  await page.waitForFunction(() => /^saved /.test(document.getElementById("status").textContent));
  assert.notEqual(await readFile(file("level01"), "utf8"), before);
  // The whole drag is one step back; the page then differs from the saved file again.
  await page.click("#undo");
  assert.match(await page.textContent("#file-name"), /\(changed\)/);
  await page.click("#save");
  await page.waitForFunction(() => /^saved /.test(document.getElementById("status").textContent));
  assert.equal(await readFile(file("level01"), "utf8"), before);
  // Redo brings the drag back.
  await page.click("#redo");
  assert.match(await page.textContent("#file-name"), /\(changed\)/);
  assert.deepEqual(errors, []);
});

test("a button added to a stop is written to the records and listed by the director, and the level still checks", async (t) => {
  const level = JSON.parse(await readFile(join(repo, "content/scenes/level01.json"), "utf8"));
  const second = level.objects.findIndex((o) => o.id === "stop2");
  const { page, content, file, errors } = await openEditor(t, `#level01/objects/${second}`);
  const recordsPath = join(content, "records", "level01.json");
  const recordsBefore = JSON.parse(await readFile(recordsPath, "utf8"));
  await page.waitForSelector("#add-option");
  const cards = await page.locator("#stop-editor fieldset.option").count();
  await page.click("#add-option");
  assert.equal(await page.locator("#stop-editor fieldset.option").count(), cards + 1);
  await page.click("#save");
  await page.waitForFunction(() => /^saved /.test(document.getElementById("status").textContent), null, { timeout: 15000 });
  const records = JSON.parse(await readFile(recordsPath, "utf8"));
  const added = Object.keys(records).filter((k) => !(k in recordsBefore));
  assert.equal(added.length, 1, JSON.stringify(Object.keys(records)));
  assert.equal(records[added[0]].idEvento, 2);
  assert.equal(records[added[0]].correctChoise, false);
  const scene = await readFile(file("level01"), "utf8");
  assert.ok(scene.includes(`"level01/${added[0]}"`), "the director does not list the new record");
  const check = spawn(binary, ["check", "--content", content]);
  assert.equal(await new Promise((resolve) => check.once("exit", resolve)), 0);
  assert.deepEqual(errors, []);
});

test("Try plays the level on the server and shows its run as a timeline, writing nothing", async (t) => {
  const { page, file, errors } = await openEditor(t, "#level02");
  const before = await readFile(file("level02"), "utf8");
  await page.selectOption("#try-mode", "run");
  await page.selectOption("#try-policy", "correct");
  await page.click("#try-run");
  await page.waitForSelector(".timeline-list li", { timeout: 60000 });
  const lines = await page.locator(".timeline-list li").allTextContents();
  assert.ok(lines.some((l) => /stop/i.test(l)), lines.join("\n"));
  assert.ok(lines.some((l) => /won/.test(l)), lines.join("\n"));
  // The trace replays: the slider has the run's frames.
  assert.ok(Number(await page.getAttribute("#try-scrub", "max")) > 100);
  if (shots) await page.screenshot({ path: join(shots, "editor-timeline.png") });
  assert.equal(await readFile(file("level02"), "utf8"), before);
  assert.deepEqual(errors, []);
});
