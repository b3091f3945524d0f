// Application handlers that free what they belong to, in the real server: a
// dialog opened without waiting frees itself when it shows, activates or
// closes, from its OK button's click (whose modal result would close it),
// or frees that button; a handler closes it; a handler raises. Each request
// is answered normally, with no alert the user would see, and the session
// goes on. Under AddressSanitizer these are also the tests that nothing
// freed is touched.

#include <gtest/gtest.h>

#include <string>

#include "forms/support/forms_app.h"
#include "forms/support/forms_server.h"
#include "forms/support/forms_suite.h"

namespace zeb::formstest {
namespace {

class FreeingHandlers : public TFormsSuite {
 protected:
  // A reply the user sees nothing wrong in.
  static void ExpectQuiet(const test::THttpReply& Reply, const std::string& Step) {
    EXPECT_EQ(Reply.Status, 200) << Step;
    EXPECT_EQ(Reply.Body.find("alert("), std::string::npos) << Step << ": " << Reply.Body;
    ExpectParses(Reply.Body);
  }
  // The session still answers: the main form's modal dialog opens.
  static void ExpectSessionGoesOn(TFormsBrowser& B, const std::string& Step) {
    const test::THttpReply Next = B.Click("OpenModal");
    ExpectQuiet(Next, Step + ", then a click");
    EXPECT_NE(Next.Body.find("modal:true"), std::string::npos) << Step << ": " << Next.Body;
  }
};

// The dialog's window closes by its X tool (the window's beforeclose), by
// its OK button, by its Cancel button whose handler calls Close(); each
// frees the form (FreeOnClose), and none shows an alert. A message box's
// answer that comes twice finds no callback the second time, silently.
TEST_F(FreeingHandlers, ClosingAFormShownWithoutWaitingShowsNoAlert) {
  struct TCase {
    const char* Name;
    const char* Opener;  // the main form's button that shows the dialog
    const char* Button;  // the dialog's button that closes it; nullptr: the X tool
  };
  for (const TCase C : {TCase{"X tool", "FreeingPlain", nullptr},
                        TCase{"OK button", "FreeingPlain", "FormsDialog.OkButton"},
                        TCase{"Close() from a handler", "ClosingByHandler", "FormsDialog.CancelButton"}}) {
    TFormsBrowser B(*Server);
    B.Open("freeing");
    ExpectQuiet(B.Click(C.Opener), C.Name);
    const std::string Window = B.Name("FormsDialog.window");
    ASSERT_FALSE(Window.empty()) << C.Name;
    const test::THttpReply Closed =
        C.Button ? B.Click(C.Button) : B.Event(Window, "beforeclose", "&this=" + Window);
    ExpectQuiet(Closed, C.Name);
    EXPECT_NE(Closed.Body.find(".close();"), std::string::npos) << C.Name << ": " << Closed.Body;
    // The form is gone: another close finds nothing.
    ExpectQuiet(B.Event(Window, "beforeclose", "&this=" + Window), std::string(C.Name) + " again");
    ExpectSessionGoesOn(B, C.Name);
  }
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("Ask");
  const std::string Panel = B.Name("FormsMainForm");
  ExpectQuiet(B.Event(Panel, "callback", "&ButtonID=yes"), "answer");
  EXPECT_TRUE(Logged("answer:6"));
  ExpectQuiet(B.Event(Panel, "callback", "&ButtonID=yes"), "the same answer again");
}

// A dialog freed by its own handler at each step of its life (OnReady runs
// in the last loading phase of its first reply).
TEST_F(FreeingHandlers, AFormFreedByItsOwnHandlerEndsTheRequestNormally) {
  struct TCase {
    const char* Button;   // on the main form: opens the dialog so armed
    const char* Trigger;  // what then runs the handler: "" (the opening), "activate", "close", "ok"
    const char* Logged;
  };
  const TCase Cases[] = {
      {"FreeingOnShow", "", "freeing:OnShow"},
      {"FreeingOnReady", "", "freeing:OnReady"},
      {"FreeingOnActivate", "activate", "freeing:OnActivate"},
      {"FreeingOnClose", "close", "freeing:OnClose"},
      {"FreeingByOk", "ok", "freeing:OkClick"},
      {"FreeingOkButton", "ok", "freeing:OkButton"},
      {"FreeingByOkAborting", "ok", "freeing:OnDestroy"},
  };
  for (const TCase& C : Cases) {
    TFormsBrowser B(*Server);
    B.Open("freeing");
    TakeFormsLog();
    ExpectQuiet(B.Click(C.Button), C.Button);
    const std::string Trigger = C.Trigger;
    const std::string Window = B.Name("FormsDialog.window");
    if (Trigger == "activate") {
      ASSERT_FALSE(Window.empty()) << C.Button;
      ExpectQuiet(B.Event(Window, "activate", "&this=" + Window), C.Button);
    } else if (Trigger == "close") {
      ASSERT_FALSE(Window.empty()) << C.Button;
      ExpectQuiet(B.Event(Window, "beforeclose", "&this=" + Window), C.Button);
    } else if (Trigger == "ok") {
      ExpectQuiet(B.Click("FormsDialog.OkButton"), C.Button);
    }
    EXPECT_TRUE(Logged(C.Logged)) << C.Button;
    ExpectSessionGoesOn(B, C.Button);
  }
}

// A main form that frees itself in its OnCreate ends the application before
// it shows: the page is the session's end page, not an error.
TEST_F(FreeingHandlers, AMainFormFreedByItsOwnOnCreateEndsTheSessionWithItsEndPage) {
  TFormsBrowser B(*Server);
  const test::THttpReply Page = B.Open("freeatcreate");
  EXPECT_EQ(Page.Status, 200);
  EXPECT_EQ(Page.Body.find("Exception"), std::string::npos) << Page.Body;
  EXPECT_EQ(Page.Body.find("not a form"), std::string::npos) << Page.Body;
  EXPECT_TRUE(Logged("main:OnCreate:FormsMainForm"));
  // Another session starts as usual.
  TFormsBrowser Next(*Server);
  EXPECT_FALSE(Next.Open().Header("session_id").empty());
}

// A handler's exception is logged with the form, the control and the event
// it came from; the user sees it as an alert.
TEST_F(FreeingHandlers, AHandlersExceptionIsLoggedWithItsFormControlAndEvent) {
  TFormsBrowser B(*Server);
  B.Open("freeing");
  const test::THttpReply Reply = B.Click("Boom");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_NE(Reply.Body.find("boom from a handler"), std::string::npos) << Reply.Body;
  const std::string Log = Server->LogText();
  EXPECT_NE(Log.find("runtime_error : boom from a handler : Addr: $00000000 : in OnClick of Boom (TTestButton) "
                     "on form FormsMainForm (TFormsMainForm)"),
            std::string::npos)
      << Log.substr(Log.size() > 3000 ? Log.size() - 3000 : 0);
}

}  // namespace
}  // namespace zeb::formstest
