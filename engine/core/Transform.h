#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation and scale relative to a parent, with ordered children.
class Transform : public Component {
 public:
  Vec3 localPosition{0, 0, 0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1, 1, 1};

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 localEulerAngles() const { return EulerAngles(localRotation); }
  void SetLocalEulerAngles(Vec3 deg) { localRotation = Euler(deg); }
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Euler(deg)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Moves by `delta` expressed in this transform's own axes.
  void Translate(Vec3 delta) { SetPosition(position() + rotation() * delta); }
  void TranslateWorld(Vec3 delta) { SetPosition(position() + delta); }
  void Rotate(Vec3 eulerDegrees) { localRotation = localRotation * Euler(eulerDegrees); }
  void LookAt(Vec3 worldPoint) { SetRotation(LookRotation(worldPoint - position())); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  glm::mat4 localToWorld() const;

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
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
