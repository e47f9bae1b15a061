#pragma once

// The painters' OpenGL. The desktop draws with fixed-function GL 2.1; WebGL2 has none of it,
// so there the same subset is drawn through one shader (FixedFunctionGl).
#ifdef __EMSCRIPTEN__
#include "engine/view/FixedFunctionGl.h"
#else
#include <SDL_opengl.h>
#endif
