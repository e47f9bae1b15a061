#pragma once
#include <nlohmann/json.hpp>
#include <string>

// What an editor request that changes files answers: its HTTP status and a JSON body.
struct EditAnswer {
  int status = 200;
  std::string body;  // JSON: {"written": [...]} or {"error": "..."}
};

inline EditAnswer FailedEdit(int status, const std::string& message) {
  return {status, nlohmann::ordered_json{{"error", message}}.dump()};
}
