#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

class WinPanel;

// What the win screen adds to its reveal, on the same object: a burst of confetti when the
// banner lands, coins flying from the money rows into the cash label while it counts, and on the
// last level of the build the banner saying the campaign is complete. It only watches the
// reveal; every part of it keeps its timings.
class WinFanfare : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<WinFanfare>& t);

  // --- level data
  engine::Ref<engine::Sprite> coin;  // picture of a flying coin
  engine::Ref<engine::Text> title;   // the banner's text
  std::string campaignText = "CAMPAIGN COMPLETE";
  int confettiPieces = 60;
  int coinsPerRow = 6;

  static constexpr float kLanded = 0.95f;  // banner scale, of its target, that counts as landed
  static constexpr float kConfettiSeconds = 1.8f;
  static constexpr float kCoinFlight = 0.5f;  // the cash count's own length
  static constexpr float kCoinStagger = 0.05f;
  static constexpr float kGravity = -1400.0f;  // canvas units per second squared

  void Start() override;
  void Update() override;

  bool campaignComplete() const { return campaignDone_; }
  int confettiShown() const { return static_cast<int>(confetti_.size()); }
  int coinsFlying() const { return static_cast<int>(coins_.size()); }
  bool burst() const { return burst_; }
  bool coinsSent() const { return coinsSent_; }

 private:
  struct Piece {
    engine::Ref<engine::SceneObject> object;
    engine::Vec2 from, to, velocity;
    float age = 0, life = 0;
  };

  engine::Vec2 LocalPoint(const engine::SceneObject& o) const;  // o's centre, as a child of ours
  engine::SceneObject* NewPiece(const char* name, engine::Vec2 at, engine::Vec2 size, engine::Color color,
                                const engine::Ref<engine::Sprite>& sprite);
  void Burst(engine::Vec2 at);
  void SendCoins(const WinPanel& panel);
  void StepConfetti(float dt);
  void StepCoins(float dt);

  std::vector<Piece> confetti_;
  std::vector<Piece> coins_;
  bool burst_ = false;
  bool coinsSent_ = false;
  bool campaignDone_ = false;
};
