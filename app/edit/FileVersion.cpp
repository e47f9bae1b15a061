/*
 * Hashes bytes with OpenSSL into lowercase hex, two digits a byte; a failed digest gives the text
 * "unknown" instead of a hash.
 */
#include "app/edit/FileVersion.h"

#include <openssl/evp.h>

std::string VersionOf(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "unknown";
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}
