// An editor server on a free port, serving a fresh copy of the shipped content, and a client
// that talks to it as the editor's page does.
#pragma once
#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/edit/EditServer.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"

namespace edittest {

using Json = nlohmann::ordered_json;

inline const std::string kToken = std::string(64, 'a').replace(10, 6, "5eed00");

class Editor {
 public:
  explicit Editor(size_t maxBody = size_t{4} << 20)
      : content_(apptest::CopyContent(dir_.path())),
        server_({content_, std::filesystem::path(FF_SOURCE_DIR) / "app/edit/page", kToken, maxBody, FF_APP_BINARY}) {
    std::string error;
    bound_ = server_.Bind(0, error);
    if (bound_) thread_ = std::thread([this] { server_.Run(); });
  }
  ~Editor() {
    if (bound_) {
      server_.Stop();
      thread_.join();
    }
  }

  bool bound() const { return bound_; }
  int port() const { return server_.port(); }
  const std::string& content() const { return content_; }
  std::string File(const std::string& rel) const { return apptest::ReadFile(content_ + "/" + rel); }
  const engine::test::TempDir& dir() const { return dir_; }

  // The headers the page's own requests carry: its host, its origin and the token's cookie.
  httplib::Headers PageHeaders() const {
    return {{"Cookie", "freezeframe_edit_" + std::to_string(port()) + "=" + kToken},
            {"Origin", "http://127.0.0.1:" + std::to_string(port())},
            {"Sec-Fetch-Site", "same-origin"}};
  }

  httplib::Result Get(const std::string& path, const httplib::Headers& headers) const {
    httplib::Client client("127.0.0.1", port());
    client.set_url_encode(false);
    return client.Get(path, headers);
  }
  httplib::Result Get(const std::string& path) const { return Get(path, PageHeaders()); }

  httplib::Result Post(const std::string& path, const std::string& body, const httplib::Headers& headers) const {
    httplib::Client client("127.0.0.1", port());
    client.set_url_encode(false);
    return client.Post(path, headers, body, "application/json");
  }
  httplib::Result Post(const std::string& path, const Json& body) const {
    return Post(path, body.dump(), PageHeaders());
  }

  // The version the server hands out with `rel`.
  std::string VersionOf(const std::string& rel) const {
    const auto res = Get("/api/file?path=" + rel);
    if (!res || res->status != 200) return "(unread)";
    return Json::parse(res->body)["version"].get<std::string>();
  }

 private:
  engine::test::TempDir dir_;
  std::string content_;
  EditServer server_;
  bool bound_ = false;
  std::thread thread_;
};

inline Json Body(const httplib::Result& res) { return res ? Json::parse(res->body, nullptr, false) : Json(); }

}  // namespace edittest
