// Transforms to Bullet before a step, Bullet back to transforms after it. Only what changed is
// looked at: records whose transforms moved (their watch tells), whose settings changed, statics
// woken a step ago and kinematic bodies not yet at rest; Bullet's own list of awake bodies says
// what to write back.
#include <algorithm>

#include "engine/core/LookAhead.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RankSort.h"

namespace engine {

using namespace physics_detail;

namespace {
bool SamePose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

int DepthOf(const BodyRecord& b) {
  int depth = 0;
  for (const Transform* p = b.transform->parent(); p; p = p->parent()) ++depth;
  return depth;
}

// What a sync reads of a collider or body component: its fields.
constexpr size_t kComponentBytes = 136, kTransformBytes = Transform::kPoseBytes;

// The records a sync walks lie scattered in memory, each leading to its component, transform
// and Bullet objects elsewhere again: what the stages of its look-ahead ask for.

[[gnu::always_inline]] inline void FetchParts(const ColliderRecord& r) {
  FetchBytes(r.owner, kComponentBytes);
  FetchBytes(r.transform, kTransformBytes);
  FetchBytes(r.shape.get(), sizeof(btBoxShape));  // a box, the most common shape
  FetchBytes(r.object.get(), kObjectBytes);
  if (!r.object && r.body) FetchBytes(r.body, sizeof(BodyRecord));  // a solid is resized inside its body
}

[[gnu::always_inline]] inline void FetchParts(const BodyRecord& b) {
  FetchBytes(b.owner, kComponentBytes);
  FetchBytes(b.transform, kTransformBytes);
  FetchBytes(b.body.get(), kObjectBytes);
}

// The Bullet object a record places (a solid has none: its body is placed).
const btCollisionObject* PlacedBy(const ColliderRecord& r) { return r.object.get(); }
const btCollisionObject* PlacedBy(const BodyRecord& b) { return b.inWorld ? b.body.get() : nullptr; }

// A solid's body, its list of solids and its compound shape, then the compound's children: a
// resize finds the solid among them and rewrites its child.
[[gnu::always_inline]] inline void FetchCompound(const ColliderRecord& r) {
  if (r.object || !r.body) return;
  const BodyRecord& b = *r.body;
  FetchBytes(b.body.get(), kObjectBytes);
  FetchLine(b.solids.data());
  if (b.compound) FetchBytes(b.compound.get(), sizeof(btCompoundShape));
}
[[gnu::always_inline]] inline void FetchChildren(const ColliderRecord& r) {
  if (!r.object && r.body && r.body->compound && r.body->compound->getNumChildShapes() > 0)
    FetchBytes(r.body->compound->getChildList(), sizeof(btCompoundShapeChild));
}
[[gnu::always_inline]] inline void FetchCompound(const BodyRecord&) {}
[[gnu::always_inline]] inline void FetchChildren(const BodyRecord&) {}

// Syncs each record of a list in rank order (serials for colliders, registration for bodies, as
// a walk over all of them would meet them: Bullet's results depend on the order objects are
// rebuilt and moved). The list may grow meanwhile. Then done with it: counting the sync on
// takes every record off, and the next ones touched go into a list for the next sync.
// Records are fetched two strides ahead, what they point at one stride ahead, by when the
// record is in; then, nearer, what those point at in turn.
template <class R, class SyncOne>
void SyncInOrder(std::vector<std::pair<uint64_t, R*>>& list, std::vector<std::pair<uint64_t, R*>>& scratch,
                 uint64_t& sync, SyncOne syncOne) {
  using Entry = std::pair<uint64_t, R*>;
  SortByRank(list, scratch);
  WalkAhead(
      list, [&](const Entry& e) { syncOne(*e.second); },
      Ahead{2 * kLookAhead, [](const Entry& e) { FetchBytes(e.second, sizeof(R)); }},
      Ahead{kLookAhead, [](const Entry& e) { FetchParts(*e.second); }},
      Ahead{kLookAhead / 2,
            [](const Entry& e) {
              FetchProxy(PlacedBy(*e.second));
              FetchCompound(*e.second);
            }},
      Ahead{kLookAhead / 4, [](const Entry& e) {
              FetchLeaf(PlacedBy(*e.second));
              FetchChildren(*e.second);
            }});
  list.clear();
  ++sync;
}
}  // namespace

void Sync::PoseChanged(uint32_t slot) {
  if (slot == quietWatch) return;
  Watched& w = watches[slot];
  if (w.queued) return;
  w.queued = true;
  movedWatches.push_back(slot);
}

void Sync::Watch(Transform& t, ColliderRecord* c, BodyRecord* b) {
  uint32_t slot = t.watchSlot();
  if (t.watcher() != this) {
    if (freeWatches.empty()) {
      slot = static_cast<uint32_t>(watches.size());
      watches.emplace_back();
    } else {
      slot = freeWatches.back();
      freeWatches.pop_back();
    }
    watches[slot].transform = &t;
    watches[slot].writtenCount = ~uint64_t{0};
    watches[slot].standalone = 0;
    t.Watch(this, slot);
  }
  Watched& w = watches[slot];
  if (c) {
    w.colliders.push_back(c);
    c->watch = slot;
  }
  if (b) {
    w.bodies.push_back(b);
    b->watch = slot;
  }
  (void)t.position();  // a fresh pose, so its next move is heard
}

void Sync::Unwatch(uint32_t& slot, ColliderRecord* c, BodyRecord* b) {
  if (slot == kUnwatched) return;
  Watched& w = watches[slot];
  if (c) std::erase(w.colliders, c);
  if (b) std::erase(w.bodies, b);
  if (w.colliders.empty() && w.bodies.empty()) {
    // A slot still queued is looked at once more, harmlessly, whoever holds it by then.
    w.transform->Watch(nullptr, 0);
    w.transform = nullptr;
    freeWatches.push_back(slot);
  }
  slot = kUnwatched;
}

void Sync::Touch(ColliderRecord& r) {
  if (r.touchedIn == colliderSync || r.removed) return;
  r.touchedIn = colliderSync;
  touchedColliders.emplace_back(r.serial, &r);
}

void Sync::Touch(BodyRecord& b) {
  if (b.touchedIn == bodySync || b.removed) return;
  b.touchedIn = bodySync;
  touchedBodies.emplace_back(b.order, &b);
}

void Sync::MarkDirty(BodyRecord& b) {
  b.dirty = true;
  Touch(b);
}

void Sync::ObjectMade(const ColliderRecord& r) {
  if (!r.object && r.watch != kUnwatched) ++watches[r.watch].standalone;
}

void Sync::DropObject(ColliderRecord& r) {
  if (r.object && r.watch != kUnwatched) --watches[r.watch].standalone;
  r.object.reset();
}

void Sync::Wake(ColliderRecord& r) {
  r.object->forceActivationState(ACTIVE_TAG);
  r.awake = true;
  r.wokeAt = impl.steps;
  if (r.resting) return;
  r.resting = true;
  restingStatics.push_back(&r);
}

void Sync::SyncCollider(ColliderRecord& r, bool forQuery) {
  if (r.removed) return;
  if (r.pending) {
    impl.BuildStandalone(r);
    return;
  }
  const ColliderKey key = KeyOf(r);
  // A size change alone keeps the Bullet object; anything else rebuilds it.
  const bool changed = key != r.key;
  const bool reshaped = changed && impl.Reshape(r, key, forQuery);
  if (changed && !reshaped) {
    const bool wasSolidOnBody = r.body && !r.object;
    if (r.body && key.trigger != r.key.trigger) impl.Reattach(r);  // moves between solids and riders
    else if (wasSolidOnBody) MarkDirty(*r.body);
    else if (r.body) impl.BuildRiders(*r.body);
    else impl.BuildStandalone(r);
    return;
  }
  if (!r.object) return;  // a solid: its body is synced on its own
  const btTransform pose = StandalonePose(r);
  if (!reshaped && SamePose(pose, r.placed)) return;
  r.placed = pose;
  r.object->setWorldTransform(pose);
  if (!r.body) Wake(r);
  dynamics.updateSingleAabb(r.object.get());  // no step walks a standalone object (see Dynamics)
}

void Sync::SyncBody(BodyRecord& b, bool forQuery) {
  if (b.removed) return;
  impl.ApplySettings(b);  // rebuilds a dirty body
  btRigidBody& body = *b.body;
  Transform& t = *b.transform;
  if (b.kinematic) {
    // Bullet derives the kinematic velocity from the previous pose, so only the target moves.
    const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
    const bool still = SamePose(pose, body.getWorldTransform());
    body.setWorldTransform(pose);
    b.origin = pose.getOrigin();
    // Placed or resized only here, and no step walks it (see Dynamics).
    if (b.inWorld) dynamics.updateSingleAabb(&body);
    if (forQuery) {
      b.changedUnseen = b.changedUnseen || !still;  // the next step still sees it moved
    } else {
      // A mover left standing sleeps with its riders, as still statics do: pairs of sleepers
      // cost nothing, and whatever moves into it is awake and still meets it.
      const bool stayed = still && !b.changedUnseen;
      b.changedUnseen = false;
      b.stillSteps = stayed ? std::min(b.stillSteps + 1, 3) : 0;
      if (b.stillSteps == 2) {
        body.forceActivationState(ISLAND_SLEEPING);
        for (ColliderRecord* r : b.triggers)
          if (r->object) r->object->forceActivationState(ISLAND_SLEEPING);
      } else if (b.stillSteps == 0 && body.getActivationState() == ISLAND_SLEEPING) {
        body.forceActivationState(DISABLE_DEACTIVATION);
        for (ColliderRecord* r : b.triggers)
          if (r->object) r->object->forceActivationState(DISABLE_DEACTIVATION);
      }
      // Where the last step left it, asleep or not, the step would work out a speed of zero for it.
      if (SamePose(pose, body.getInterpolationWorldTransform())) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        dynamics.Park(body);
      } else {
        dynamics.Unpark(body);
      }
    }
    if (!b.mover && (forQuery || b.stillSteps < 2)) {
      b.mover = true;
      movers.push_back(&b);
    }
    return;
  }
  const Vec3 at = t.position();
  const Quat turn = t.rotation();
  if (at != b.position || turn != b.rotation) {
    // Carried since physics last had it (moved itself, or a parent was): it rides along.
    const btTransform pose(ToBt(turn), ToBt(at));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.position = at;
    b.rotation = turn;
    b.origin = pose.getOrigin();
    if (!b.inWorld) return;
    body.activate(true);
    if (forQuery) dynamics.updateSingleAabb(&body);
  }
}

void Sync::BeforeStep(bool forQuery) {
  // Three stages ahead (each visit is short, so further apart): the watch, then its transform
  // and record lists, then the records.
  WalkAhead(
      movedWatches,
      [&](uint32_t slot) {
        Watched& w = watches[slot];
        w.queued = false;
        if (!w.transform) return;
        (void)w.transform->position();  // fresh again, so its next move is heard
        if (w.transform->changeCount() == w.writtenCount) {
          // Moved by the last write back only: riders and kinematic bodies below a dynamic body
          // follow it; nothing else changed.
          for (ColliderRecord* c : w.colliders)
            if (c->object) Touch(*c);
          for (BodyRecord* b : w.bodies)
            if (b->kinematic) Touch(*b);
          return;
        }
        for (ColliderRecord* c : w.colliders) Touch(*c);
        for (BodyRecord* b : w.bodies) Touch(*b);
      },
      Ahead{4 * kLookAhead, [this](uint32_t slot) { FetchBytes(&watches[slot], sizeof(Watched)); }},
      Ahead{2 * kLookAhead,
            [this](uint32_t slot) {
              const Watched& next = watches[slot];
              FetchBytes(next.transform, kTransformBytes);
              FetchLine(next.colliders.data());
              FetchLine(next.bodies.data());
            }},
      Ahead{kLookAhead, [this](uint32_t slot) {
              const Watched& next = watches[slot];
              for (const ColliderRecord* c : next.colliders) FetchLine(c);
              for (const BodyRecord* b : next.bodies) FetchLine(b);
            }});
  movedWatches.clear();

  // Colliders, then bodies.
  SyncInOrder(touchedColliders, colliderScratch, colliderSync, [&](ColliderRecord& r) { SyncCollider(r, forQuery); });
  if (!forQuery) {
    // A still static sleeps a step after it was built or moved, as Bullet's own static bodies
    // do, so sleeping bodies beside it cost nothing.
    std::erase_if(restingStatics, [this](ColliderRecord* r) {
      const bool done = r->removed || r->body || !r->object || !r->awake || impl.steps > r->wokeAt;
      if (!done) return false;
      if (!r->removed && !r->body && r->object && r->awake) {
        r->object->forceActivationState(ISLAND_SLEEPING);
        r->awake = false;
      }
      r->resting = false;
      return true;
    });
    WalkAhead(
        movers, [this](BodyRecord* b) { Touch(*b); }, Ahead{kLookAhead, [](const BodyRecord* b) { FetchLine(b); }});
  }
  SyncInOrder(touchedBodies, bodyScratch, bodySync, [&](BodyRecord& b) { SyncBody(b, forQuery); });
  if (!forQuery) {
    std::erase_if(movers, [](BodyRecord* b) {
      const bool done = b->removed || !b->kinematic || b->stillSteps >= 2;
      if (done) b->mover = false;
      return done;
    });
    // Velocities before the step, for contact events; a body asleep now is still.
    auto& moving = dynamics.getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
      const btRigidBody& body = *moving[i];
      if (body.getActivationState() == ISLAND_SLEEPING) continue;
      if (const Proxy* p = ProxyOf(&body); p && p->body) {
        p->body->preStepVelocity = FromBt(body.getLinearVelocity());
        p->body->velocityAt = impl.steps;
      }
    }
  }
  DropRemoved();
}

void Sync::DropRemoved() {
  if (removedColliders.empty() && removedBodies.empty()) return;
  std::sort(removedColliders.begin(), removedColliders.end());
  std::sort(removedBodies.begin(), removedBodies.end());
  auto colliderGone = [this](const ColliderRecord* r) {
    return std::binary_search(removedColliders.begin(), removedColliders.end(), r);
  };
  auto bodyGone = [this](const BodyRecord* b) {
    return std::binary_search(removedBodies.begin(), removedBodies.end(), b);
  };
  std::erase_if(restingStatics, colliderGone);
  std::erase_if(movers, bodyGone);
  std::erase_if(impl.colliders, [&](const auto& r) { return colliderGone(r.get()); });
  std::erase_if(impl.bodies, [&](const auto& b) { return bodyGone(b.get()); });
  removedColliders.clear();
  removedBodies.clear();
}

void Sync::WriteBack() {
  // Bodies Bullet kept awake, parents first, so a body under another dynamic body is written
  // after it and is not dragged by its parent's new pose: physics moves each body on its own.
  writeOrder.clear();
  dragged.clear();
  auto& moving = dynamics.getNonStaticRigidBodies();
  int deepest = 0;
  // Each body's record and transform are asked for a few bodies ahead, through its proxy
  // asked for further ahead still.
  constexpr size_t kRecordsAhead = 6, kProxiesAhead = 12;
  WalkAhead(
      moving,
      [&](const btRigidBody* body) {
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) return;
        const Proxy* p = ProxyOf(body);
        if (!p || !p->body || p->body->kinematic) return;
        const int depth = DepthOf(*p->body);
        deepest = std::max(deepest, depth);
        writeOrder.emplace_back(depth, p->body);
      },
      Ahead{kProxiesAhead, [](const btRigidBody* body) { FetchLine(body->getUserPointer()); }},
      Ahead{kRecordsAhead, [](const btRigidBody* body) {
              if (body->getActivationState() == ISLAND_SLEEPING) return;
              if (const Proxy* p = ProxyOf(body); p && p->body) {
                FetchLine(p->body);
                FetchLine(&p->body->origin);
                FetchLine(&p->body->basis);
                FetchLine(p->body->transform);
              }
            }});
  // Bodies at one depth are never above one another, so their order among themselves does
  // not matter (what their moves queue is sorted at the next sync).
  if (deepest > 0)
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [depth, b] : writeOrder) b->writing = true;

  auto write = [this](BodyRecord& b, int depth, bool awake) {
    Transform& t = *b.transform;
    const btRigidBody& body = *b.body;
    // A body that stayed put without velocity (a piece riding with gravity off) keeps its
    // transform as it is, so a riding piece's local pose stays exact instead of round-tripping
    // through world space every step.
    const bool moved = awake && (body.getWorldTransform().getOrigin() != b.origin ||
                                 !body.getLinearVelocity().isZero() || !body.getAngularVelocity().isZero());
    const bool carried = depth > 0 && (t.position() != b.position || t.rotation() != b.rotation);
    if (moved || carried) {
      const Watched& w = watches[b.watch];
      if (w.standalone == 0 && w.bodies.size() == 1) quietWatch = b.watch;
      const btTransform& pose = body.getWorldTransform();
      t.SetPosition(FromBt(pose.getOrigin()));
      // A basis as last written gives the rotation written then, without the matrix to
      // quaternion step.
      if (carried || !(pose.getBasis() == b.basis)) {
        t.SetRotation(FromBt(pose.getRotation()));
        b.basis = pose.getBasis();
      }
      quietWatch = kUnwatched;
    }
    b.position = t.position();  // fresh again: the next move by code is heard
    b.rotation = t.rotation();
    b.origin = body.getWorldTransform().getOrigin();
  };
  const auto fetchWatch = [this](const std::pair<int, BodyRecord*>& entry) {
    if (const uint32_t slot = entry.second->watch; slot < watches.size()) FetchLine(&watches[slot]);
  };
  // Depth by depth: a parent written at one depth may drag sleeping bodies below it, which its
  // move queued on their watches; those go back where Bullet has them, at their own depth.
  const size_t firstHeard = movedWatches.size();
  size_t next = 0, heard = firstHeard;
  for (int depth = 0; next < writeOrder.size() || !dragged.empty(); ++depth) {
    for (; heard < movedWatches.size(); ++heard)
      for (BodyRecord* b : watches[movedWatches[heard]].bodies)
        if (!b->kinematic && !b->writing && !b->removed) dragged.emplace_back(DepthOf(*b), b);
    for (; next < writeOrder.size() && writeOrder[next].first == depth; ++next) {
      FetchAhead(writeOrder, next, writeOrder.size(), Ahead{kRecordsAhead, fetchWatch});
      write(*writeOrder[next].second, depth, true);
    }
    std::erase_if(dragged, [&](const auto& d) {
      if (d.first > depth) return false;
      write(*d.second, d.first, false);
      return true;
    });
  }
  for (auto& [depth, b] : writeOrder) b->writing = false;
  // Fresh poses now, so a game move before the next step counts again, and is told apart.
  for (size_t i = firstHeard; i < movedWatches.size(); ++i) {
    Watched& w = watches[movedWatches[i]];
    if (!w.transform) continue;
    (void)w.transform->position();
    w.writtenCount = w.transform->changeCount();
  }
}

}  // namespace engine
