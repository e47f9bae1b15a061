// The Try panel's own arithmetic, in Node: the trace's camera matrix turned into what of the ground
// it sees, the verify report's plays turned into answers, and the run log's lines into facts.
import { test } from "node:test";
import assert from "node:assert/strict";
import { invert4, viewOnGround } from "../../../../app/edit/page/trace.js";
import { withAnswer } from "../../../../app/edit/page/try.js";
import { factOf, describe } from "../../../../app/edit/page/timeline.js";

// A camera matrix as the trace writes it (column by column), from a level's frame.
const M = [3.0781, 0.0227, 0.0229, 0.0229, 0.0, 1.503, -0.4973, -0.497, -0.0813, 0.8605, 0.868, 0.8675,
           0.9383, -9.9295, -2.5622, -1.9609];
const EYE = [-0.184, 4.0, 4.557];

const project = (m, p) => [0, 1, 2, 3].map((r) => m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r]);

test("invert4 inverts a camera matrix and refuses a singular one", () => {
  const inv = invert4(M);
  for (let c = 0; c < 4; c++)
    for (let r = 0; r < 4; r++) {
      let s = 0;
      for (let k = 0; k < 4; k++) s += M[k * 4 + r] * inv[c * 4 + k];
      assert.ok(Math.abs(s - (r === c ? 1 : 0)) < 1e-9, `M * inv at ${r},${c} is ${s}`);
    }
  assert.equal(invert4(new Array(16).fill(0)), null);
  assert.equal(invert4([1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1]), null);
});

test("the view's ground corners project back onto the canvas corners", () => {
  const ground = viewOnGround(M);
  assert.equal(ground.length, 4);
  // The bottom corners meet the ground close to the camera; they land on the canvas's corners.
  for (const [k, [nx, ny]] of [[0, [-1, -1]], [1, [1, -1]]]) {
    const [x, z] = ground[k];
    const clip = project(M, [x, 0, z]);
    assert.ok(clip[3] > 0, "in front of the camera");
    assert.ok(Math.abs(clip[0] / clip[3] - nx) < 1e-6 && Math.abs(clip[1] / clip[3] - ny) < 1e-6,
              `corner ${k} lands at ${clip[0] / clip[3]}, ${clip[1] / clip[3]}`);
    assert.ok(z > EYE[2], "ahead of the camera, which looks along +z");
  }
  // The top corners look above the horizon's reach: they stop at the drawn reach, not at infinity.
  for (const [x, z] of ground.slice(2)) assert.ok(Number.isFinite(x) && Math.hypot(x - EYE[0], z - EYE[2]) <= 81);
  assert.equal(viewOnGround(null), null);
  assert.equal(viewOnGround([1, 2, 3]), null);
});

test("a verify line's play becomes the right answers with its stop changed", () => {
  const cases = [
    ["1:2,2:1,3:2", "1", "3", "1:3,2:1,3:2"],
    ["1:2,2:1,3:2", "3", "1", "1:2,2:1,3:1"],
    ["1:2,10:1", "2", "3", "1:2,2:3,10:1"],
    ["", "1", "1", "1:1"],
  ];
  for (const [right, stop, option, want] of cases) assert.equal(withAnswer(right, stop, option), want);
});

test("the run log's lines become the timeline's facts", () => {
  const cases = [
    [{ kind: "stop", stop: 1 }, "stop", "stop 1"],
    [{ kind: "select", stop: 2, option: 3, correct: false, timedOut: true, clip: "" }, "select", "stop 2: option 3 wrong (timed out)"],
    [{ kind: "death", object: "Hero", tag: "Player", cause: "Bullet" }, "death", "Hero (Player) dies: Bullet"],
    [{ kind: "hostage", object: "Omar", state: "freed" }, "hostage", "hostage Omar freed"],
    [{ kind: "explode", object: "Barrel" }, "prop", "explode object Barrel"],
    [{ kind: "level", result: "won", seconds: 21.44, stops: 2, stopsPassed: 2 }, "level", "level won after 21.4 s, stops 2/2"],
    [{ kind: "power", power: "Laser", object: "Laser", target: "void" }, "power", "Laser by Laser"],
    [{ kind: "spawn", object: "Bullet" }, null, null],
    [{ kind: "call", object: "x", operation: "y" }, null, null],
  ];
  for (const [event, fact, text] of cases) {
    assert.equal(factOf(event), fact, event.kind);
    if (text) assert.equal(describe(event), text);
  }
});
