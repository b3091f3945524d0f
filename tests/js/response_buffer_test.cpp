// The response buffer's marker index must always agree with a plain search.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "js/js_markers.h"
#include "js/js_response.h"

namespace zeb {
namespace {

TEST(JSResponse, MarkersFormedAndBrokenByEditsAreFound) {
  const std::string name = GeneratedJSName("1A");
  TJSResponse r;
  r = "abc";
  EXPECT_EQ(r.FindConfigMarker(name), TJSResponse::npos);
  r.insert(1, "/*O");
  r.insert(4, std::string(1, IdentDelim) + "1A" + IdentDelim + "*/");
  EXPECT_EQ(r.FindConfigMarker(name), 1u);
  r.erase(3, 1);  // breaks it
  EXPECT_EQ(r.FindConfigMarker(name), TJSResponse::npos);
  r.insert(3, "O");  // mends it
  EXPECT_EQ(r.FindConfigMarker(name), 1u);
  EXPECT_EQ(r.FindConfigMarker(name, 2), TJSResponse::npos);
  r += std::string(DeclareJS) + name + "=new X({" + ConfigMarker(name) + "});";
  EXPECT_EQ(r.FindConfigMarker(name), 1u);  // first of two
  EXPECT_EQ(r.FindDeclaration(name), r.str().find(DeclareJS));
  r.clear();
  EXPECT_EQ(r.FindDeclaration(name), TJSResponse::npos);
}

TEST(JSResponse, RandomEditsAgreeWithPlainSearch) {
  std::mt19937 random(4242);
  std::vector<std::string> names;
  for (const char* hex : {"0", "1", "A", "1A", "FF"}) names.push_back(GeneratedJSName(hex));
  std::vector<std::string> pieces = {"/*", "*/", "O", std::string(1, IdentDelim), "1", "A", "F", "0", ";", "x",
                                     "=new", std::string(DeclareJS), "{", "}"};
  for (const auto& n : names) {
    pieces.push_back(ConfigMarker(n));
    pieces.push_back(std::string(DeclareJS) + n + "=new ");
  }
  TJSResponse r;
  std::string plain;
  for (int step = 0; step < 20000; ++step) {
    int op = static_cast<int>(random() % 10);
    if (op < 6 || plain.empty()) {
      std::string piece = pieces[random() % pieces.size()];
      std::size_t pos = random() % (plain.size() + 1);
      r.insert(pos, piece);
      plain.insert(pos, piece);
    } else if (op < 9) {
      std::size_t pos = random() % plain.size();
      std::size_t count = 1 + random() % 12;
      r.erase(pos, count);
      plain.erase(pos, count);
    } else {
      std::size_t keep = random() % (plain.size() + 1);
      plain = plain.substr(0, keep);
      r = plain;
    }
    ASSERT_EQ(r.str(), plain);
    for (const auto& n : names) {
      ASSERT_EQ(r.FindConfigMarker(n), plain.find(ConfigMarker(n))) << step;
      std::size_t from = plain.empty() ? 0 : random() % plain.size();
      ASSERT_EQ(r.FindConfigMarker(n, from), plain.find(ConfigMarker(n), from)) << step;
      ASSERT_EQ(r.FindDeclaration(n), plain.find(std::string(DeclareJS) + n + "=new")) << step;
    }
    if (plain.size() > 4000) {
      plain.clear();
      r.clear();
    }
  }
}

}  // namespace
}  // namespace zeb
