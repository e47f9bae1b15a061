// Requests that do not come from the editor's own page are refused before they reach a file.
#include <gtest/gtest.h>

#include "app/edit/EditToken.h"
#include "tests/app/edit/EditFixture.h"

namespace {

using edittest::Body;
using edittest::Editor;
using edittest::Json;

// Checks that the server turns away a request whose token cookie, host or origin headers are
// wrong. Each guard case names one header to spoil, the status to expect and a phrase from the
// error. The parameterised test sends the spoiled headers with a file read, a file write and a
// page load, then compares the file on disk with its earlier text. Two further tests follow the
// token from the URL into the cookie and look at the shape of fresh tokens.
enum class Breach { NoToken, WrongToken, WrongHost, CrossOrigin, CrossSite };

struct GuardCase {
  const char* name;
  Breach breach;
  int status;
  const char* says;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

// Starts from the headers the page would send and spoils just one of them, so a refusal can be put
// down to that header alone.
httplib::Headers Breached(const Editor& editor, Breach breach) {
  httplib::Headers h = editor.PageHeaders();
  const std::string port = std::to_string(editor.port());
  // Headers is a multimap, so the old value has to be erased first: emplace alone would send both.
  // An empty value means the header is left out.
  auto set = [&](const std::string& key, const std::string& value) {
    h.erase(key);
    if (!value.empty()) h.emplace(key, value);
  };
  switch (breach) {
    case Breach::NoToken: set("Cookie", ""); break;
    case Breach::WrongToken: set("Cookie", "freezeframe_edit_" + port + "=" + std::string(64, 'b')); break;
    // The port stays correct, so the host name is the only thing wrong here.
    case Breach::WrongHost: set("Host", "attacker.example:" + port); break;
    case Breach::CrossOrigin: set("Origin", "http://attacker.example"); break;
    case Breach::CrossSite: set("Sec-Fetch-Site", "cross-site"); break;
  }
  return h;
}

class EditGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(EditGuard, RefusesReadsAndWritesAndLeavesTheFile) {
  const GuardCase& c = GetParam();
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string before = editor.File("scenes/level01.json");
  // Read with good headers before anything is spoiled. The write below then carries a current
  // version and well-formed text, so it cannot be refused as stale instead of by the guard.
  const std::string version = editor.VersionOf("scenes/level01.json");
  const httplib::Headers headers = Breached(editor, c.breach);

  const auto read = editor.Get("/api/file?path=scenes/level01.json", headers);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, c.status);
  EXPECT_EQ(read->body.find("\"text\""), std::string::npos) << "no content leaks with a refusal";
  EXPECT_NE(Body(read)["error"].get<std::string>().find(c.says), std::string::npos) << read->body;

  const Json write = {{"path", "scenes/level01.json"}, {"version", version}, {"text", "{ \"objects\": [] }"}};
  const auto wrote = editor.Post("/api/file", write.dump(), headers);
  ASSERT_TRUE(wrote);
  EXPECT_EQ(wrote->status, c.status);
  EXPECT_EQ(editor.File("scenes/level01.json"), before);

  const auto page = editor.Get("/", headers);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Requests, EditGuard,
                         ::testing::Values(GuardCase{"NoToken", Breach::NoToken, 403, "needs its token"},
                                           GuardCase{"WrongToken", Breach::WrongToken, 403, "needs its token"},
                                           GuardCase{"WrongHost", Breach::WrongHost, 421,
                                                     "answers only to http://127.0.0.1:"},
                                           GuardCase{"CrossOrigin", Breach::CrossOrigin, 403, "cross-origin"},
                                           GuardCase{"CrossSite", Breach::CrossSite, 403, "cross-origin"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditToken, TheUrlSetsTheCookieOnceAndLeavesTheAddressBar) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const auto res = editor.Get("/?token=" + edittest::kToken, {});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 303);
  EXPECT_EQ(res->get_header_value("Location"), "/");
  const std::string cookie = res->get_header_value("Set-Cookie");
  // rfind with position 0 matches only at the start. The closing semicolon in the pattern proves
  // that the cookie's value ends right after the token.
  EXPECT_EQ(cookie.rfind("freezeframe_edit_" + std::to_string(editor.port()) + "=" + edittest::kToken + ";", 0), 0u)
      << cookie;
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);

  // With the cookie alone the page and the API answer.
  const httplib::Headers withCookie = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
  // These headers hold no Origin and no Sec-Fetch-Site, so a read must pass when both are absent
  // and not only when both match.
  const auto page = editor.Get("/", withCookie);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
  const auto scenes = editor.Get("/api/scenes", withCookie);
  ASSERT_TRUE(scenes);
  EXPECT_EQ(scenes->status, 200);
  // Opened again from the printed URL, the token leaves the address bar again.
  const auto again = editor.Get("/?token=" + edittest::kToken, withCookie);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 303);
  // A token one character off is no token.
  std::string near = edittest::kToken;
  // kToken ends in 'a', so this one ends in 'b'. The length stays 64, which leaves the content of
  // the token as the only ground for refusal.
  near.back() = near.back() == 'a' ? 'b' : 'a';
  const auto off = editor.Get("/?token=" + near, {});
  ASSERT_TRUE(off);
  EXPECT_EQ(off->status, 403);
  EXPECT_FALSE(off->has_header("Set-Cookie"));
}

TEST(EditToken, IsFreshRandomHexEachTime) {
  std::string error;
  const std::string a = NewEditToken(error), b = NewEditToken(error);
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
  EXPECT_NE(a, b);
}

}  // namespace
