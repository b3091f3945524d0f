/*
 * Keeps a lock-guarded registry of named scenario functions and defines a viewport web form, a
 * button, a box, a host form and a main module, all registered once. THostForm::Show creates the
 * THostWebForm, picks the scenario named by the application's "s" parameter (or the one named ""),
 * and runs it on the form to place controls. Each request then goes through DoBeforeHandleRequest
 * and DoHandleRequest, which call the loading phases on every IZebCoreNotify component the form
 * owns. HostNames scans a reply's _cdo_ calls to map component names to their JS names.
 */
#include "components/support/host_app.h"

#include <mutex>
#include <regex>

#include "components/zeb_lookup.h"
#include "js/thread_scope.h"
#include "platform/stored_reader.h"
#include "server/exceptions.h"
#include "server/registration.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb::host {

// --- scenarios -----------------------------------------------------------------------------------

namespace {

// Guards every read and write of the scenario map, so a scenario can be set while a form is
// looking one up.
std::mutex gScenarioLock;
// A function-local static built on first use, so the map exists whatever order static objects are
// initialised in.
std::map<std::string, THostScenario>& Scenarios() {
  static std::map<std::string, THostScenario> Map;
  return Map;
}

THostScenario FindScenario(const std::string& Name) {
  std::lock_guard<std::mutex> Guard(gScenarioLock);
  auto It = Scenarios().find(Name);
  // A name with no entry yields an empty function, which Show tests before falling back.
  return It == Scenarios().end() ? THostScenario() : It->second;
}

}  // namespace

void SetHostScenario(const std::string& Name, THostScenario Scenario) {
  std::lock_guard<std::mutex> Guard(gScenarioLock);
  // Setting the same name again replaces its scenario.
  Scenarios()[Name] = std::move(Scenario);
}

std::map<std::string, std::string> HostNames(const std::string& Reply) {
  std::map<std::string, std::string> Names;
  // Group 1 is the component name, group 2 the JS name (O followed by hex digits), and group 3 is
  // either null or a quoted sub-twin name.
  const std::regex Pattern(R"re(_cdo_\("(\w+)",(O[0-9A-F]+),(null|"[^"]*"))re");
  for (std::sregex_iterator It(Reply.begin(), Reply.end(), Pattern), End; It != End; ++It) {
    const std::string Sub = (*It)[3].str();
    // For _cdo_("Box1",O1F,null) the key is "Box1"; for _cdo_("Box1",O20,"body") the quotes are
    // stripped and the key is "Box1.body". A later match with the same key overwrites the earlier
    // one.
    Names[(*It)[1].str() + (Sub == "null" ? "" : "." + Sub.substr(1, Sub.size() - 2))] = (*It)[2].str();
  }
  return Names;
}

// --- the web form ------------------------------------------------------------------------------

const TPublishedClass& THostWebForm::StaticPublished() {
  // Adds nothing to the container's published table; the table is built once, on the first call.
  static const TPublishedClass Table = TPublishedBuilder<THostWebForm>(TZebContainer::StaticPublished()).Build();
  return Table;
}

THostWebForm::THostWebForm(TComponent* AOwner) : TZebContainer(AOwner) { FLayout = "absolute"; }

// The twin is created as an Ext viewport, which fills the browser page.
void THostWebForm::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.container.Viewport"); }

void THostWebForm::LoadCompleted() {
  TZebContainer::LoadCompleted();
  // The viewport's size, once laid out and after every change.
  auto Resized = TZebEventHandler::Named("browserResized", [this](TExtObject*, const std::string&, TZebStrings& P) {
    // A missing w or h keeps the current width or height. AfterBrowserResize runs only after
    // BrowserResized, so a scenario hook sees the new bounds.
    BrowserResized(P.GetParam("w").AsInteger(Width()), P.GetParam("h").AsInteger(Height()));
    if (AfterBrowserResize) AfterBrowserResize();
  });
  // Without a twin there is nothing to listen to, so no size is ever reported.
  if (TExtObject* Twin = GetJSControl()) {
    // Both events pass two of their arguments as the w and h parameters of the same handler.
    JSAddEvent("boxready", {"w", "%1", "h", "%2"}, Twin, Resized);
    JSAddEvent("resize", {"w", "%1", "h", "%2"}, Twin, Resized);
    // Laid out already when the listener came: the size is reported now.
    JSCode("if(\x01.rendered)\x01.fireEvent(\"boxready\",\x01,\x01.getWidth(),\x01.getHeight());", Twin);
  }
}

void THostWebForm::JSEventHandler(const std::string& EventName, TZebStrings&) {
  // A bclose event from the browser is passed on to the session, if there is one; every other
  // event is ignored.
  if (SameText(EventName, "bclose"))
    if (TZebGUISession* Session = GetZebSession()) Session->BrowserClosed();
}

void THostWebForm::AssignFieldValues(const std::string& FieldParams) {
  // The start of it: some tests post megabytes, whose memory they measure.
  LastFieldValues = FieldParams.substr(0, 4096);
  // Only the kept copy is cut; the full block is still applied to the fields.
  TZebContainer::AssignFieldValues(FieldParams, nullptr);
}

void THostWebForm::RealignChildren() {
  // Counts realignments so tests can check how many happened.
  ++Realigned;
  TZebContainer::RealignChildren();
}

// --- test controls ----------------------------------------------------------------------------

const TPublishedClass& THostButton::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<THostButton>(TZebControl::StaticPublished()).Build();
  return Table;
}

void THostButton::InternalSetCaption(const std::string& Value) {
  TZebControl::InternalSetCaption(Value);
  // Outside web mode only the stored caption changes; in web mode the twin's text is also set
  // through setText.
  if (FWebMode) JSProperty("text", Value, GetJSMainControl(), "setText");
}

void THostButton::LoadCompleted() { TZebControl::LoadCompleted(); }

const TPublishedClass& THostBox::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<THostBox>(TZebControl::StaticPublished()).Build();
  return Table;
}

void THostBox::InternalSetText(const std::string& Value) {
  TZebControl::InternalSetText(Value);
  // The box's twin shows the text as its HTML, set through update in web mode.
  if (FWebMode) JSProperty("html", Value, GetJSMainControl(), "update");
}

void THostBox::LoadCompleted() { TZebControl::LoadCompleted(); }

// --- the form --------------------------------------------------------------------------------------

const TPublishedClass& THostForm::StaticPublished() {
  // Publishes ButtonClick by name so that a stored description can bind a click event to it.
  static const TPublishedClass Table = TPublishedBuilder<THostForm>(TComponent::StaticPublished())
                                           .Method("ButtonClick", &THostForm::ButtonClick)
                                           .Build();
  return Table;
}

THostForm::THostForm(TComponent* AOwner) : TZebFormBase(AOwner) {
  // A page loaded again makes a second form beside the first.
  std::string Name = "HostForm";
  // Tries HostForm, HostForm2, HostForm3 and so on until no other component of the owner has the
  // name. With HostForm and HostForm2 already taken, this form becomes HostForm3. Without an owner
  // it keeps HostForm.
  for (int N = 2; AOwner && AOwner->FindComponent(Name) && AOwner->FindComponent(Name) != this; ++N)
    Name = "HostForm" + std::to_string(N);
  SetName(Name);
}

THostForm::~THostForm() {
  // The controls see their form going, so they write nothing to the browser.
  Destroying();
  // Frees the owned controls, the web form among them, after they have been told that the form is
  // going.
  DestroyComponents();
}

THostWebForm* THostForm::CreateWebForm() {
  // Made only once; later calls return the same web form.
  if (!FWebForm) FWebForm = new THostWebForm(this);
  return FWebForm;
}

void THostForm::Show() {
  CreateWebForm();
  std::string Name;
  // With no application the name stays empty, and the default scenario is used.
  if (TZebGUIApplication* App = ZebApplication()) Name = App->Parameters().Values("s");
  THostScenario Scenario = FindScenario(Name);
  // An unknown name such as s=typo falls back to the scenario registered under ""; if neither is
  // registered, the form stays empty.
  if (!Scenario) Scenario = FindScenario("");
  if (Scenario) Scenario(*this);
}

std::string THostForm::JSObjectName() const {
  TExtObject* Twin = FWebForm ? FWebForm->GetJSControl() : nullptr;
  // Empty until both the web form and its twin exist.
  return Twin ? Twin->FJSName : std::string();
}

TZebControl* THostForm::Control(const std::string& Name) const { return FindComponentAs<TZebControl>(Name); }

void THostForm::ButtonClick(TObject* Sender) {
  auto* Component = dynamic_cast<TComponent*>(Sender);
  // A click on Star logs "ButtonClick:Star"; a sender that is not a component logs "ButtonClick:".
  Log.push_back("ButtonClick:" + (Component ? Component->Name() : std::string()));
}

void THostForm::DoBeforeHandleRequest() {
  // Only components that implement IZebCoreNotify take part, the same set that DoHandleRequest
  // walks.
  for (int I = 0; I < ComponentCount(); ++I)
    if (auto* Notify = dynamic_cast<IZebCoreNotify*>(Components(I))) Notify->DoBeforeAjaxHandle();
}

void THostForm::DoHandleRequest() {
  TZebGUISession* Session = ZebSession();
  // Runs one phase on every control, recording failures and going on.
  auto Phase = [&](const char* What, auto Step) {
    // The count is read again on each step, since a handler may add or free components during the
    // walk.
    for (int I = 0; I < ComponentCount(); ++I) {
      auto* Notify = dynamic_cast<IZebCoreNotify*>(Components(I));
      if (!Notify) continue;
      try {
        Step(Notify);
      } catch (const EZebFreedByHandler&) {
        // A handler freed the control (or more), as a form's walk takes it.
      } catch (const std::exception& E) {
        // The failure is recorded against the control, with the phase name. Without a session it
        // is dropped, and the walk goes on.
        if (Session) Session->AddException(Components(I), &E, What);
      }
    }
  };
  // If the component count changed during a round, all six phases run again over every component,
  // for at most eight rounds. A round that leaves the count unchanged ends the loop.
  for (int Round = 0; Round < 8; ++Round) {
    const int Before = ComponentCount();
    Phase("BeforeLoadCompleted", [](IZebCoreNotify* N) { N->DoBeforeLoadCompleted(); });
    Phase("BeforeRender", [](IZebCoreNotify* N) { N->DoBeforeRender(); });
    Phase("LoadCompleted", [](IZebCoreNotify* N) { N->DoLoadCompleted(false); });
    Phase("AfterLoadCompleted", [](IZebCoreNotify* N) { N->DoAfterLoadCompleted(false); });
    Phase("FinalLoadCompleted", [](IZebCoreNotify* N) { N->DoFinalLoadCompleted(false); });
    Phase("RenderCompleted", [](IZebCoreNotify* N) { N->DoRenderCompleted(); });
    if (ComponentCount() == Before) break;
  }
}

// --- registration ---------------------------------------------------------------------------------

class THostMainModule : public TZebMainModuleBase {
 public:
  static constexpr const char* StaticClassName() { return "THostMainModule"; }
  explicit THostMainModule(TComponent* AOwner) : TZebMainModuleBase(AOwner) {
    Title = "Control Host";
    // Closing the browser ends the application. OnBrowserClose also writes "OnBrowserClose" to the
    // log when the main form is a host form.
    TerminateOnBrowserClose = true;
    OnBrowserClose = [](TObject* Sender) {
      if (auto* Module = dynamic_cast<TZebMainModuleBase*>(Sender))
        if (auto* Form = dynamic_cast<THostForm*>(Module->MainForm())) Form->Log.push_back("OnBrowserClose");
    };
  }
  std::string ClassName() const override { return StaticClassName(); }
};

void RegisterHostClasses() {
  // The lambda runs only at the first call, so later calls register nothing again.
  static const bool Done = [] {
    RegisterMainModuleClass(ZebClassOf<THostMainModule>());
    RegisterAppFormClass(ZebClassOf<THostForm>());
    RegisterComponentClass<THostButton>("THostButton");
    RegisterComponentClass<THostBox>("THostBox");
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
