#pragma once
// Value types of forms: modes, border styles and icons, positions, window
// states, close actions, modal results, message dialog kinds and buttons,
// and the callbacks that modal forms and dialogs report to.

#include <functional>
#include <string>

#include "components/zeb_js_utils.h"
#include "platform/enum_set.h"
#include "platform/lazy_function.h"
#include "platform/published_properties.h"
#include "session/zeb_app_base.h"

namespace zeb {

class TZebBaseForm;

// fmMain: the session's main form; fmLogin: its login form; fmMaster: the
// first form of the page (the login form when there is one, else the main form).
enum TZebFormMode { fmMain, fmLogin, fmMaster };
using TZebFormModes = TSet<TZebFormMode>;

// Modal results are integers; these are the ones the framework produces.
using TModalResult = int;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin, bsNoneSizeable };
ZEB_ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin",
               "bsNoneSizeable")
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
ZEB_ENUM_NAMES(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
ZEB_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
               "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
ZEB_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
ZEB_ENUM_NAMES(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
enum TCloseAction { caNone, caHide, caFree, caMinimize };
ZEB_ENUM_NAMES(TCloseAction, "caNone", "caHide", "caFree", "caMinimize")

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
ZEB_ENUM_NAMES(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
ZEB_ENUM_NAMES(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll",
               "mbNoToAll", "mbYesToAll", "mbHelp", "mbClose")
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// A modal form or dialog closed with AResult (Sender: the form object). A
// std::function holds a bound member function (Method(this, &TMyForm::Done))
// as well as a closure.
using TZebDialogCallBackProc = std::function<void(TObject* Sender, int AResult)>;
// A prompt answered: AResult and the text entered.
using TZebPromptCallBackProc = std::function<void(TObject* Sender, int AResult, const std::string& AText)>;
// OnClose (Sender, var Action).
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// OnScreenResize (Sender, AWidth, AHeight).
using TResizeEvent = std::function<void(TObject* Sender, int AWidth, int AHeight)>;

// Copies the client event scripts of a form or frame to the control that
// carries them in the browser (every list the scripts have).
template <class E>
void ZebCopyClientEvents(E& To, const E& From) {
  To.Enabled = From.Enabled;
  To.ZebEvents().Assign(From.ZebEvents());
  if constexpr (requires { To.ExtEvents(); }) To.ExtEvents().Assign(From.ExtEvents());
}

// The pending callback of a message dialog.
struct TZebCallBackObj {
  TLazy<TZebDialogCallBackProc> CallBack;
  TLazy<TZebPromptCallBackProc> CallBackPrompt;
  void Clear() { CallBack = nullptr; }
};

}  // namespace zeb
