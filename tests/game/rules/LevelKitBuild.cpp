// The level kit belongs to the level tests; the rule tests build it in to check a real director's scene.
#include "tests/game/level/LevelKit.cpp"  // NOLINT(bugprone-suspicious-include)
