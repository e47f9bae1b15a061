#include "game/characters/EnemyHulkController.h"
