#include "app/Options.h"

#include <cstdlib>
#include <filesystem>

namespace {
bool Number(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  if (args.empty()) {
    out.help = true;
    return true;
  }
  out.command = args[0];
  if (out.command == "--help" || out.command == "-h" || out.command == "help") {
    out.command.clear();
    out.help = true;
    return true;
  }
  if (out.command != "run" && out.command != "check" && out.command != "schema" && out.command != "play") {
    error = "unknown command '" + out.command + "' (expected run, check, schema or play)";
    return false;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "option " + a + " needs a value";
      return false;
    }
    const std::string& v = args[++i];
    double n = 0;
    auto needNumber = [&](double min) {
      if (!Number(v, n) || n < min) {
        error = "option " + a + ": expected a number >= " + std::to_string(static_cast<long>(min)) + ", got '" + v + "'";
        return false;
      }
      return true;
    };
    if (a == "--content") out.contentDir = v;
    else if (a == "--data-dir") out.dataDir = v;
    else if (a == "--events") out.eventsPath = v;
    else if (a == "--screenshot") out.screenshot = v;
    else if (a == "--policy") {
      if (v != "correct" && v != "wrong" && v != "random" && v != "timeout") {
        error = "option --policy: expected correct, wrong, random or timeout, got '" + v + "'";
        return false;
      }
      out.policy = v;
    } else if (a == "--seed") {
      if (!needNumber(0)) return false;
      out.seed = static_cast<uint64_t>(n);
    } else if (a == "--frames") {
      if (!needNumber(0)) return false;
      out.frames = static_cast<long>(n);
    } else if (a == "--levels") {
      if (!needNumber(1)) return false;
      out.levels = static_cast<int>(n);
    } else if (a == "--sdk-delay") {
      if (!needNumber(0)) return false;
      out.sdkDelay = static_cast<float>(n);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

std::string UsageText(const std::string& command) {
  if (command == "run")
    return "usage: freezeframe run [--policy correct|wrong|random|timeout] [--levels N] [--seed N]\n"
           "                       [--frames N] [--data-dir DIR] [--content DIR] [--sdk-delay SECONDS]\n"
           "                       [--events FILE]\n"
           "Plays headless from the boot scene at a fixed 1/60 s frame. The player taps option buttons\n"
           "the way a finger would, following the policy; one line is printed per level.\n";
  if (command == "check")
    return "usage: freezeframe check [--content DIR]\n"
           "Loads every content file and applies the game's content rules; exit status 1 on any error.\n";
  if (command == "schema")
    return "usage: freezeframe schema\nPrints every component and asset type with its fields and operations (JSON).\n";
  if (command == "play")
    return "usage: freezeframe play [--content DIR] [--data-dir DIR] [--seed N] [--frames N] [--screenshot FILE.png]\n"
           "Opens the game window; mouse clicks and touches tap the buttons. With --frames the window\n"
           "closes after N frames, and --screenshot writes the last of them as a PNG.\n";
  return "usage: freezeframe <run|check|schema|play> [options]   (freezeframe <command> --help)\n";
}

std::string DefaultContentDir() {
#ifdef FF_SOURCE_CONTENT
  if (std::filesystem::exists(FF_SOURCE_CONTENT "/build.json")) return FF_SOURCE_CONTENT;
#endif
  return "content";
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/freezeframe";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/freezeframe";
  return ".freezeframe";
}
