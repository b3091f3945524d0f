#pragma once
// TZebMemo: a multi-line text area (Ext.form.field.TextArea) whose content is
// also held as lines. The server keeps the lines; the browser is updated once
// per request, after the handlers ran: lines only appended in the request go
// as one small append statement, any other change sends the whole text.
//
//   Memo->Lines().Add("first");
//   Memo->Lines().Add("second");     // one append of both lines
//   Memo->Lines().Delete(0);         // now the whole text instead
//
// Text is the lines joined by CR LF (no line break after the last one, so a
// memo of one line holds just that line), or the text as last set or posted
// by the browser.

#include <memory>
#include <string>

#include "components/zeb_form_control.h"
#include "controls/zeb_edit_types.h"
#include "controls/zeb_memo_lines.h"

namespace zeb {

class TZebCustomMemo : public TZebFormControl {
  ZEB_PUBLISHED_CLASS(TZebCustomMemo)
 public:
  explicit TZebCustomMemo(TComponent* AOwner);
  ~TZebCustomMemo() override;
  void ConfigJSClasses(bool First) override;

  // A text posted by the browser is kept as one text; it is split into
  // lines when code first asks for them, so that a text of many short lines
  // does not cost an object per line unless the application wants them.
  TZebMemoStringList& Lines() {
    EnsureLines();
    return *FLines;
  }
  const TZebMemoStringList& Lines() const {
    EnsureLines();
    return *FLines;
  }
  void SetLines(const TStringList& Value) { FLines->Assign(Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Stored only: the browser's text area scrolls as it needs.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value) { FScrollBars = Value; }
  // The whole text goes to the browser after this request.
  bool NeedsRefresh() const { return FRefresh; }
  // The lines appended in this request, each followed by the marker that
  // the value encoding turns into "\r".
  const std::string& AppendedStr() const { return FAppendedStr; }

  // Splits a posted text that has not been split yet.
  void EnsureLines() const;

  // --- told by the lines ---------------------------------------------------------------------------------
  void LinesAppended(const std::string& Line);
  void LinesChanged();

  // --- overridden steps ---------------------------------------------------------------------------------
  void WebCreate() override;
  void LoadCompleted() override;
  void AfterLoadCompleted() override;
  void AfterNotifyAjax() override;
  void InternalSetText(const std::string& Value) override;
  void DoSetRemoteValue(int Index, const std::string& Value) override;

 protected:
  friend class TZebMemoStringList;
  // Writes the appended text (a JavaScript string) into the browser's field.
  virtual void SendAppended(TExtObject* Main, const std::string& TextJS);
  virtual void ApplyWordWrap();
  // Sends what the request changed: the whole text or the appended lines.
  void FlushChanges();
  // The lines follow a text without counting as a change.
  void SplitIntoLines(const std::string& Text);
  // The lines joined by CR LF.
  std::string LinesText() const;

  std::unique_ptr<TZebMemoStringList> FLines;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  bool FRefresh = false;
  std::string FAppendedStr;
  // Set while the lines follow the text.
  bool FLinesSelfUpdating = false;
  // FText was posted and FLines does not hold its lines yet.
  mutable bool FLinesPending = false;
};

class TZebMemo : public TZebCustomMemo {
  ZEB_PUBLISHED_CLASS(TZebMemo)
 public:
  explicit TZebMemo(TComponent* AOwner) : TZebCustomMemo(AOwner) {}
};

}  // namespace zeb
