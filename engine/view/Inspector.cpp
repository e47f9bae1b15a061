/*
 * Shows live world objects as text and ImGui widgets, driven by the type registry. A component's
 * TypeInfo casts it to its own type, each FieldInfo turns that pointer into a field's address, and
 * FieldText formats what lies there or a widget writes straight to it. Draw runs the panels from
 * top to bottom, so a click in the tree is already in selected_ when DrawSelected reads it. The
 * step and reload buttons only raise flags, which stay up until TakeStep and TakeReload collect
 * them.
 */
#include "engine/view/Inspector.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Three significant digits, so 0.12345 gives 0.123 and 1234.5 gives 1.23e+03.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

// Null and dead objects are turned away before any cast reads them. A component is named after its
// object with its type in brackets, as in "Hero (Door)".
std::string ObjectName(const Object* o) {
  if (!o || !o->alive()) return "(none)";
  if (const auto* so = dynamic_cast<const SceneObject*>(o)) return so->name();
  if (const auto* c = dynamic_cast<const Component*>(o))
    return c->gameObject().name() + (c->type() ? " (" + c->type()->name + ")" : "");
  if (const auto* a = dynamic_cast<const Asset*>(o)) return a->assetName;
  return "(object)";
}
}  // namespace

// The casts are unchecked, so `value` must point at storage of exactly the type that `type.kind`
// stands for. `depth` counts the lists and structs around the value: those at depth 0 and 1 are
// opened, deeper ones shrink to "[n]" or "{...}". In a list of structs that each hold a list, the
// inner lists show only their sizes.
std::string FieldText(const FieldType& type, const void* value, int depth) {
  switch (type.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(value) ? "true" : "false";
    case FieldKind::Int: return std::to_string(*static_cast<const int*>(value));
    case FieldKind::Float: return Num(*static_cast<const float*>(value));
    case FieldKind::String: return "\"" + *static_cast<const std::string*>(value) + "\"";
    case FieldKind::Vec2: {
      const auto& v = *static_cast<const Vec2*>(value);
      return "(" + Num(v.x) + ", " + Num(v.y) + ")";
    }
    case FieldKind::Vec3: {
      const auto& v = *static_cast<const Vec3*>(value);
      return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
    }
    case FieldKind::Vec4: {
      const auto& v = *static_cast<const Vec4*>(value);
      return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ", " + Num(v.w) + ")";
    }
    case FieldKind::Quat: {
      const Vec3 e = EulerAngles(*static_cast<const Quat*>(value));
      return "euler (" + Num(e.x) + ", " + Num(e.y) + ", " + Num(e.z) + ")";
    }
    case FieldKind::Color: {
      const auto& c = *static_cast<const Color*>(value);
      char text[16];
      // Clamping first keeps every channel to two hex digits, so the nine characters fit in
      // `text`. Adding 0.5 rounds to the nearest step: 0.5 becomes 128, printed as 80.
      auto b = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
      std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
      return text;
    }
    case FieldKind::Enum: {
      // Without a getter the value counts as 0. A value that no entry names is printed as its
      // number.
      const int v = type.getInt ? type.getInt(value) : 0;
      for (const EnumEntry& e : type.enumEntries)
        if (e.value == v) return e.name;
      return std::to_string(v);
    }
    case FieldKind::List: {
      const size_t n = type.size ? type.size(value) : 0;
      std::string out = "[" + std::to_string(n) + "]";
      if (depth > 1 || !type.element || !type.at) return out;
      // At most six elements are written, while the size in front stays the true one: eight
      // elements give "[8] a, b, c, d, e, f, ...". The const_cast is there because `at` takes a
      // mutable pointer; the element is only read here.
      for (size_t i = 0; i < n && i < 6; ++i)
        out += (i ? ", " : " ") + FieldText(*type.element, type.at(const_cast<void*>(value), i), depth + 1);
      return n > 6 ? out + ", ..." : out;
    }
    case FieldKind::Struct: {
      if (!type.structInfo || depth > 1) return "{...}";
      std::string out = "{";
      for (const FieldInfo& f : type.structInfo->fields)
        out += (out.size() > 1 ? ", " : "") + f.name + ": " +
               FieldText(*f.type, f.access(const_cast<void*>(value)), depth + 1);
      return out + "}";
    }
    case FieldKind::Ref: return type.refGet ? ObjectName(type.refGet(value)) : "(none)";
    case FieldKind::Arg: {
      const Arg& a = *static_cast<const Arg*>(value);
      if (const int* i = std::get_if<int>(&a)) return std::to_string(*i);
      if (const float* f = std::get_if<float>(&a)) return Num(*f);
      if (const std::string* s = std::get_if<std::string>(&a)) return "\"" + *s + "\"";
      if (const auto* r = std::get_if<Ref<SceneObject>>(&a)) return ObjectName(r->get());
      return "-";
    }
  }
  return "?";
}

std::vector<DirectorFlag> DirectorFlags(const World& world, std::string_view type) {
  std::vector<DirectorFlag> out;
  for (const auto& o : world.objects())
    for (const auto& c : o->components()) {
      // A component may have no type info, so `info` is tested before its name is compared.
      const TypeInfo* info = c->type();
      if (!c->alive() || !c->enabled() || !info || info->name != type) continue;
      // Field access starts from the pointer the type's own cast returns, not from the Component
      // pointer, as the two need not be the same address. A failed cast ends the search with an
      // empty list; later components are not tried.
      void* self = info->cast ? info->cast(c.get()) : nullptr;
      if (!self) return out;
      for (const FieldInfo& f : info->fields)
        if (f.type->kind == FieldKind::Bool) out.push_back({f.name, *static_cast<const bool*>(f.access(self))});
      return out;
    }
  return out;
}

// Reading clears the request, so several clicks before the next call count as one step.
bool Inspector::TakeStep() {
  const bool s = step_;
  step_ = false;
  return s;
}

bool Inspector::TakeReload() {
  const bool r = reload_;
  reload_ = false;
  return r;
}

// The text stays up until the next call, and an empty one removes its line from the window.
// Success leaves `shown` as it was.
void Inspector::SetReloadResult(std::string text, bool failed) {
  reloadText_ = std::move(text);
  reloadFailed_ = failed;
  if (failed) shown = true;  // a content error is worth seeing at once
}

void Inspector::Draw(World& world) {
  if (!shown) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({io.DisplaySize.x * 0.6f, io.DisplaySize.y * 0.7f}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.88f);
  // ImGui wants End after every Begin, even when Begin returns false for a collapsed window. The
  // close button clears `shown` through the pointer.
  if (!ImGui::Begin("Inspector (F1)", &shown)) {
    ImGui::End();
    return;
  }
  ImGui::SetWindowFontScale(0.22f);  // the font is rasterised large for the game's labels
  const int scene = world.ActiveSceneIndex();
  ImGui::Text("scene %d %s   frame time %.2f ms", scene,
              scene >= 0 && scene < world.SceneCount() ? world.sceneNames()[static_cast<size_t>(scene)].c_str() : "",
              world.time().unscaledDeltaTime * 1000.0f);
  // The slider works on a copy that is written back only on a change, so a scale set elsewhere,
  // even one above 2, is left alone until someone drags.
  float scale = world.time().timeScale;
  if (ImGui::SliderFloat("time scale", &scale, 0.0f, 2.0f)) world.time().timeScale = scale;
  ImGui::Checkbox("pause (P)", &paused);
  ImGui::SameLine();
  if (ImGui::Button("step (.)")) step_ = true;
  ImGui::SameLine();
  if (ImGui::Button("reload scene (F5)")) reload_ = true;
  if (!reloadText_.empty())
    ImGui::TextColored(reloadFailed_ ? ImVec4{1, 0.4f, 0.35f, 1} : ImVec4{0.5f, 1, 0.5f, 1}, "%s", reloadText_.c_str());
  DrawFlags(world);
  if (ImGui::CollapsingHeader("scene tree", ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::BeginChild("tree", {0, ImGui::GetContentRegionAvail().y * 0.45f}, true);
    // Only roots start here; DrawTree reaches the children itself, and starting from them too
    // would list them twice.
    for (const auto& o : world.objects())
      if (!o->transform().parent() && !o->destroyed()) DrawTree(*o);
    ImGui::EndChild();
  }
  DrawSelected(world);
  ImGui::End();
}

void Inspector::DrawFlags(World& world) {
  if (directorType.empty()) return;
  const std::vector<DirectorFlag> flags = DirectorFlags(world, directorType);
  if (flags.empty() || !ImGui::CollapsingHeader("level flags", ImGuiTreeNodeFlags_DefaultOpen)) return;
  // Unlike Begin, a table is ended only when BeginTable returned true.
  if (!ImGui::BeginTable("flags", 3)) return;
  for (const DirectorFlag& flag : flags) {
    ImGui::TableNextColumn();
    // Raised flags stand out; the rest read as quiet.
    if (flag.raised) ImGui::Text("%s", flag.name.c_str());
    else ImGui::TextDisabled("%s", flag.name.c_str());
  }
  ImGui::EndTable();
}

// Draws one node and, while it is open, its children by recursion. The object's address serves as
// the ImGui id, so objects with the same name open and close separately.
void Inspector::DrawTree(SceneObject& object) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (object.transform().children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  const bool tagged = !object.tag().empty() && object.tag() != "Untagged";
  const std::string label = object.name() + (tagged ? "  [" + object.tag() + "]" : "");
  if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{0.6f, 0.6f, 0.6f, 1});
  const bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", label.c_str());
  // Popped before the children are drawn, so each one picks its own colour. The test must match
  // the one at the push, or ImGui's style stack goes out of balance.
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // This asks about the last item submitted, so it has to stay ahead of the children. A click that
  // opens or folds the node does not select it.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = Ref<SceneObject>(&object);
  if (open) {
    for (Transform* child : object.transform().children()) DrawTree(child->gameObject());
    ImGui::TreePop();
  }
}

void Inspector::DrawSelected(World& world) {
  (void)world;
  SceneObject* o = selected_.get();
  if (!o || !ImGui::CollapsingHeader("selected", ImGuiTreeNodeFlags_DefaultOpen)) return;
  bool active = o->activeSelf();
  // ImGui hides what follows "##" but makes it part of the id, so the label reads "active" for
  // every object.
  if (ImGui::Checkbox(("active##" + o->name()).c_str(), &active)) o->SetActive(active);
  ImGui::SameLine();
  ImGui::Text("%s  tag \"%s\"", o->name().c_str(), o->tag().c_str());
  const Transform& t = o->transform();
  const Vec3 p = t.position(), e = t.eulerAngles(), s = t.localScale();
  ImGui::Text("position (%.2f, %.2f, %.2f)  rotation (%.0f, %.0f, %.0f)  scale (%.2f, %.2f, %.2f)", p.x, p.y, p.z, e.x,
              e.y, e.z, s.x, s.y, s.z);
  for (const auto& c : o->components()) {
    if (!c->alive() || !c->type()) continue;
    const TypeInfo& info = *c->type();
    // The line above already gives the transform's values.
    if (info.name == "Transform") continue;
    // Two components of one type on the same object would otherwise share widget ids, and editing
    // one could act on the other.
    ImGui::PushID(c.get());
    // The game's behaviours open; engine parts (colliders, bodies, renderers) stay folded.
    if (ImGui::TreeNodeEx(info.name.c_str(), info.isBehaviour ? ImGuiTreeNodeFlags_DefaultOpen : 0, "%s%s",
                          info.name.c_str(), c->enabled() ? "" : " (disabled)")) {
      void* self = info.cast ? info.cast(c.get()) : nullptr;
      ImGui::PushItemWidth(ImGui::GetFontSize() * 6);
      bool edited = false;
      for (const FieldInfo& f : info.fields) {
        // With no typed pointer there is no address to read, so the node opens without fields.
        if (!self) break;
        void* value = f.access(self);
        // Numbers and switches can be tried out live; the rest is shown.
        switch (f.type->kind) {
          // `|=` always evaluates its right side, so the fields after an edited one are still
          // drawn; `||` would skip them for that frame.
          case FieldKind::Bool: edited |= ImGui::Checkbox(f.name.c_str(), static_cast<bool*>(value)); break;
          case FieldKind::Int: edited |= ImGui::DragInt(f.name.c_str(), static_cast<int*>(value)); break;
          case FieldKind::Float: edited |= ImGui::DragFloat(f.name.c_str(), static_cast<float*>(value), 0.05f); break;
          default: ImGui::TextWrapped("%s: %s", f.name.c_str(), FieldText(*f.type, value).c_str()); break;
        }
      }
      // Told once after all the fields, and only in a frame where a widget changed something.
      if (edited) c->FieldsChanged();  // colliders and bodies rebuild what the new values change
      ImGui::PopItemWidth();
      if (!info.ops.empty()) {
        std::string ops;
        for (const OpInfo& op : info.ops) ops += (ops.empty() ? "" : ", ") + op.name;
        ImGui::TextDisabled("operations: %s", ops.c_str());
      }
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
}

}  // namespace engine
