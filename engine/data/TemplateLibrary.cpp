/*
 * Turns template names into prototype objects. Get reads a template's JSON file on the first
 * request, builds its root in the world and remembers the outcome, good or bad, under the name.
 * Building runs through the hooks from HooksFor, so a template reference met on the way comes back
 * into Get. That recursion shares building_, the chain of names under construction, and a nested
 * template's errors are copied to the one that refers to it, which then fails too.
 */
#include "engine/data/TemplateLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/data/ObjectBuilder.h"

namespace engine::data {

SceneObject* TemplateLibrary::Get(const std::string& name, std::vector<std::string>& errors, std::string& why) {
  // This has to come before the lookup: an entry still being built has neither a prototype nor the
  // failed flag, so it would be reset below along with the errors gathered so far.
  if (std::find(building_.begin(), building_.end(), name) != building_.end()) {
    std::string chain;
    // With a, b and c being built and b asked for again, the text becomes "b -> c -> b"; names
    // before the repeat are left out.
    for (auto it = std::find(building_.begin(), building_.end(), name); it != building_.end(); ++it)
      chain += *it + " -> ";
    why = "expected a template that does not contain itself, got the cycle " + chain + name;
    return nullptr;
  }
  if (building_.size() >= static_cast<size_t>(kMaxObjectDepth)) {
    why = "expected templates nested at most " + std::to_string(kMaxObjectDepth) + " deep, got a longer chain from " +
          Quote(building_.front()) + " to " + Quote(name);
    return nullptr;
  }
  if (auto it = entries_.find(name); it != entries_.end() && (it->second.failed || it->second.proto)) {
    if (it->second.proto) return it->second.proto.get();
    AppendUnique(errors, it->second.errors);
    why = it->second.why;
    return nullptr;
  }
  // Nested calls insert into entries_ while this reference and the pointer to its errors are in
  // use; std::map keeps both valid.
  Entry& entry = entries_[name];
  entry = Entry{};
  const std::string rel = "templates/" + name + ".json";
  const Diag diag{shown_ + "/" + rel, &entry.errors};
  if (const std::string what = WhatIsThere(dir_ + "/" + rel); !what.empty()) {
    entry.failed = true;
    entry.why = "expected the name of a template, " +
                (what == "nothing" ? "there is no file " + diag.file : diag.file + " is " + what);
    why = entry.why;
    return nullptr;
  }
  Json node;
  if (ReadJsonFile(dir_ + "/" + rel, diag, node)) {
    building_.push_back(name);
    ObjectBuilder builder(world_, diag, HooksFor(diag));
    builder.RecordTo(&sources_);
    SceneObject* root = builder.Build(node, "", nullptr, &name);
    builder.ResolveIds();
    building_.pop_back();
    // A root built with errors is not kept, so a prototype handed out has none recorded.
    if (root && entry.errors.empty()) entry.proto = Ref<SceneObject>(root);
  }
  // A failed prototype stays unused in the world's template store: templates are never updated.
  if (!entry.proto) {
    entry.failed = true;
    entry.why = "expected a valid template, " + Quote(name) + " has errors (" + rel + ")";
    AppendUnique(errors, entry.errors);
    why = entry.why;
    return nullptr;
  }
  return entry.proto.get();
}

RefHooks TemplateLibrary::HooksFor(const Diag& diag) {
  RefHooks hooks;
  hooks.templateSources = &sources_;
  // The hooks hold `this` and a copy of diag, so the library and the error list diag points to
  // must outlive them.
  hooks.loadTemplate = [this, diag](const Json& name, const std::string& pointer) -> SceneObject* {
    if (!name.is_string() || !IsSafeName(name.get_ref<const std::string&>())) {
      diag.Add(pointer, "expected a template name of letters, digits, space, '_' or '-', got " + Describe(name));
      return nullptr;
    }
    std::string why;
    SceneObject* proto = Get(name.get<std::string>(), *diag.errors, why);
    if (!proto) diag.Add(pointer, why);
    return proto;
  };
  hooks.loadAsset = [this, diag](const TypeInfo& type, const Json& name, const std::string& pointer) -> Object* {
    if (!name.is_string()) {
      diag.Add(pointer, "expected an asset name \"file/key\", got " + Describe(name));
      return nullptr;
    }
    std::string why;
    Object* asset = assets_.Find(type, name.get<std::string>(), *diag.errors, why);
    if (!asset) diag.Add(pointer, why);
    return asset;
  };
  return hooks;
}

}  // namespace engine::data
