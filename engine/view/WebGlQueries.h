#pragma once

namespace engine {

// Makes the current WebGL context answer the state queries that cost a round trip to the
// browser's GPU process (the scissor box, the blend functions and equations) from what was set
// on it. Call once, after the context is made current. The web build only; a no-op elsewhere.
void AnswerGlQueriesOnThePage();

}  // namespace engine
