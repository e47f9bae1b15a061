#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Told when a watched transform's world pose goes stale (it or an ancestor moved, or it was
// re-parented). Told once per change from a fresh pose: the watcher reads the pose back to be
// told again.
class PoseWatcher {
 public:
  virtual void PoseChanged(uint32_t slot) = 0;

 protected:
  ~PoseWatcher() = default;
};

// Position, rotation and scale relative to a parent, with ordered children. The world pose is
// worked out when first asked for after a change and kept until the next one.
class Transform : public Component {
 public:
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Invalidate();
  }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    Invalidate();
  }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    Invalidate();
  }

  Vec3 position() const { return Fresh().position; }
  void SetPosition(Vec3 world);
  Quat rotation() const { return Fresh().rotation; }
  void SetRotation(Quat world);
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Euler(deg)); }
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Euler(deg)); }
  Vec3 lossyScale() const { return Fresh().scale; }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Moves by `delta` expressed in this transform's own axes.
  void Translate(Vec3 delta) { SetPosition(position() + rotation() * delta); }
  void TranslateWorld(Vec3 delta) { SetPosition(position() + delta); }
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Euler(eulerDegrees)); }
  void LookAt(Vec3 worldPoint) { SetRotation(LookRotation(worldPoint - position())); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  const glm::mat4& localToWorld() const;

  // Bumped whenever the world pose goes stale from a fresh one: a reader that kept the count
  // from after its last read of the pose knows whether anything moved it since.
  uint64_t changeCount() const { return changes_; }

  // One watcher per transform (null to stop); `slot` is handed back on every change.
  void Watch(PoseWatcher* watcher, uint32_t slot) {
    watcher_ = watcher;
    watchSlot_ = slot;
  }
  PoseWatcher* watcher() const { return watcher_; }
  uint32_t watchSlot() const { return watchSlot_; }

  Transform* parent() const { return parent_; }
  // Re-parents; with keepWorld the world position and rotation stay where they are.
  void SetParent(Transform* parent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name; a name with '/' walks down the path.
  Transform* Find(std::string_view name) const;
  Transform* root();
  bool IsChildOf(const Transform& other) const;
  size_t siblingIndex() const;

 private:
  friend class World;

  struct WorldPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
  };
  const WorldPose& Fresh() const {
    if (stale_) Refresh();
    return world_;
  }
  void Refresh() const;
  // Marks this transform and everything below it stale. A stale transform's descendants are
  // stale already (a pose is only worked out after its parent's), so the walk stops there.
  void Invalidate();

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable bool stale_ = true;
  mutable bool matrixStale_ = true;  // stale whenever the pose is, possibly on its own
  mutable WorldPose world_;
  uint64_t changes_ = 0;
  PoseWatcher* watcher_ = nullptr;
  uint32_t watchSlot_ = 0;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Last: what a move and a pose read lies in the lines before it.
  mutable glm::mat4 matrix_{1};

 public:
  // Bytes from the start of a transform that hold its local and world pose, parent and children:
  // what walks over many transforms ask for ahead.
  static constexpr size_t kPoseBytes = 192;
};

}  // namespace engine
