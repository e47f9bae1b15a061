/*
 * Replaces a box object by a grid of smaller dynamic boxes filling the same space. Demolish first
 * reads the object's size, pose, mass, velocity, tag and name, then takes it out of the world, and
 * builds the pieces from those copies. A piece starts as a template instance or a bare object and
 * is given whatever collider or body it lacks.
 */
#include "engine/physics/Fracture.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Fracture::Demolish() {
  if (demolished_ || !alive()) return;
  demolished_ = true;
  SceneObject& self = gameObject();
  World& w = world();
  const Transform& t = transform();

  Vec3 size{1, 1, 1}, centre{0, 0, 0};
  if (const auto* box = self.GetComponent<BoxCollider>()) {
    size = box->size();
    centre = box->center();
  }
  const Quat rot = t.rotation();
  const Vec3 middle = t.TransformPoint(centre);
  // Holds even for values set past the field's range: at most 8 * 8 * 8 = 512 pieces, and no
  // division by zero below.
  const int n = std::clamp(pieces, 1, 8);
  const Vec3 piece = glm::abs(size * t.lossyScale()) / static_cast<float>(n);
  const auto* source = self.GetComponent<Rigidbody>();
  const float pieceMass = (source ? source->mass() : 1.0f) / static_cast<float>(n * n * n);
  const Vec3 inherited = source ? source->velocity() : Vec3(0);
  const std::string tag = self.tag();
  const std::string name = self.name() + " piece";

  // Out of the simulation now, so the pieces never meet it even in a later step this frame.
  self.SetActive(false);
  w.Destroy(self);

  made_.reserve(static_cast<size_t>(n) * static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      for (int z = 0; z < n; ++z) {
        // Offsets are centred on the box: n = 2 gives -0.5 and 0.5 piece widths per axis, n = 3
        // gives -1, 0 and 1.
        const Vec3 cell = (Vec3(x, y, z) - Vec3(static_cast<float>(n - 1) * 0.5f)) * piece;
        const Vec3 at = middle + rot * cell;
        // Numbered, so each piece has a name of its own that stays the same from run to run.
        SceneObject& p = pieceTemplate ? w.Instantiate(*pieceTemplate, at, rot)
                                       : w.CreateObject(name + " " + std::to_string(made_.size() + 1));
        p.SetTag(tag);
        p.transform().SetPosition(at);
        p.transform().SetRotation(rot);
        p.transform().SetLocalScale(piece);
        if (!p.GetComponent<BoxCollider>()) p.AddComponent<BoxCollider>();
        Rigidbody* body = p.GetComponent<Rigidbody>();
        if (!body) body = &p.AddComponent<Rigidbody>();
        body->SetIsKinematic(false);
        body->SetMass(pieceMass);
        body->SetVelocity(inherited);
        body->AddExplosionForce(force, middle, 0, upwardsModifier * piece.y * static_cast<float>(n),
                                ForceMode::VelocityChange);
        if (pieceLifetime > 0) w.Destroy(p, pieceLifetime);
        // Appended last, since the next piece's number is this list's size plus one.
        made_.emplace_back(&p);
      }
}

}  // namespace engine
