#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/edit/EditAnswer.h"

// The scenes list of build.json as the editor changes it: a new level (the starter skeleton or a
// copy of a level), an existing scene file added to the list, a scene renamed (its file and its
// entry), the levels put in a new order. Each asks for the version of build.json the page read,
// so a list changed on disk meanwhile is never overwritten; the first scene (the start scene)
// keeps its name and place.
// `op` is "new" ({"name", "from"?}), "add" ({"name"}), "rename" ({"from", "to"}) or "order"
// ({"scenes": [...]}); every body also carries "version".
EditAnswer SceneOp(const std::filesystem::path& contentDir, const std::string& op, const std::string& body);

// Scene files in scenes/ that build.json does not list, by name, sorted.
std::vector<std::string> UnlistedScenes(const std::filesystem::path& contentDir,
                                        const std::vector<std::string>& listed);
