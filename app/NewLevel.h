#pragma once
#include <string>
#include <vector>

// What `freezeframe new-level` writes into a content folder.
struct NewLevelRequest {
  std::string contentDir;
  std::string name;  // the new scene's (and its records file's) name
  std::string from;  // an existing scene of the build whose layout is copied; "" for the starter
};

// True for a name usable as a scene and records file name: 1 to 64 letters, digits, '-' or '_',
// not starting with '-'.
bool SafeLevelName(const std::string& name);

// Writes scenes/NAME.json, its records and NAME's entry at the end of build.json; never
// overwrites a file. False with the reasons in `errors` (nothing is left written then); on
// success `written` lists the files it wrote or changed.
bool WriteNewLevel(const NewLevelRequest& request, std::vector<std::string>& written, std::vector<std::string>& errors);
