#pragma once
#include <string>
#include <string_view>

// The version the editor hands out with a file and expects back with a write: the SHA-256 of
// its bytes in hex. A missing file has the version "".
std::string VersionOf(std::string_view bytes);
