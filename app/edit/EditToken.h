#pragma once
#include <string>
#include <string_view>

// The editor's access token: 32 bytes from the kernel's random source, as 64 hex digits. Empty
// with the reason in `error` when the source fails (never a weaker fallback).
std::string NewEditToken(std::string& error);
// Compares in time independent of where the texts differ.
bool SameToken(std::string_view a, std::string_view b);
