// Script errors of the browser in the server log: the line a report makes
// (one line whatever the browser sent), the limit per session, and the
// report posted to a live session (answered at once, outside the session's
// order of requests, logged with the session id).

#include <gtest/gtest.h>

#include "session/client_error_report.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"

namespace zeb::test {
namespace {

TEST(ClientErrorReport, OneLineWithTheTextsCutToTheirLimits) {
  const std::string Line = ZebClientErrorLine("ABCDEFGHIJ12345", "T.setLabelAlign is not a function\r\nFAKE: line",
                                              std::string("O1.setLabelAlign(\"top\");\n") + std::string(300, 'x'), 0);
  EXPECT_EQ(Line.find('\n'), std::string::npos);
  EXPECT_EQ(Line.find('\r'), std::string::npos);
  EXPECT_EQ(Line.rfind("Client script error [ABCDEFGHIJ12345]: T.setLabelAlign is not a function  FAKE: line -- in: "
                       "O1.setLabelAlign(\"top\"); x",
                       0),
            0u)
      << Line;
  const std::string Statement = Line.substr(Line.find(" -- in: ") + 8);
  EXPECT_EQ(Statement.size(), 200u) << "the statement is cut to 200 characters";
  // Invalid UTF-8 and control characters never reach the log as they came.
  const std::string Odd = ZebClientErrorLine("S", std::string("a\0b\xC3\x28\x1B[31m", 10), "\xE2\x80\xA8", 2);
  EXPECT_EQ(Odd, "Client script error [S]: a b\xEF\xBF\xBD( [31m -- in:   (2 more not logged)");
}

TEST(ClientErrorReport, AFewLinesAMinutePerSessionAndTheRestCounted) {
  TZebClientErrorLimit Limit;
  int Suppressed = -1;
  for (int I = 0; I < TZebClientErrorLimit::kLinesPerMinute; ++I) {
    EXPECT_TRUE(Limit.Allow(1000 + I, Suppressed)) << I;
    EXPECT_EQ(Suppressed, 0);
  }
  EXPECT_FALSE(Limit.Allow(2000, Suppressed));
  EXPECT_FALSE(Limit.Allow(59000, Suppressed));
  EXPECT_TRUE(Limit.Allow(61000, Suppressed)) << "a new minute";
  EXPECT_EQ(Suppressed, 2) << "the reports not logged are named in the next line";
  TZebClientErrorLimit Other;
  EXPECT_TRUE(Other.Allow(2000, Suppressed)) << "each session has its own limit";
}

TEST(ClientErrorReport, APostedReportIsLoggedWithItsSession) {
  AppRecord().Reset();
  TTestServer Server;
  const TReply Page = HttpGet(Server.Port(), "/");
  const std::string Id = Page.Header("session_id");
  ASSERT_FALSE(Id.empty());
  auto Post = [&](const std::string& Body) {
    return SendRaw(Server.Port(), "POST /ClientError HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\nX-Requested-With: XMLHttpRequest\r\n"
                                  "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body);
  };
  for (int I = 0; I < 5; ++I) {
    const TReply Reply = Post("_S_ID=" + Id + "&msg=boom%0D%0Aforged" + std::to_string(I) +
                              "&stmt=O5.setLabelAlign(%22top%22)%3B");
    EXPECT_EQ(Reply.Status, 204) << Reply.Body;
  }
  // A report with a sequence number far ahead is not held back.
  EXPECT_EQ(Post("_S_ID=" + Id + "&_seq_=FFFF&msg=late").Status, 204);
  const std::string Log = Server.LogText();
  std::size_t Lines = 0;
  for (std::size_t At = Log.find("Client script error"); At != std::string::npos;
       At = Log.find("Client script error", At + 1))
    ++Lines;
  EXPECT_EQ(Lines, 3u) << Log;
  EXPECT_NE(Log.find("Client script error [" + Id + "]: boom  forged0 -- in: O5.setLabelAlign(\"top\");"),
            std::string::npos)
      << Log;
  EXPECT_EQ(Log.find("\nforged"), std::string::npos);
  // The session goes on.
  ASSERT_NE(Server.FindSession(Id), nullptr);
}

}  // namespace
}  // namespace zeb::test
