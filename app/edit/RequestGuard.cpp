/*
 * Decides from a request's headers and URL whether the editor may answer it. GuardRequest tests
 * host, origin, fetch site and token in that order; the first test that fails supplies the status
 * and message, and passing them all leaves status 0. Origin and Sec-Fetch-Site are tested only
 * when they are not empty.
 */
#include "app/edit/RequestGuard.h"

#include <string_view>

#include "app/edit/EditToken.h"

namespace {

// Only the first '=' of a pair separates, so in "a=1; b=2=3" the name b gives "2=3". An absent
// cookie gives the same empty string as an empty one.
std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t semi = header.find(';');
    std::string_view pair = header.substr(0, semi);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
    if (semi == std::string_view::npos) break;
    header.remove_prefix(semi + 1);
  }
  return {};
}

}  // namespace

std::string TokenCookieName(int port) { return "freezeframe_edit_" + std::to_string(port); }

GuardVerdict GuardRequest(const RequestFacts& facts, const std::string& token, int port) {
  const std::string hostPort = ":" + std::to_string(port);
  if (facts.host != "127.0.0.1" + hostPort && facts.host != "localhost" + hostPort)
    return {421, "this server answers only to http://127.0.0.1" + hostPort + "/ (the request named the host '" +
                     facts.host.substr(0, 80) + "')"};
  if (!facts.origin.empty() && facts.origin != "http://127.0.0.1" + hostPort &&
      facts.origin != "http://localhost" + hostPort)
    return {403, "cross-origin requests are refused (the request came from '" + facts.origin.substr(0, 80) + "')"};
  // Browsers send "none" for a navigation the user started, such as opening the printed URL.
  if (!facts.fetchSite.empty() && facts.fetchSite != "same-origin" && facts.fetchSite != "none")
    return {403, "cross-origin requests are refused (Sec-Fetch-Site: " + facts.fetchSite.substr(0, 40) + ")"};
  // A token in the URL is taken off it even when the cookie is already set.
  const bool inUrl = SameToken(facts.queryToken, token);
  if (!inUrl && !SameToken(CookieValue(facts.cookie, TokenCookieName(port)), token))
    return {403, "this editor needs its token: open the URL that 'freezeframe edit' printed"};
  return {0, "", inUrl};
}
