#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace engine {
class TypeRegistry;
}
class TryRunner;

struct EditServerConfig {
  std::filesystem::path contentDir;
  std::filesystem::path pageDir;  // the page's HTML, CSS and JavaScript
  std::string token;
  size_t maxBody = size_t{4} << 20;
  std::filesystem::path gameBinary;  // played by Try; none: Try is refused
};

// The level editor's HTTP server: the page and the content API (README, "The level editor").
// Every request passes GuardRequest; paths pass ConfinePath; writes are checked by the game's own
// content check, refused when the file changed since the page read it, and written atomically.
class EditServer {
 public:
  explicit EditServer(EditServerConfig config);
  ~EditServer();
  EditServer(const EditServer&) = delete;
  EditServer& operator=(const EditServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port); false with the reason in `error`.
  bool Bind(int port, std::string& error);
  int port() const { return port_; }
  // The URL to open, with the token.
  std::string Url() const;
  // Serves until Stop (from another thread or a signal watcher).
  void Run();
  void Stop();

 private:
  void Routes();
  void Refuse(httplib::Response& res, int status, const std::string& message) const;
  void Page(const httplib::Request& req, httplib::Response& res);
  void Scenes(httplib::Response& res);
  void ReadFile(const httplib::Request& req, httplib::Response& res);
  void WriteFile(const httplib::Request& req, httplib::Response& res);
  void Check(const httplib::Request& req, httplib::Response& res);
  void Versions(httplib::Response& res);
  void Schema(httplib::Response& res);
  void Try(const httplib::Request& req, httplib::Response& res);
  void Library(const httplib::Request& req, httplib::Response& res);
  void Stops(const httplib::Request& req, httplib::Response& res);

  EditServerConfig config_;
  std::unique_ptr<engine::TypeRegistry> types_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<TryRunner> try_;
  int port_ = 0;
  // One request at a time touches the content folder, so a check never sees a half-made change.
  std::mutex content_;
};
