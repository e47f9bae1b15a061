#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/look/FigureRig.h"
#include "engine/look/LensFades.h"

namespace engine {

// The colours of a level's surroundings.
struct SceneryColors {
  Color sky{0.36f, 0.62f, 0.92f, 1};      // top of the sky
  Color horizon{0.85f, 0.92f, 0.98f, 1};  // where the sky meets the land
  Color road{0.27f, 0.28f, 0.31f, 1};
  Color verge{0.45f, 0.68f, 0.33f, 1};  // land beside the road
  Color markings{0.97f, 0.95f, 0.85f, 1};
  Color kerb{0.85f, 0.2f, 0.18f, 1};
  Color skyline{0.55f, 0.62f, 0.72f, 1};  // far blocks on the horizon
  bool street = true;                     // lane markings, kerbs and roadside trees; off for a pier, a roof, a floor
};

// How a particle burst is drawn.
enum class BurstLook { Explosion, Flash, Dust, Sparks, Rings, Embers, Splinters, Puff };

// How the window dresses what the scene holds, from content/look.json: figure looks by
// character kind (a kind after a '/' refines the one before it), the kind a tag makes a
// character, burst looks by words in an effect's name, scenery colours by scene name and how
// things near the lens fade, over built-in defaults (no fading).
class ViewStyle {
 public:
  // A missing file keeps the defaults; errors name the file, the JSON pointer and what was expected.
  static ViewStyle Load(const std::string& path, std::vector<std::string>& errors);
  void AddText(const std::string& file, const std::string& text, std::vector<std::string>& errors);
  // JSON Schema (draft 2020-12) of look.json, from the tables the reader uses.
  // Non-empty `scenes`: the names "scenes" may list.
  static std::string JsonSchema(const std::vector<std::string>& scenes = {});

  // The look for `kind`, else for its part before the last '/', ..., else a plain figure.
  const FigureLook& Look(std::string_view kind) const;
  const SceneryColors& Scenery(std::string_view scene) const;
  bool NamesScene(std::string_view scene) const { return scenes_.find(scene) != scenes_.end(); }
  // Tag and kind pairs in file order: a model under the first listed tag is of its kind.
  const std::vector<std::pair<std::string, std::string>>& TagKinds() const { return tagKinds_; }
  // The first look, in BurstLook order, with a word that is a case-blind part of `effectName`; else Puff.
  BurstLook Burst(std::string_view effectName) const;
  const LensFades& Lens() const { return lens_; }

 private:
  std::vector<std::pair<std::string, std::string>> tagKinds_;
  std::vector<std::string> burstWords_[static_cast<int>(BurstLook::Puff)];
  std::map<std::string, FigureLook, std::less<>> looks_;
  std::map<std::string, SceneryColors, std::less<>> scenes_;
  SceneryColors defaultScenery_;
  LensFades lens_;
  FigureLook defaultLook_;
};

}  // namespace engine
