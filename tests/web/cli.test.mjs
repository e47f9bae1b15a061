// The web build's command line under Node.js, where no page is there to draw in.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const cli = process.env.FF_WEB_CLI ?? new URL("../../build-web/app/freezeframe.js", import.meta.url).pathname;
const content = new URL("../../content", import.meta.url).pathname;

test("play under Node.js says that no window can be shown and fails", () => {
  const dir = mkdtempSync(join(tmpdir(), "ff-cli-"));
  try {
    const run = spawnSync("node", [cli, "play", "--content", content, "--data-dir", dir], { encoding: "utf8" });
    assert.equal(run.status, 1, run.stderr);
    assert.match(run.stderr, /^freezeframe play: cannot open a display \(not in a web page\)\nno window can be shown here; 'freezeframe run' plays the game without one\n/);
    assert.doesNotMatch(run.stderr, /exception/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
