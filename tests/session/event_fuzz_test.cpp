// Fuzzing event parameters: mutated events of a live session go to the real
// server module (in this process, over a loopback socket) as POST bodies and
// as query texts. Every answer must be an HTTP reply, and the server must
// keep serving. Short in the normal build; the sanitizer build runs it
// longer (ZEB_FUZZ_SECONDS).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "platform/http_util.h"
#include "platform/published_properties.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"
#include "support/fuzz_mutator.h"

namespace zeb::test {
namespace {

// Sequence numbers make a request wait for the ones before it: left out.
std::string WithoutSequence(std::string Text) {
  for (std::size_t At; (At = Text.find("_seq_")) != std::string::npos;) Text.erase(At, 5);
  return Text;
}

// The text as it can stand in a request line: bytes that cannot are percent-encoded.
std::string AsTarget(const std::string& Text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string Out;
  for (const char C : Text) {
    const auto B = static_cast<unsigned char>(C);
    if (B > 0x20 && B < 0x7F && C != '#') {
      Out += C;
    } else {
      Out += '%';
      Out += kHex[B >> 4];
      Out += kHex[B & 15];
    }
  }
  return Out;
}

TEST(Fuzz, EventParameters) {
  AppRecord().Reset();
  AppRecord().SlowReleased = true;  // a mutated name that hits the slow button must not block
  TTestServer Server([](TZebGUIServerModule& M) { SetPropertyText(M, "ServerLimits.NewSessionsPerIPPerMinute", "0"); });
  std::string Id;
  std::map<std::string, std::string> Buttons;
  auto OpenPage = [&] {
    const TReply Page = HttpGet(Server.Port(), "/");
    Id = Page.Header("session_id");
    Buttons = RegisteredButtons(Page.Body);
    return !Id.empty() && Buttons.count("counter") && Buttons.count("thrower");
  };
  ASSERT_TRUE(OpenPage());
  const std::string Counter = Buttons.at("counter"), Thrower = Buttons.at("thrower");
  // The test application's modal button waits in the request until another
  // event closes it: a mutated name that hits it goes to the counter instead.
  const std::string Modal = Buttons.at("modal");
  auto Scrubbed = [&](std::string Text) {
    for (std::size_t At; (At = Text.find("Obj=" + Modal)) != std::string::npos;) Text.replace(At + 4, Modal.size(), Counter);
    return Text;
  };

  TFuzzMutator Mutator(
      {"IsEvent=1&Obj=" + Counter + "&Evt=click",
       "IsEvent=1&Obj=" + Thrower + "&Evt=click&_fp_=" + HttpPercentEncode("a=1&_S_ID=x&b=2"),
       "IsEvent=1&Obj=" + Counter + "&Evt=data&base64=1&_f_=1&_fs_=500&_fst_=%E2%82%AC&_ft_=true",
       "IsEvent=1&Obj=" + Counter + "&Evt=timer&idle=1&_uo_=MainForm&_a_=1",
       "Ajax=1&__EXCB__=1&Obj=" + Counter,
       "x=1&--EXECURL--" + HttpPercentEncode("SXNFdmVudD0xJk9iaj1PMQ==") + "&y=2",
       "IsEvent=1&Obj=" + Counter + "&Evt=click&_qf_=1&_qa_=2&_qr_=3&_qs_=%FF%FE"},
      {"&", "=", "%", "%00", "%E2%80%8B", "IsEvent=1", "Evt=", "Obj=", "_uo_=", "_fp_=", "--EXECURL--", "base64=1",
       "Evt=data", "Evt=upload", "__EXCB__=1", "_S_ID=", "Ajax=1", "\xC3", "\x01", "\x02", "\x03", "\x04", "</script>",
       "\"", "'", "\\", Counter, Thrower},
      2048);

  const auto Until = std::chrono::steady_clock::now() + FuzzDuration(2);
  std::size_t Runs = 0, Reopened = 0;
  while (std::chrono::steady_clock::now() < Until) {
    const std::string Params = "_S_ID=" + Id + "&" + Scrubbed(WithoutSequence(Mutator.Next()));
    TReply Reply;
    if (Runs % 2 == 0) {
      Reply = SendRaw(Server.Port(),
                      "POST /HandleEvent HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                      "X-Requested-With: XMLHttpRequest\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                      "Content-Length: " + std::to_string(Params.size()) + "\r\n\r\n" + Params);
    } else {
      Reply = HttpGet(Server.Port(), "/HandleEvent?" + AsTarget(Params), true);
    }
    ASSERT_GT(Reply.Status, 0) << "input (seed " << Mutator.RandomSeed() << "): " << Params;
    ++Runs;
    // An event may end the session: the next input goes to a new one.
    if (!Server.FindSession(Id)) {
      ASSERT_TRUE(OpenPage());
      ++Reopened;
    }
  }
  std::printf("[ fuzz     ] %zu events, %zu new sessions\n", Runs, Reopened);
  EXPECT_GT(Runs, 0u);
  AppRecord().SlowReleased = true;
}

}  // namespace
}  // namespace zeb::test
