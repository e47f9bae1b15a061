#pragma once
#include <string>

// What the editor's server knows of a request before it reads the body.
struct RequestFacts {
  std::string host;        // the Host header
  std::string origin;      // the Origin header, empty when absent
  std::string fetchSite;   // Sec-Fetch-Site, empty when absent
  std::string cookie;      // the Cookie header
  std::string queryToken;  // ?token= of the URL
};

// Refusal of a request, or none (status 0). `fromUrl` is set when the token came in the URL, so
// the answer should set the cookie and send the page on to a URL without it.
struct GuardVerdict {
  int status = 0;
  std::string message;
  bool fromUrl = false;
};

// The cookie that carries the token of the editor on `port` (cookies are not kept apart by port).
std::string TokenCookieName(int port);

// Only the editor's own page may talk to it: the Host must be the loopback address and this
// port (a page of another site that resolves its name to 127.0.0.1 sends its own name), a
// cross-origin request is refused (Origin, Sec-Fetch-Site), and the token must come in the cookie
// or the URL.
GuardVerdict GuardRequest(const RequestFacts& facts, const std::string& token, int port);
