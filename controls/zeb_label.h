#pragma once
// TZebLabel: static text ("Ext.form.Label"), plain or HTML. Caption and Text
// are one value. With AutoSize (the default) the browser sizes the label;
// transparent (the default) it paints no colour of its own and shows its
// parent's background.
//
//   auto* L = new TZebLabel(Form);
//   L->SetParent(Panel);
//   L->SetCaption("Name && address");             // shown as "Name & address"
//   L->SetTextConversion(txtHTML);                // the caption is HTML, sent as it is
//
// A caption changed after the label is shown is sent once at the end of the
// request, whatever number of times it was set.

#include <string>

#include "components/zeb_control.h"

namespace zeb {

enum TZebTextConversion { txtRegular, txtHTML };
ZEB_ENUM_NAMES(TZebTextConversion, "txtRegular", "txtHTML")

class TZebCustomLabel : public TZebControl {
  ZEB_PUBLISHED_CLASS(TZebCustomLabel)
 public:
  explicit TZebCustomLabel(TComponent* AOwner);

  TZebTextConversion TextConversion() const { return FTextConversion; }
  void SetTextConversion(TZebTextConversion Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // A caption is waiting to be sent at the end of the request.
  bool Changed() const { return FChanged; }

  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  void AfterNotifyAjax() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSize(bool Value) override;
  void InternalSetCaption(const std::string& Value) override;
  void InternalSetText(const std::string& Value) override;
  bool SetJSWidth(int Width) override;
  bool SetJSHeight(int Height) override;

 protected:
  // The caption as config option (first render) or setter call.
  virtual void SetJSCaption();
  void CaptionChanged(const std::string& Value);

  TZebTextConversion FTextConversion = txtRegular;
  bool FTransparent = true;
  bool FChanged = false;

 private:
  // Plain text keeps its line breaks (and blanks), as on the desktop; HTML
  // is laid out as HTML. The white-space style the browser has now.
  void SendWhiteSpace(TExtObject* Main);
  bool FKeepsBreaks = false;
};

class TZebLabel : public TZebCustomLabel {
  ZEB_PUBLISHED_CLASS(TZebLabel)
 public:
  explicit TZebLabel(TComponent* AOwner);
};

}  // namespace zeb
