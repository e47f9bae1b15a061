/*
 * Builds the link table on first use, so singletons can register whatever the start-up order.
 */
#include "game/level/LevelLinks.h"

LevelLinks& Links() {
  static LevelLinks links;
  return links;
}
