#include "engine/view/WebGlQueries.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Chromium keeps most GL state on the page's side but asks its GPU process for these, which
// first waits for every command queued before: the whole frame drawn so far. ImGui's GLES3
// backend asks for them on every frame to restore them afterwards. The context's own setters
// are wrapped so that it remembers what was set; the starting values are asked once. A call
// GL refuses (a negative size) leaves the remembered value as it was, as it does GL's.
// clang-format off
EM_JS(void, ff_answer_gl_queries_on_the_page, (), {
  const gl = GL.currentContext && GL.currentContext.GLctx;
  if (!gl || gl.ffQueriesAnswered) return;
  gl.ffQueriesAnswered = true;
  const kept = new Map();
  for (const name of [gl.SCISSOR_BOX, gl.BLEND_SRC_RGB, gl.BLEND_DST_RGB, gl.BLEND_SRC_ALPHA, gl.BLEND_DST_ALPHA,
                      gl.BLEND_EQUATION_RGB, gl.BLEND_EQUATION_ALPHA])
    kept.set(name, gl.getParameter(name));
  const after = (method, remember) => {
    const set = gl[method].bind(gl);
    gl[method] = (...args) => { set(...args); remember(...args); };
  };
  after("scissor", (x, y, w, h) => {
    if (w >= 0 && h >= 0) kept.set(gl.SCISSOR_BOX, new Int32Array([x, y, w, h]));
  });
  const blend = (srcRgb, dstRgb, srcAlpha, dstAlpha) => {
    kept.set(gl.BLEND_SRC_RGB, srcRgb).set(gl.BLEND_DST_RGB, dstRgb);
    kept.set(gl.BLEND_SRC_ALPHA, srcAlpha).set(gl.BLEND_DST_ALPHA, dstAlpha);
  };
  after("blendFunc", (src, dst) => blend(src, dst, src, dst));
  after("blendFuncSeparate", blend);
  const equation = (rgb, alpha) => kept.set(gl.BLEND_EQUATION_RGB, rgb).set(gl.BLEND_EQUATION_ALPHA, alpha);
  after("blendEquation", (mode) => equation(mode, mode));
  after("blendEquationSeparate", equation);
  const get = gl.getParameter.bind(gl);
  gl.getParameter = (name) => {
    if (!kept.has(name)) return get(name);
    const value = kept.get(name);
    return value instanceof Int32Array ? new Int32Array(value) : value;
  };
});
// clang-format on

namespace engine {
void AnswerGlQueriesOnThePage() { ff_answer_gl_queries_on_the_page(); }
}  // namespace engine

#else

namespace engine {
void AnswerGlQueriesOnThePage() {}
}  // namespace engine

#endif
