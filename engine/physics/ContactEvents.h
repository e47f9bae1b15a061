// Internal to engine/physics: which collider pairs touch, learnt from the manifolds Bullet starts
// and ends, and the contact-entered events raised from it after each step.
#pragma once
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <vector>

class btPersistentManifold;

namespace engine {
class World;
}

namespace engine::physics_detail {

uint64_t PairKey(uint32_t a, uint32_t b);
// Installs the manifold start and end reports (process-wide, read through the objects' owners,
// so they serve every world).
void InstallContactReports();

struct Contacts {
  // Contact state of collider pairs made of single-shape objects, one manifold each: changed
  // only when Bullet reports a manifold gaining its first point or losing its last one.
  struct PairState {
    const btPersistentManifold* manifold = nullptr;  // null: no points any more
    bool touching = false;
    bool queued = false;
    uint64_t lookedAt = ~uint64_t{0};  // step count at the last look
  };
  absl::flat_hash_map<uint64_t, PairState> pairs;
  std::vector<uint64_t> queued;      // pairs whose manifold started or ended since the last look
  std::vector<uint64_t> candidates;  // pairs with points but not yet in contact

  // Manifolds started and ended since the last look, in order; the pair states learn of them
  // at the look, each fetched a few ahead, instead of one scattered lookup per report.
  struct ManifoldChange {
    enum Kind : uint8_t { Started, Ended, Forgotten };
    uint64_t key;
    const btPersistentManifold* manifold;
    Kind kind;
  };
  std::vector<ManifoldChange> manifoldChanges;
  uint32_t forgetting = 0;  // serial of the collider leaving the simulation right now
  // A single-shape pair's manifold carries its pair key from its start to its end (in the two
  // companion ids, which Bullet's discrete pipeline leaves alone), so neither needs a lookup
  // by manifold.
  void ManifoldStarted(btPersistentManifold* m);
  void ManifoldEnded(btPersistentManifold* m);
  void ApplyManifoldChanges();

  // Manifolds with points involving a compound body, walked point by point every step (their
  // points may belong to different child colliders).
  std::vector<const btPersistentManifold*> compoundManifolds;
  std::vector<uint64_t> compoundTouching;  // compound child pairs touching after the last step, sorted
  // A collider leaving the simulation: its compound child pairs are forgotten (single-shape
  // pairs go with their manifolds).
  void ForgetPairs(uint32_t serial);

  // The events of the step just taken (the world's `steps`-th), to the behaviours of `world`.
  void Raise(World& world, uint64_t steps);
};

}  // namespace engine::physics_detail
