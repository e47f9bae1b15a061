#pragma once
#include "app/Options.h"

// Each returns the process exit status.
int RunHeadless(const Options& options);
int CheckContent(const Options& options);
int PrintSchema(const Options& options);
int PlayWindow(const Options& options);
