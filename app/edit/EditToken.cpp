/*
 * Makes the editor's access token from kernel random bytes and compares two tokens.
 */
#include "app/edit/EditToken.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kTokenBytes = 32;
}

std::string NewEditToken(std::string& error) {
  unsigned char bytes[kTokenBytes];
  size_t got = 0;
  // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop asks for
  // the rest.
  while (got < kTokenBytes) {
    const ssize_t n = getrandom(bytes + got, kTokenBytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot read the system's random source: ") + std::strerror(errno);
      return {};
    }
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(kTokenBytes * 2);
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

bool SameToken(std::string_view a, std::string_view b) {
  // Two empty texts do not match, so the empty result of a failed NewEditToken equals no request's
  // token.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}
