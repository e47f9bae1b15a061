#pragma once
#include <string>

// Writes the engine log of this run as JSON lines {"level": ..., "text": ...}.
bool WriteEventLog(const std::string& path);
