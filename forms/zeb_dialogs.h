#pragma once
// The JavaScript of message boxes: ShowMessage, MessageDlg, prompts, the
// progress box and toasts, and the mapping of the answer the browser sends
// back ("callback" / "promptcallback" events of the form's twin).
//
// Message texts: CR LF, CR and LF become "<br>". A leading "@@" is dropped
// and makes the answer request skip the request sequence (it may arrive
// while another request waits); a prompt message's leading "@*" is dropped
// and turns the input into a password field.

#include <string>

#include "forms/zeb_form_types.h"

namespace zeb {

// The platform's captions of dialog buttons and titles ("&" marks an
// accelerator and is removed). Change them to localise the dialogs.
struct TZebDialogCaptions {
  std::string OK = "OK";
  std::string Cancel = "Cancel";
  std::string Yes = "&Yes";
  std::string No = "&No";
  std::string Warning = "Warning";
  std::string Error = "Error";
  std::string Information = "Information";
  std::string Confirm = "Confirm";
};
TZebDialogCaptions& ZebDialogCaptions();

struct TZebDialogMessage {
  std::string Text;       // with "<br>" line breaks, prefix removed
  bool NoSequence = false;  // "@@"
  bool Password = false;    // "@*" (prompts)
};
TZebDialogMessage ZebParseDialogMessage(const std::string& Msg, bool Prompt);

struct TZebDialogRequest {
  std::string Box = "Ext.Msg";  // Ext.RtlMsg for right-to-left applications
  std::string Twin;             // JS name of the form's twin that receives the answer
  std::string Title;            // ShowMessage: the application's title
  std::string Msg;              // the message as given (prefixes included)
  bool WantAnswer = false;      // send the answer back to the server
};

// Box.show({title:..,msg:..,buttons:Ext.MessageBox.OK[,buttonText:{ok:..}][,fn:...]});
std::string ZebShowMessageCode(const TZebDialogRequest& Request);
// Box.show({title:..,msg:..,progress: true,closable:false});
std::string ZebShowProgressCode(const TZebDialogRequest& Request);
// "var m=Box.show({...});" and for a prompt the input type statement; empty
// for a dialog type without a title and icon (mtCustom).
std::string ZebMessageDlgCode(const TZebDialogRequest& Request, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                              bool Prompt = false, bool MultiLine = false, const std::string& Value = "");

// "ok" 1, "cancel" 2, "yes" 6, "no" 7; anything else 0.
int ZebDialogAnswer(const std::string& ButtonID);

}  // namespace zeb
