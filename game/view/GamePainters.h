#pragma once
#include "engine/view/PainterTable.h"

// Everything the window needs to draw the game's own characters and powers, and which
// behaviour is the level director whose flags the inspector shows.
engine::PainterTable GamePainters();
