// What a browser posts, held by the real server over HTTP: a memo's text is
// kept at about its own size (not an object per line) until the application
// asks for its lines, and a session that would hold more field values than
// ServerLimits.MaxSessionClientData has the value refused.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "components/support/host_server.h"
#include "controls/support/host_value_scenarios.h"
#include "http/server_limits.h"
#include "http/web_server.h"
#include "platform/http_util.h"
#include "server/server_module.h"

namespace zeb::host {
namespace {

class ClientData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterValueControlScenarios(); }
};

// A click on Button posted as the client script posts it, with Field's value
// among the form's values (the block is encoded twice, as the browser does).
test::THttpReply PostClick(THostServer& Server, THostBrowser& Browser, const std::string& Button,
                           const std::string& Field, const std::string& Value) {
  char Seq[16];
  std::snprintf(Seq, sizeof Seq, "%x", Browser.NextSeq++);
  const std::string Body = "IsEvent=1&Obj=" + Browser.Names.at(Button) + "&Evt=click&_S_ID=" + Browser.Id +
                           "&_seq_=" + Seq + "&_fp_=" + HttpPercentEncode(Browser.Names.at(Field)) + "=" +
                           HttpPercentEncode(HttpPercentEncode(Value)) + "%26_S_ID=" + Browser.Id;
  return test::SendRaw(Server.Port(),
                       "POST /HandleEvent HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nX-Requested-With: XMLHttpRequest\r\n"
                       "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body);
}

// The heap in use once the server has closed every connection (a connection
// holds its request buffer until then).
std::size_t HeapInUse(THostServer& Server) {
  THttpServer& Listener = Server.Module().WebServer()->Server();
  EXPECT_TRUE(test::WaitFor([&] { return Listener.ConnectionCount() == 0; }));
  return mallinfo2().uordblks;
}

TEST_F(ClientData, PostedMemoIsHeldAtAboutItsSize) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("values");
  ASSERT_TRUE(Browser.Names.count("ZebMemo1"));
  // 400,000 line breaks: about 2 MB as posted.
  const std::string Value(400000, '\n');
  const std::size_t Posted = HttpPercentEncode(HttpPercentEncode(Value)).size();
  ASSERT_EQ(PostClick(Server, Browser, "Echo", "ZebEdit1", "warm up").Status, 200);
  const std::size_t Before = HeapInUse(Server);
  ASSERT_EQ(PostClick(Server, Browser, "Echo", "ZebMemo1", Value).Status, 200);
  const std::size_t After = HeapInUse(Server);
  const double PerByte = After > Before ? static_cast<double>(After - Before) / static_cast<double>(Posted) : 0.0;
  std::printf("[ memory   ] memo of %zu line breaks, %zu bytes posted: %.2f bytes held per byte posted\n",
              Value.size(), Posted, PerByte);
  ::testing::Test::RecordProperty("memo_bytes_held_per_byte_posted", std::to_string(PerByte));
  // The text and the browser's unchanged value (each a fifth of what was
  // posted), no object per line. (A sanitizer's allocator is not the one
  // mallinfo2 reports on.)
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(PerByte, 1.0);
#endif
  // The application still sees every line when it asks.
  const std::string Report = Browser.Event(Browser.Names.at("Report"), "click").Body;
  EXPECT_NE(Report.find("memoLines=400000"), std::string::npos) << Report.substr(0, 300);
}

TEST_F(ClientData, ValuesBeyondTheSessionsShareAreRefused) {
  THostServer Server;
  Server.Module().ServerLimits().MaxSessionClientData = 100000;
  THostBrowser Browser(Server);
  Browser.Open("values");
  // One value within the share is taken.
  std::string Reply = PostClick(Server, Browser, "Report", "ZebMemo1", std::string(60000, 'a')).Body;
  EXPECT_NE(Reply.find("memo=" + std::string(60000, 'a')), std::string::npos) << Reply.substr(0, 300);
  // Another that would make the session hold more is refused (the event
  // with it), and the edit keeps its text.
  Reply = PostClick(Server, Browser, "Report", "ZebEdit1", std::string(50000, 'b')).Body;
  EXPECT_NE(Reply.find("Value of 50000 bytes refused: a session may hold at most 100000 bytes of values from the "
                       "browser."),
            std::string::npos)
      << Reply.substr(0, 300);
  Reply = Browser.Event(Browser.Names.at("Report"), "click").Body;
  EXPECT_NE(Reply.find("edit=ZebEdit1"), std::string::npos) << Reply.substr(0, 300);
  // Replacing a value counts the new size only.
  Reply = PostClick(Server, Browser, "Report", "ZebMemo1", std::string(90000, 'c')).Body;
  EXPECT_NE(Reply.find("memo=" + std::string(90000, 'c')), std::string::npos) << Reply.substr(0, 300);
  EXPECT_EQ(Reply.find("refused"), std::string::npos);
}

}  // namespace
}  // namespace zeb::host
