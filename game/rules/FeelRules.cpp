/*
 * Looks at each loaded feel settings asset and reports a hit-stop whose scale times its frame
 * count is not a whole number.
 */
#include "game/rules/FeelRules.h"

#include <cmath>

#include "engine/data/Content.h"
#include "game/core/FeelSettings.h"

void CheckFeelSettings(engine::Content& content, std::vector<std::string>& errors) {
  const engine::TypeInfo* kind = content.types().Find(FeelSettings::kKind);
  if (!kind) return;
  for (const auto& entry : content.LoadedAssets(*kind)) {
    const std::string& name = entry.first;
    std::string error;
    const auto* feel = dynamic_cast<const FeelSettings*>(content.FindAsset(*kind, name, error));
    if (!feel) continue;  // its load error is reported already
    const double frames = static_cast<double>(feel->hitStopScale) * feel->hitStopFrames;
    // The tolerance absorbs float rounding: 0.1 as a float times 10 misses 1 by about 0.00000001
    // and passes, while 0.25 times 3 gives 0.75, is 0.25 away from 1, and is reported.
    if (std::abs(frames - std::round(frames)) <= 1e-4) continue;
    const size_t slash = name.find('/');
    errors.push_back(content.dir() + "/" + kind->assetFolder + "/" + name.substr(0, slash) + ".json: /" +
                     name.substr(slash + 1) + "/hitStopScale: hitStopScale " + std::to_string(feel->hitStopScale) +
                     " times hitStopFrames " + std::to_string(feel->hitStopFrames) +
                     " is not a whole number of frames; expected e.g. 0, or 0.25 with 4 frames, so the frames after a "
                     "hit-stop keep their game time");
  }
}
