// Terminal text: cell widths, cutting to a width, control characters kept
// out, UTF-8 decoding; and the status line's bytes on a pipe.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/terminal.h"
#include "platform/terminal_text.h"
#include "platform/utf8.h"

namespace zeb {
namespace {

TEST(TerminalText, CellsOfText) {
  const struct {
    const char* Text;
    int Cells;
  } Cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9", 1},             // é, one code point
      {"e\xCC\x81", 1},            // e + combining acute
      {"\xE6\x97\xA5\xE6\x9C\xAC", 4},  // 日本
      {"\xF0\x9F\x98\x80", 2},     // 😀
      {"\xEF\xBC\xA1", 2},         // full-width A
      {"a\xE2\x80\x8B" "b", 2},    // zero-width space
      {"\xFF", 1},                 // an invalid byte
      {"\xE6\x97", 2},             // a cut sequence: two invalid bytes
  };
  for (const auto& C : Cases) EXPECT_EQ(TextCells(C.Text), C.Cells) << C.Text;
}

TEST(TerminalText, TruncateKeepsWholeCharactersWithinTheWidth) {
  const struct {
    const char* Text;
    int Cells;
    const char* Expected;
  } Cases[] = {
      {"hello", 3, "hel"},
      {"hello", 5, "hello"},
      {"hello", 9, "hello"},
      {"hello", 0, ""},
      {"hello", -2, ""},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 5, "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本語 → 日本
      {"ab\xE6\x97\xA5", 3, "ab"},                                           // a wide one at the edge stays out
      {"e\xCC\x81x", 1, "e\xCC\x81"},                                         // a combining mark stays with its base
      {"\xC3\xA9\xC3\xA9", 1, "\xC3\xA9"},
  };
  for (const auto& C : Cases) EXPECT_EQ(TruncateToCells(C.Text, C.Cells), C.Expected) << C.Text << " " << C.Cells;
}

TEST(TerminalText, ControlCharactersAndBadBytesBecomeQuestionMarks) {
  const struct {
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"plain", "plain"},
      {"a\x1b[31mb", "a?[31mb"},
      {"x\ny\r", "x?y?"},
      {"tab\there", "tab?here"},
      {"del\x7f", "del?"},
      {"\xC2\x9B" "2J", "?2J"},  // the one-byte CSI of C1
      {"bad\xFF", "bad?"},
      {"\xE6\x97\xA5", "\xE6\x97\xA5"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // a real U+FFFD stays
  };
  for (const auto& C : Cases) EXPECT_EQ(TerminalSafeText(C.Text), C.Expected) << C.Text;
}

TEST(TerminalText, DecodingRefusesMalformedSequencesByteByByte) {
  const struct {
    std::string Bytes;
    std::vector<uint32_t> CodePoints;
  } Cases[] = {
      {"A", {0x41}},
      {"\xC3\xA9", {0xE9}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong "/"
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
      {"\xE6\x97" "A", {0xFFFD, 0xFFFD, 0x41}},    // cut short
  };
  for (const auto& C : Cases) {
    std::vector<uint32_t> Got;
    for (size_t Pos = 0; Pos < C.Bytes.size();) Got.push_back(NextUtf8CodePoint(C.Bytes, Pos));
    EXPECT_EQ(Got, C.CodePoints);
  }
}

// The status line's bytes, written to a pipe whose width comes from COLUMNS.
class StatusLineBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(FPipe), 0);
    ::setenv("COLUMNS", "12", 1);
  }
  void TearDown() override {
    ::close(FPipe[0]);
    ::close(FPipe[1]);
    ::unsetenv("COLUMNS");
  }
  std::string Written() {
    char Buffer[512];
    const ssize_t Got = ::read(FPipe[0], Buffer, sizeof Buffer);
    return Got > 0 ? std::string(Buffer, static_cast<size_t>(Got)) : "";
  }
  int FPipe[2];
};

TEST_F(StatusLineBytes, RedrawnInPlaceAndCutOneCellShortOfTheWidth) {
  ::setenv("TERM", "xterm", 1);
  TStatusLine Line(FPipe[1]);
  Line.Draw("port 8077 | up 1 Day(s)");
  EXPECT_EQ(Written(), "\rport 8077 |\x1b[K");
  Line.PrintAbove("a message");
  EXPECT_EQ(Written(), "\r\x1b[Ka message\r\n\rport 8077 |\x1b[K");
  Line.Draw("x\x1b]0;title\x07");  // no terminal commands get through
  EXPECT_EQ(Written(), "\rx?]0;title?\x1b[K");
  Line.Clear();
  EXPECT_EQ(Written(), "\r\x1b[K");
  EXPECT_FALSE(Line.Shown());
}

TEST_F(StatusLineBytes, ADumbTerminalGetsBlanksInsteadOfCommands) {
  ::setenv("TERM", "dumb", 1);
  TStatusLine Line(FPipe[1]);
  Line.Draw("abc");
  EXPECT_EQ(Written(), "\rabc        \rabc");
  Line.Clear();
  EXPECT_EQ(Written(), "\r           \r");
}

}  // namespace
}  // namespace zeb
