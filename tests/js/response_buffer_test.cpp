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
  // A search from offset 2 starts past the only marker, which sits at 1, so nothing is found.
  EXPECT_EQ(r.FindConfigMarker(name, 2), TJSResponse::npos);
  // Appends a declaration that carries a second marker for the same name, so later searches must
  // return the first of the two.
  r += std::string(DeclareJS) + name + "=new X({" + ConfigMarker(name) + "});";
  EXPECT_EQ(r.FindConfigMarker(name), 1u);  // first of two
  // The text holds DeclareJS only once, so the declaration's position equals a plain find of that
  // keyword.
  EXPECT_EQ(r.FindDeclaration(name), r.str().find(DeclareJS));
  r.clear();
  EXPECT_EQ(r.FindDeclaration(name), TJSResponse::npos);
}

TEST(JSResponse, ReleaseHandsOverTheTextAndStartsAfresh) {
  const std::string name = GeneratedJSName("2B");
  // The long 'y' tail makes release hand over a text much longer than the small ones above.
  const std::string text = std::string(DeclareJS) + name + "=new X({" + ConfigMarker(name) + "});" + std::string(9000, 'y');
  TJSResponse r;
  r = text;
  EXPECT_EQ(r.release(), text);
  // After release the buffer is empty, and its marker index must be empty too, or the search below
  // would report a stale offset.
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(r.str(), "");
  EXPECT_EQ(r.FindConfigMarker(name), TJSResponse::npos);
  r += "a;";
  r.insert(0, "b;");
  EXPECT_EQ(r.str(), "b;a;");
  EXPECT_EQ(r.release(), "b;a;");
  // A second release on the emptied buffer yields an empty string, not the text handed over
  // before.
  EXPECT_EQ(r.release(), "");
}

// Random edits on a text of MaxSize bytes at most; big texts are held in several chunks.
void RandomEdits(unsigned seed, std::size_t MaxSize, int Steps) {
  std::mt19937 random(seed);
  std::vector<std::string> names;
  // Counters of one and two hex digits give names of different lengths, so markers of one name sit
  // next to parts of another.
  for (const char* hex : {"0", "1", "A", "1A", "FF"}) names.push_back(GeneratedJSName(hex));
  // Fragments of markers and declarations, so random inserts and erases keep assembling and
  // splitting them.
  std::vector<std::string> pieces = {"/*", "*/", "O", std::string(1, IdentDelim), "1", "A", "F", "0", ";", "x",
                                     "=new", std::string(DeclareJS), "{", "}"};
  for (const auto& n : names) {
    pieces.push_back(ConfigMarker(n));
    pieces.push_back(std::string(DeclareJS) + n + "=new ");
  }
  // Only op 0 appends filler, and only when MaxSize exceeds 10000, so just the large run builds
  // texts long enough to span several chunks.
  const std::string filler(MaxSize / 2, '.');
  TJSResponse r;
  std::string plain;
  for (int step = 0; step < Steps; ++step) {
    int op = static_cast<int>(random() % 12);
    if (op < 6 || plain.empty()) {
      std::string piece = pieces[random() % pieces.size()];
      if (op == 0 && MaxSize > 10000) piece += filler.substr(0, random() % filler.size());
      std::size_t pos = random() % (plain.size() + 1);
      r.insert(pos, piece);
      plain.insert(pos, piece);
    } else if (op < 10) {
      std::size_t pos = random() % plain.size();
      // Op 9 erases up to 5000 bytes, often past the end. std::string::erase clamps the count, and
      // the buffer must clamp the same way.
      std::size_t count = 1 + random() % (op == 9 ? 5000 : 12);
      r.erase(pos, count);
      plain.erase(pos, count);
    } else if (op == 10) {
      std::size_t keep = random() % (plain.size() + 1);
      plain = plain.substr(0, keep);
      r = plain;
    } else {
      r += "/*";
      plain += "/*";
    }
    ASSERT_EQ(r.size(), plain.size());
    // The full text is compared only every sixteenth step, while the size and the searches are
    // checked on every step.
    if (step % 16 == 0) {
      ASSERT_EQ(r.str(), plain);
    }
    for (const auto& n : names) {
      ASSERT_EQ(r.FindConfigMarker(n), plain.find(ConfigMarker(n))) << step;
      std::size_t from = plain.empty() ? 0 : random() % plain.size();
      ASSERT_EQ(r.FindConfigMarker(n, from), plain.find(ConfigMarker(n), from)) << step;
      ASSERT_EQ(r.FindDeclaration(n), plain.find(std::string(DeclareJS) + n + "=new")) << step;
    }
    const std::string& probe = pieces[random() % pieces.size()];
    std::size_t from = plain.empty() ? 0 : random() % plain.size();
    ASSERT_EQ(r.find(probe, from), plain.find(probe, from)) << step;
    ASSERT_EQ(r.rfind(probe), plain.rfind(probe)) << step;
    if (!plain.empty()) {
      std::size_t at = random() % plain.size();
      ASSERT_EQ(r[at], plain[at]);
      ASSERT_EQ(r.substr(at, 50), plain.substr(at, 50));
      ASSERT_EQ(r.matches(at, probe), plain.compare(at, probe.size(), probe) == 0);
    }
    // Once the text grows past MaxSize both copies are cleared, which keeps every run within its
    // size bound.
    if (plain.size() > MaxSize) {
      plain.clear();
      r.clear();
    }
  }
}

// 20000 steps on texts of at most 4000 bytes, with fixed seeds so any failure repeats.
TEST(JSResponse, RandomEditsAgreeWithPlainSearch) { RandomEdits(4242, 4000, 20000); }

TEST(JSResponse, RandomEditsOverManyChunksAgreeWithPlainSearch) { RandomEdits(77, 60000, 3000); }

}  // namespace
}  // namespace zeb
