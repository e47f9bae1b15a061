#pragma once
#include <string>
#include <vector>

#include "app/Options.h"

struct Session;

// Each returns the process exit status.
int RunHeadless(const Options& options);
int CheckContent(const Options& options);
int VerifyContent(const Options& options);
int NewLevel(const Options& options);
int PrintSchema(const Options& options);
int PlayWindow(const Options& options);
// The level editor's server, until SIGINT or SIGTERM (app/edit/EditCommand.cpp).
int RunEditor(const Options& options);

// Prints why `session` did not open and returns the exit status: 2 when a command-line value
// that only the content can judge is wrong (a --scene past the build's levels), else 1.
int SessionFailed(const Options& options, const Session& session, std::vector<std::string> errors);
