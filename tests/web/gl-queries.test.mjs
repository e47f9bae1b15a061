// The page's WebGL context answers the scissor box and the blend state from what was set on it (the
// GPU process is not asked on every frame): the answers must be the ones the GPU process would give.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, servedForTests } from "./serve.mjs";

const site = servedForTests();

test("the remembered scissor box and blend state are the GPU's, after the game's frames and after each setter", async () => {
  const context = await site.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${site.origin}/?play&policy=correct&levels=1`);
  await page.waitForFunction(() => typeof GL !== "undefined" && GL.currentContext?.GLctx, null, { timeout: 30000 });
  await page.waitForTimeout(1500);  // some frames of the game, ImGui's restores among them
  const mismatches = await page.evaluate(() => {
    const gl = GL.currentContext.GLctx;
    const names = { SCISSOR_BOX: gl.SCISSOR_BOX, BLEND_SRC_RGB: gl.BLEND_SRC_RGB, BLEND_DST_RGB: gl.BLEND_DST_RGB,
                    BLEND_SRC_ALPHA: gl.BLEND_SRC_ALPHA, BLEND_DST_ALPHA: gl.BLEND_DST_ALPHA,
                    BLEND_EQUATION_RGB: gl.BLEND_EQUATION_RGB, BLEND_EQUATION_ALPHA: gl.BLEND_EQUATION_ALPHA };
    const asked = (name) => WebGL2RenderingContext.prototype.getParameter.call(gl, name);
    const text = (v) => (ArrayBuffer.isView(v) ? Array.from(v).join(",") : String(v));
    const wrong = Object.hasOwn(gl, "getParameter") ? [] : ["the context asks the GPU process for everything"];
    const compare = (when) => {
      for (const [label, name] of Object.entries(names))
        if (text(gl.getParameter(name)) !== text(asked(name)))
          wrong.push(`${when}: ${label} answered ${text(gl.getParameter(name))}, the GPU has ${text(asked(name))}`);
    };
    compare("after the game's frames");
    const steps = [
      ["scissor(3, 4, 50, 60)", () => gl.scissor(3, 4, 50, 60)],
      ["scissor(-5, -6, 7, 8)", () => gl.scissor(-5, -6, 7, 8)],
      ["scissor with a negative width (refused)", () => gl.scissor(1, 1, -2, 5)],
      ["blendFunc(SRC_ALPHA, ONE)", () => gl.blendFunc(gl.SRC_ALPHA, gl.ONE)],
      ["blendFuncSeparate", () => gl.blendFuncSeparate(gl.ONE, gl.ZERO, gl.DST_COLOR, gl.ONE_MINUS_SRC_ALPHA)],
      ["blendEquation(FUNC_SUBTRACT)", () => gl.blendEquation(gl.FUNC_SUBTRACT)],
      ["blendEquationSeparate", () => gl.blendEquationSeparate(gl.FUNC_ADD, gl.MAX)],
    ];
    for (const [label, step] of steps) {
      step();
      compare(`after ${label}`);
    }
    gl.getError();  // the refused call's error is the test's, not the game's
    return wrong;
  });
  assert.deepEqual(mismatches, []);
  await context.close();
});
