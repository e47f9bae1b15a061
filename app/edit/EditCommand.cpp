/*
 * Starts the content editor's local server, prints its URL and runs until a stop signal arrives.
 * RunEditor checks the folder, the page and the token first, so that a bad setup ends with status
 * 1 before anything listens. Signals are then blocked, the server bound, the URL shown and a
 * watcher thread started, which turns SIGINT or SIGTERM into a call to Stop.
 */
#include "app/edit/EditCommand.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <system_error>
#include <thread>

#include "app/Commands.h"
#include "app/ContentFolder.h"
#include "app/edit/EditServer.h"
#include "app/edit/EditToken.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

#if defined(FF_SOURCE_EDITOR) && defined(FF_BUILD_DIR)
// weakly_canonical also accepts a path whose last parts do not exist. The comparison goes by
// components, so a folder that merely shares the beginning of a name does not match.
bool Inside(const fs::path& path, const fs::path& dir) {
  std::error_code ec;
  const fs::path d = fs::weakly_canonical(dir, ec);
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  return std::mismatch(d.begin(), d.end(), p.begin(), p.end()).first == d.end();
}
#endif

// The desktop's browser, started with an argument list: the URL never passes through a shell.
void OpenBrowser(const std::string& url) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns its error instead of setting errno. A failure is only reported, as the
  // URL is already on the screen.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    std::cerr << "freezeframe edit: cannot start xdg-open; open the URL above in a browser\n";
    return;
  }
  // Reaped when it ends, so it leaves no zombie while the server runs.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace

// An installed page wins; the source folder is used only by a program that lies in the build
// folder. When neither fits, the installed path is returned even though it has no page, so
// RunEditor's message can name where it was expected.
std::string EditorPageDirFor(const fs::path& exe) {
  if (exe.empty()) return "editor";
  const fs::path installed = (exe.parent_path() / FF_INSTALLED_EDITOR).lexically_normal();
  std::error_code ec;
  if (fs::exists(installed / "index.html", ec)) return installed.string();
#if defined(FF_SOURCE_EDITOR) && defined(FF_BUILD_DIR)
  if (Inside(exe, FF_BUILD_DIR)) return FF_SOURCE_EDITOR;
#endif
  return installed.string();
}

int RunEditor(const Options& options) {
  const std::string dir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(dir) / "build.json", ec)) {
    std::cerr << "freezeframe edit: " << dir << "/build.json: there is no build list; expected a content folder\n";
    return 1;
  }
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, an empty path goes in and the page folder becomes the relative
  // "editor".
  const std::string page = EditorPageDirFor(ec ? fs::path() : exe);
  if (!fs::is_regular_file(fs::path(page) / "index.html", ec)) {
    std::cerr << "freezeframe edit: " << page << "/index.html: the editor's page is missing from this install\n";
    return 1;
  }
  std::string error;
  const std::string token = NewEditToken(error);
  if (token.empty()) {
    std::cerr << "freezeframe edit: " << error << "\n";
    return 1;
  }
  // Blocked here, so every server thread inherits the mask and only the watcher takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  EditServer server({fs::absolute(dir), fs::absolute(page), token, size_t{4} << 20, exe});
  if (!server.Bind(options.port, error)) {
    std::cerr << "freezeframe edit: " << error << "\n";
    return 1;
  }
  // The URL alone goes to standard output, flushed at once so that a program reading a pipe gets
  // it while the server runs; the other messages go to standard error.
  std::cout << server.Url() << std::endl;
  std::cerr << "freezeframe edit: editing " << dir << "; open the URL above (Ctrl-C stops)\n";
  if (options.open) OpenBrowser(server.Url());

  // Tells the watcher that Run has returned and no further Stop is needed.
  std::atomic<bool> served{false};
  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A stop that lands before the server runs is repeated until it takes.
    while (!served.load()) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  server.Run();
  served = true;
  // If Run ended without a signal, the watcher is still in sigwait, and this wakes it. `served`
  // must already be true, so that its loop ends without another Stop.
  pthread_kill(watcher.native_handle(), SIGTERM);
  // The watcher uses the server, the flag and the signal set by reference, so it has to end before
  // they go out of scope.
  watcher.join();
  std::cerr << "freezeframe edit: stopped\n";
  return 0;
}
