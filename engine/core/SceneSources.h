#pragma once
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Component;
class SceneObject;

// Where the objects and components of loaded content came from, so checks run after loading
// can name the file and the JSON pointer of what they find wrong ("file: /objects/4").
class SceneSources {
 public:
  explicit SceneSources(std::string file = {}, std::string contentDir = {})
      : file_(std::move(file)), contentDir_(std::move(contentDir)) {}

  // The file the scene was read from.
  const std::string& file() const { return file_; }
  // "file: /pointer" of the content node that made `object`; for a part of a template copy, the instance.
  std::string Where(const SceneObject& object) const;
  // "file: /pointer" of the object's `property` ("tag", "name", "position", ...) where content
  // wrote it: the instance when it sets it, else the template file; else the object's place.
  std::string Where(const SceneObject& object, std::string_view property) const;
  // "file: /pointer" of `field` where content wrote it (an instance's "set", else the template
  // file), else of the component, else of its object.
  std::string Where(const Component& component, std::string_view field = {}) const;
  // "file: /key/pointer" inside the asset named `assetName` ("file/key") of `folder`.
  std::string WhereAsset(std::string_view folder, std::string_view assetName, const std::string& pointer = {}) const;
  // Whether `where` (as Where gives it) lies in the scene's own file, not in a template shared
  // by every copy: a line placed there names the object the same way for each copy.
  bool InSceneFile(const std::string& where) const { return where.rfind(file_ + ":", 0) == 0; }
  // Whether content wrote `field` of `component` (anywhere: scene, "set" or template).
  bool Wrote(const Component& component, std::string_view field) const;

  // Filled by the loader; `where` is "file: /pointer".
  void NoteObject(const SceneObject& object, std::string where);
  void NoteComponent(const Component& component, std::string where);
  void NoteProperty(const SceneObject& object, std::string_view property, std::string where);
  void NoteField(const Component& component, std::string_view field, std::string where);
  // `copy` was made from `proto` by the instance at `where`: its objects and components are
  // that instance, and its fields keep what `protoSources` knows of the prototype's.
  void NoteInstance(const SceneObject& copy, const SceneObject& proto, const SceneSources& protoSources,
                    const std::string& where);

 private:
  struct Origin {
    std::string where;
    std::map<std::string, std::string, std::less<>> fields;
  };
  std::string Fallback(const SceneObject& object) const;

  std::string file_;
  std::string contentDir_;
  std::map<const SceneObject*, std::string> objects_;
  std::map<const SceneObject*, std::map<std::string, std::string, std::less<>>> properties_;
  std::map<const Component*, Origin> components_;
};

// "file: pointer", or just the file for the whole document.
std::string Place(const std::string& file, const std::string& pointer);

}  // namespace engine
