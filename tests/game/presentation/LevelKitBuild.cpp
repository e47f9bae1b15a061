// The level kit belongs to the level tests; these tests build it in to run a real director.
#include "tests/game/level/LevelKit.cpp"  // NOLINT(bugprone-suspicious-include)
