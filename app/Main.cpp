/*
 * Turns the command line into one call of a command function and returns its exit status. Nothing
 * runs before the options have parsed, and --version and --help are answered before any command
 * starts. Wrong usage returns 2.
 */
#include <iostream>

#include "app/Commands.h"
#include "app/Options.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (args.empty()) {
    std::cerr << UsageText("");
    return 2;
  }
  if (!ParseOptions(args, options, error)) {
    // The prefix is added only if the message does not already start with the program's name, so
    // it never appears twice.
    if (error.rfind("freezeframe", 0) != 0) error = "freezeframe: " + error;
    std::cerr << error << "\n'freezeframe " << (options.command.empty() ? "" : options.command + " ")
              << "--help' lists the " << (options.command.empty() ? "commands" : "options") << "\n";
    return 2;
  }
  if (options.version) {
    std::cout << VersionText();
    return 0;
  }
  if (options.help) {
    std::cout << UsageText(options.command);
    return 0;
  }
  // The game's own info lines ("EVENTO 1") would mix with the results; --verbose shows them.
  engine::log::SetEchoLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  if (options.command == "run") return RunHeadless(options);
  if (options.command == "check") return CheckContent(options);
  if (options.command == "verify") return VerifyContent(options);
  if (options.command == "new-level") return NewLevel(options);
  if (options.command == "schema") return PrintSchema(options);
  if (options.command == "edit") return RunEditor(options);
  // Reached by whatever command is not named above, so a new command needs its own line before
  // this one.
  return PlayWindow(options);
}
