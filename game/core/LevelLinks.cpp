/*
 * Holds the one link table, built on the first call.
 */
#include "game/core/LevelLinks.h"

LevelLinks& Links() {
  static LevelLinks links;
  return links;
}
