// The web build's page in Debian's Chromium: the headless player plays a level to its end, and the
// save kept in the browser's storage carries the next visit on to the next level.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

let server, browser, origin;

before(async () => {
  server = await serve();
  origin = server.origin;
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

async function playedLines(page, query) {
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exit), "0");
  return (await page.textContent("#status")).split("\n");
}

test("the correct player wins level 1, and a reload goes on with level 2", async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const first = await playedLines(page, "policy=correct&levels=1&seed=1");
  assert.ok(first.some((l) => /^level 1 scene 1 level01 won stops 3\/3 money 110 /.test(l)), first.join("\n"));
  const second = await playedLines(page, "policy=correct&levels=1&seed=1");
  assert.ok(second.some((l) => /^level 2 scene 2 level02 won stops 2\/2 /.test(l)), second.join("\n"));
  assert.equal(await page.isHidden("#notice"), true);
  await context.close();
});

test("a new visitor starts at level 1, whatever another one saved", async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const lines = await playedLines(page, "policy=wrong&levels=1&seed=7");
  assert.ok(lines.some((l) => /^level 1 scene 1 level01 /.test(l)), lines.join("\n"));
  await context.close();
});

test("query values that are not what they should be fall back to the defaults", async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const lines = await playedLines(page, "policy=rm%20-rf&levels=--help&seed=x");
  assert.ok(lines.some((l) => /^level 1 scene 1 level01 won /.test(l)), lines.join("\n"));
  await context.close();
});
