#include "session/zeb_gui_application.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "platform/http_request_info.h"
#include "platform/http_util.h"
#include "server/exceptions.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// The process-wide format settings as one shared copy, made again when they changed.
std::shared_ptr<TFormatSettings> SharedDefaultFormatSettings() {
  static std::mutex Guard;
  static std::shared_ptr<TFormatSettings> Shared;
  std::lock_guard<std::mutex> Lock(Guard);
  const TFormatSettings& Current = ZebDefaultFormatSettings();
  if (!Shared || !(*Shared == Current)) Shared = std::make_shared<TFormatSettings>(Current);
  return Shared;
}

}  // namespace

TFormatSettings& TZebGUIApplication::FormatSettings() {
  if (!FOwnFormatSettings) {
    FFormatSettings = std::make_shared<TFormatSettings>(*FFormatSettings);
    FOwnFormatSettings = true;
  }
  return *FFormatSettings;
}

// --- cookies -------------------------------------------------------------------------

namespace {
// Cookie names are tokens; values may not carry separators. Anything else is
// dropped so that no Set-Cookie text can be split or extended.
std::string CookieSafe(const std::string& Text, bool Name) {
  std::string Out;
  for (char C : Text) {
    const auto U = static_cast<unsigned char>(C);
    if (U <= 0x20 || U == 0x7F || C == ';' || C == ',' || C == '"' || C == '\\') continue;
    if (Name && C == '=') continue;
    Out += C;
  }
  return Out;
}
}  // namespace

std::string TZebGUICookie::SetCookieText() const {
  std::string Text = CookieSafe(Name, true) + "=" + CookieSafe(Value, false);
  if (!Path.empty()) Text += "; path=" + CookieSafe(Path, false);
  if (Expires != 0) Text += "; expires=" + HttpFormatDate(Expires);
  if (Secure) Text += "; secure";
  if (HttpOnly) Text += "; HttpOnly";
  return Text;
}

void TZebGUICookies::LoadFromRequest(const THttpRequestInfo& Request) {
  FCookies.clear();
  for (const auto& [Name, Value] : Request.Cookies) {
    TZebGUICookie Cookie;
    Cookie.Name = Name;
    Cookie.Value = Value;
    FCookies.push_back(std::move(Cookie));
    if (FCookies.size() >= 200) break;
  }
}

void TZebGUICookies::SetCookie(const std::string& Name, const std::string& Value, std::time_t Expires, bool Secure,
                               bool HttpOnly, const std::string& Path) {
  if (Trim(Name).empty()) return;
  auto It = std::find_if(FCookies.begin(), FCookies.end(), [&](const TZebGUICookie& C) { return C.Name == Name; });
  if (It == FCookies.end()) {
    FCookies.emplace_back();
    FCookies.back().Name = Name;
    It = FCookies.end() - 1;
  }
  It->Value = Value;
  It->Expires = Expires;
  It->Secure = Secure;
  It->HttpOnly = HttpOnly;
  It->Path = Path;
  if (std::find(FChangedNames.begin(), FChangedNames.end(), Name) == FChangedNames.end())
    FChangedNames.push_back(Name);
  FChanged = true;
  if (Ajax) FAjaxText += "document.cookie=" + StrToJS(It->SetCookieText()) + ";";
}

std::string TZebGUICookies::GetCookie(const std::string& Name) const {
  for (const auto& C : FCookies)
    if (C.Name == Name) return C.Value;
  return "";
}

bool TZebGUICookies::Changed() {
  const bool Was = FChanged;
  FChanged = false;
  return Was;
}

std::vector<TZebGUICookie> TZebGUICookies::ChangedCookies(bool Clear) {
  std::vector<TZebGUICookie> Out;
  for (const auto& Name : FChangedNames)
    for (const auto& C : FCookies)
      if (C.Name == Name) Out.push_back(C);
  if (Clear) FChangedNames.clear();
  return Out;
}

std::string TZebGUICookies::AjaxText(bool Clear) {
  std::string Text = FAjaxText;
  if (Clear) FAjaxText.clear();
  return Text;
}

// --- application object ------------------------------------------------------------------

TZebGUIApplication::TZebGUIApplication(TZebGUISession* Session, const std::string& RemoteAddr)
    : TComponent(nullptr),
      FZebSession(Session),
      FRemoteAddr(RemoteAddr),
      FFormatSettings(SharedDefaultFormatSettings()) {
  FParameters.SetDelimiter('&');
}

bool TZebGUIApplication::ExecuteAction(TBasicAction* Action) {
  if (!Action || !OnActionExecute) return false;
  const auto Handler = OnActionExecute;  // the handler may replace itself
  bool Handled = false;
  Handler(Action, Handled);
  return Handled;
}

bool TZebGUIApplication::UpdateAction(TBasicAction* Action) {
  if (!Action || !OnActionUpdate) return false;
  const auto Handler = OnActionUpdate;
  bool Handled = false;
  Handler(Action, Handled);
  return Handled;
}

TZebGUIApplication::~TZebGUIApplication() {
  // Forms and the main module go first, while the application is whole.
  DestroyComponents();
}

void TZebGUIApplication::SetScreenSize(int Width, int Height) {
  if (Width > 0 && Width <= 100000) FScreenWidth = Width;
  if (Height > 0 && Height <= 100000) FScreenHeight = Height;
}

void TZebGUIApplication::SetClientInfo(const std::string& Text) {
  if (!FZebSession) return;
  int Br = 0, Os = 0, Bv = 0;
  std::size_t Start = 0;
  while (Start <= Text.size()) {
    std::size_t End = Text.find(';', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Pair = Text.substr(Start, End - Start);
    const std::size_t Eq = Pair.find('=');
    if (Eq != std::string::npos) {
      const std::string Name = Trim(Pair.substr(0, Eq));
      const std::string ValueText = Trim(Pair.substr(Eq + 1));
      char* Stop = nullptr;
      const long Parsed = std::strtol(ValueText.c_str(), &Stop, 10);
      const int Value = (Stop && *Stop == '\0' && Parsed > 0 && Parsed < 1000000) ? static_cast<int>(Parsed) : 0;
      if (Name == "br") Br = Value;
      else if (Name == "os") Os = Value;
      else if (Name == "bv") Bv = Value;
      else if (Name == "ww" && Value > 0) FScreenWidth = Value;
      else if (Name == "wh" && Value > 0) FScreenHeight = Value;
    }
    if (End == Text.size()) break;
    Start = End + 1;
  }
  static const char* const kBrowsers[] = {"chrome", "gecko", "ie", "opera", "safari", "webkit"};
  FClientInfoRec.BrowserType.clear();
  for (int I = 0; I < 6; ++I)
    if (Br & (1 << I)) {
      FClientInfoRec.BrowserType = kBrowsers[I];
      break;
    }
  static const char* const kSystems[] = {"linux", "mac", "windows"};
  FClientInfoRec.OSType.clear();
  for (int I = 0; I < 3; ++I)
    if (Os & (1 << I)) {
      FClientInfoRec.OSType = kSystems[I];
      break;
    }
  FClientInfoRec.BrowserVersion = Bv;
  TZebClientInfo Info = 0;
  const std::string& B = FClientInfoRec.BrowserType;
  if (B == "chrome") {
    Info |= ciChrome;
  } else if (B == "gecko") {
    Info |= ciFireFox;
    if (Bv == 2) Info |= ciFireFox2;
    if (Bv == 3) Info |= ciFireFox3;
  } else if (B == "ie") {
    Info |= ciIE;
    static const TZebClientInfo kIE[] = {ciIE6, ciIE7, ciIE8, ciIE9, ciIE10, ciIE11};
    if (Bv >= 6 && Bv <= 11) Info |= kIE[Bv - 6];
  } else if (B == "opera") {
    Info |= ciOpera;
  } else if (B == "safari") {
    Info |= ciSafari;
    static const TZebClientInfo kSafari[] = {ciSafari2, ciSafari3, ciSafari4};
    if (Bv >= 2 && Bv <= 4) Info |= kSafari[Bv - 2];
  } else if (B == "webkit") {
    Info |= ciWebKit;
  }
  if (FClientInfoRec.OSType == "linux") Info |= ciLinux;
  if (FClientInfoRec.OSType == "mac") Info |= ciMac;
  if (FClientInfoRec.OSType == "windows") Info |= ciWindows;
  FClientInfo = Info;
}

void TZebGUIApplication::Restart() {
  if (FZebSession) FZebSession->MarkRestarted();
}

void TZebGUIApplication::SignalBeforeHandled() {
  ForEachForm([](TZebFormBase* Form) { Form->DoBeforeHandleRequest(); });
}

void TZebGUIApplication::ForEachForm(const std::function<void(TZebFormBase*)>& Hook) {
  if (!FZebMainModule) return;
  const std::vector<TZebFormBase*> Forms = FZebMainModule->FormList();
  // A hook may free forms of the list (they are skipped then) or add some:
  // while the list is as it was, every form of the copy is still in it; once
  // it changed, the forms still there are looked up in a set of them, so
  // that the walk stays linear in the number of forms.
  const TZebMainModuleBase* KnownModule = FZebMainModule;
  std::uint64_t Known = FZebMainModule->FormListVersion();
  bool Changed = false;
  std::unordered_set<TZebFormBase*> Live;
  for (TZebFormBase* Form : Forms) {
    if (!FZebMainModule) return;
    if (FZebMainModule != KnownModule || FZebMainModule->FormListVersion() != Known) {
      const std::vector<TZebFormBase*>& List = FZebMainModule->FormList();
      Live = std::unordered_set<TZebFormBase*>(List.begin(), List.end());
      KnownModule = FZebMainModule;
      Known = FZebMainModule->FormListVersion();
      Changed = true;
    }
    if (Changed && !Live.contains(Form)) continue;
    // A handler that freed the form during its step ends the step; the
    // other forms go on.
    try {
      Hook(Form);
    } catch (const EZebFreedByHandler&) {
    }
  }
}

void TZebGUIApplication::SignalHandled() {
  if (!FZebMainModule) return;
  // A form the pass handled is sealed (no controls are made on it until the
  // request ends); every form is unsealed however the pass ends, also when
  // a hook or a handler it runs (another form's OnShow, say) raises, the
  // silent abort included. Otherwise the sealed forms refused new controls
  // for the rest of the session.
  struct TUnsealAll {
    TZebGUIApplication* App;
    ~TUnsealAll() {
      try {
        App->ForEachForm([](TZebFormBase* Form) { Form->ClearSealed(); });
      } catch (...) {
      }
    }
  } Unseal{this};
  // Repeated while the pass changes the number of components (a hook may
  // create forms or controls that need the pass too).
  for (int Round = 0; Round < 16; ++Round) {
    const int Before = ComponentCount();
    ForEachForm([](TZebFormBase* Form) { Form->DoHandleRequest(); });
    if (ComponentCount() == Before) break;
  }
  if (FZebSession) FZebSession->SetCurrentComponent(nullptr);
  ForEachForm([](TZebFormBase* Form) { Form->DoAfterHandleRequest(); });
  ForEachForm([](TZebFormBase* Form) { Form->DoFinalHandleRequest(); });
}

}  // namespace zeb
