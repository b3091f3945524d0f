// The bound on the forms of one session, in the real server with the forms
// test application.

#include <gtest/gtest.h>

#include <string>

#include "forms/support/forms_app.h"
#include "forms/support/forms_server.h"
#include "forms/support/forms_suite.h"
#include "http/server_limits.h"
#include "server/server_module.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb::formstest {
namespace {

class FormLimits : public TFormsSuite {};

// A session holds at most ServerLimits.MaxFormsPerSession forms: the
// application's attempt to make one more fails, the session shows the
// error's alert and the log names it once, and the session goes on; a
// closed form makes room.
TEST_F(FormLimits, OneFormBeyondTheSessionsLimitIsRefusedWithAnAlert) {
  TZebGUIServerLimits& Limits = Server->Module().ServerLimits();
  struct TRestore {
    TZebGUIServerLimits& Limits;
    int Was;
    ~TRestore() { Limits.MaxFormsPerSession = Was; }
  } Restore{Limits, Limits.MaxFormsPerSession};
  Limits.MaxFormsPerSession = 3;  // the main form and two dialogs
  TFormsBrowser B(*Server);
  B.Open();
  TZebGUISession* Session = Server->FindSession(B.Id);
  ASSERT_NE(Session, nullptr);
  auto Forms = [Session] { return Session->MainModule()->FormList().size(); };
  EXPECT_EQ(Forms(), 1u);
  for (int I = 0; I < 2; ++I) EXPECT_NE(B.Click("OpenModal").Body.find("modal:true"), std::string::npos);
  EXPECT_EQ(Forms(), 3u);
  const std::string Message = "Can not create more forms in this session: [Max= 3] (ServerLimits.MaxFormsPerSession)";
  for (int I = 0; I < 2; ++I) {
    const test::THttpReply Refused = B.Click("OpenModal");
    EXPECT_EQ(Refused.Status, 200);
    ExpectParses(Refused.Body);
    EXPECT_NE(Refused.Body.find("alert(\"" + Message + ".\")"), std::string::npos) << Refused.Body;
    EXPECT_EQ(Refused.Body.find("modal:true"), std::string::npos) << Refused.Body;
  }
  EXPECT_EQ(Forms(), 3u);
  const std::string Log = Server->LogText();
  std::size_t Lines = 0;
  for (std::size_t At = Log.find(Message); At != std::string::npos; At = Log.find(Message, At + 1)) ++Lines;
  EXPECT_EQ(Lines, 1u) << Log;
  // A closed dialog makes room for the next.
  B.Click("FormsDialog.OkButton");
  EXPECT_TRUE(Logged("modal:1:FormsDialog"));
  EXPECT_EQ(Forms(), 2u);
  EXPECT_NE(B.Click("OpenModal").Body.find("modal:true"), std::string::npos);
  EXPECT_EQ(Forms(), 3u);
}

}  // namespace
}  // namespace zeb::formstest
