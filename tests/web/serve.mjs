// The web build's folder served on 127.0.0.1, as any static server would, for the page tests, and
// the browser they open it in.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

const root = process.env.FF_WEB_DIR ?? new URL("../../build-web/web/", import.meta.url).pathname;
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };

export async function serve() {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    if (path.includes("..")) return response.writeHead(400).end();
    try {
      const body = await readFile(join(root, path === "/" ? "index.html" : path));
      response.writeHead(200, { "content-type": types[extname(path) || ".html"] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// Debian's Chromium, headless, drawing WebGL2 in software.
export function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.FF_CHROMIUM ?? "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", ...extraArgs],
  });
}

// A phone held upright: a touch screen at pixel ratio 2.
export const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };

// For one test file: the folder served and the browser opened before its tests, both closed after.
export function servedForTests(extraArgs = []) {
  let server, browser;
  const site = { origin: "", newContext: (options) => browser.newContext(options) };
  before(async () => {
    server = await serve();
    site.origin = server.origin;
    browser = await launch(extraArgs);
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });
  return site;
}
