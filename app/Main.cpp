#include <cstdio>
#include <iostream>

#include "app/Commands.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::cerr << "freezeframe: " << error << "\n" << UsageText(options.command);
    return 2;
  }
  if (options.help) {
    std::cout << UsageText(options.command);
    return 0;
  }
  if (options.command == "run") return RunHeadless(options);
  if (options.command == "check") return CheckContent(options);
  if (options.command == "schema") return PrintSchema(options);
  return PlayWindow(options);
}
