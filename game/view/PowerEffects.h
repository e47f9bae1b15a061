#pragma once
#include <vector>

#include "engine/view/PainterTable.h"

// How the powers in flight look, by the component that moves them: fists with a streak, the
// head bomb with its lit fuse, the spinning shield, the hammer, the hook, bullets and the beam
// of the laser.
std::vector<engine::EffectLook> PowerEffectLooks();
