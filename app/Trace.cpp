/*
 * Builds one JSON line for each due frame by appending text to a string. Line writes the frame
 * number, scene and camera, then goes once through the world's objects, sorting the active ones
 * into characters, props and powers, and joins the three lists at the end. The helpers append to
 * the string they are given and share no other state. Open sets the interval and must come before
 * Frame, which does nothing while no file is open.
 */
#include "app/Trace.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/services/Camera.h"
#include "engine/services/CameraMatrices.h"
#include "game/characters/EnemyController.h"
#include "game/characters/InocentController.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/powers/BulletController.h"
#include "game/powers/GrapController.h"
#include "game/powers/HammerController.h"
#include "game/powers/HeadExplosive.h"
#include "game/powers/LaserController.h"
#include "game/powers/PunchController.h"
#include "game/powers/ShieldController.h"
#include "game/powers/SuperPunchController.h"
#include "game/props/BricksController.h"
#include "game/props/ContainerController.h"
#include "game/props/DeadPropTrigger.h"
#include "game/props/Demolish.h"
#include "game/props/PropController.h"
#include "game/rules/Staging.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Fixed decimals keep lines short and identical from run to run; a negative zero is written as
// zero, and what is not a number as null, so every line stays JSON.
void Number(std::string& out, float v, int decimals) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The largest float has 39 digits before the point; with a sign, the point, 4 decimals and the
  // terminator that makes 46 characters. More decimals need a larger buffer.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  std::string text = buf;
  // Rounding can leave a bare minus: -0.0004 at 3 decimals prints as "-0.000", which holds nothing
  // but '-', '0' and '.', and so becomes "0.000".
  if (text.find_first_not_of("-0.") == std::string::npos) text = decimals > 0 ? "0." + std::string(decimals, '0') : "0";
  out += text;
}

void Position(std::string& out, Vec3 p) {
  out += "\"position\":[";
  for (int k = 0; k < 3; ++k) {
    if (k) out += ',';
    Number(out, p[k], 3);
  }
  out += ']';
}

void String(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Leaves the object's brace open so that the caller can add fields, as Line does with kind and
// ragdoll; the caller must write the closing brace.
void Entry(std::string& out, const SceneObject& o) {
  out += "{\"name\":";
  String(out, o.name());
  out += ",\"tag\":";
  String(out, o.tag());
  out += ',';
  Position(out, o.transform().position());
}

// A character's ragdoll is on once its animator is off (the pose is then the bodies'): its
// pieces are the colliders switched on below the character's own object.
void Ragdoll(std::string& out, const SceneObject& root, const engine::Ref<engine::Animator>& anim,
             const std::vector<engine::Ref<engine::Collider>>& pieces) {
  // Without a ragdoll the key is left out altogether; an animator that is off with no piece to
  // show still gives an empty list.
  if (!anim || anim->enabled()) return;
  out += ",\"ragdoll\":[";
  // The comma depends on what has been written, not on the index, because the first pieces may be
  // skipped.
  bool first = true;
  for (const auto& piece : pieces) {
    if (!piece || !piece->enabled() || !piece->gameObject().activeInHierarchy() || &piece->gameObject() == &root)
      continue;
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    String(out, piece->gameObject().name());
    out += ',';
    Position(out, piece->transform().position());
    out += '}';
  }
  out += ']';
}

// What the trace needs of a character, whichever behaviour makes it one.
struct CharacterParts {
  const char* kind = nullptr;
  // Both point into the component itself, so they hold only while it lives; Line uses them within
  // the same pass of its loop.
  const engine::Ref<engine::Animator>* anim = nullptr;
  const std::vector<engine::Ref<engine::Collider>>* ragdoll = nullptr;
};

// The first match wins, so an object with several of these components gets one kind. A null kind
// means no character, and then the other two pointers are null and must not be followed.
CharacterParts CharacterOf(const SceneObject& o) {
  if (const auto* c = o.GetComponent<PlayerController>()) return {"hero", &c->anim, &c->ragdoll};
  if (const auto* c = o.GetComponent<EnemyController>()) return {"enemy", &c->anim, &c->ragdoll};
  if (const auto* c = o.GetComponent<InocentController>()) return {"hostage", &c->anim, &c->ragdoll};
  return {};
}

bool IsPower(const SceneObject& o) {
  return o.GetComponent<PunchController>() || o.GetComponent<SuperPunchController>() ||
         o.GetComponent<HeadExplosive>() || o.GetComponent<LaserController>() || o.GetComponent<ShieldController>() ||
         o.GetComponent<HammerController>() || o.GetComponent<GrapController>() || o.GetComponent<BulletController>();
}

void Camera(std::string& out, const engine::World& world) {
  const engine::Camera* camera = engine::Camera::Main(world);
  out += ",\"camera\":";
  if (!camera) {
    out += "null";
    return;
  }
  out += "{\"name\":";
  String(out, camera->gameObject().name());
  out += ',';
  Position(out, camera->transform().position());
  // The fixed canvas size sets the aspect, so the matrix does not depend on the size of a window.
  const glm::mat4 m = engine::CameraViewProjection(*camera, {TraceFile::kCanvasWidth, TraceFile::kCanvasHeight});
  out += ",\"viewProjection\":[";
  // glm indexes by column first, so the 16 numbers run column by column: m[1][2] is at index 1 * 4
  // + 2 = 6 of the list.
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      if (column || row) out += ',';
      Number(out, m[column][row], 4);
    }
  out += "]}";
}

}  // namespace

std::string TraceFile::Line(const engine::World& world) {
  std::string out = "{\"frame\":" + std::to_string(world.time().frameCount) + ",\"scene\":";
  const int scene = world.ActiveSceneIndex();
  // An index outside the scene list gives an empty name instead of reading past its end.
  String(out, scene >= 0 && scene < world.SceneCount() ? world.sceneNames()[static_cast<size_t>(scene)] : "");
  Camera(out, world);
  std::string characters, props, powers;
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    // The order of these tests decides the list: an object that is both a character and a prop is
    // written once, as a character.
    if (const CharacterParts c = CharacterOf(*o); c.kind) {
      if (!characters.empty()) characters += ',';
      Entry(characters, *o);
      characters += ",\"kind\":\"" + std::string(c.kind) + '"';
      Ragdoll(characters, *o, *c.anim, *c.ragdoll);
      characters += '}';
    } else if (staging::IsProp(*o)) {
      if (!props.empty()) props += ',';
      Entry(props, *o);
      props += '}';
    } else if (IsPower(*o)) {
      if (!powers.empty()) powers += ',';
      Entry(powers, *o);
      powers += '}';
    }
  }
  out += ",\"characters\":[" + characters + "],\"props\":[" + props + "],\"powers\":[" + powers + "]}";
  return out;
}

bool TraceFile::Open(const std::string& path, long every) {
  // Zero or less becomes 1, which also keeps the remainder in Frame from dividing by zero. With 5,
  // frames 5, 10 and 15 are written and 6 to 9 are not.
  every_ = every > 0 ? every : 1;
  out_.open(path, std::ios::trunc);
  return static_cast<bool>(out_);
}

void TraceFile::Frame(const engine::World& world) {
  if (!out_.is_open() || world.time().frameCount % every_ != 0) return;
  out_ << Line(world) << '\n';
}

bool TraceFile::Close() {
  // A trace that was never opened has nothing to lose, so it counts as success.
  if (!out_.is_open()) return true;
  out_.flush();
  const bool ok = static_cast<bool>(out_);
  out_.close();
  return ok;
}
