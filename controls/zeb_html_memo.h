#pragma once
// TZebHTMLMemo: a rich-text editor (Ext.form.field.HtmlEditor) built on the
// memo: its text is HTML, its lines are tracked the same way, and a
// formatting toolbar can be hidden. It cannot be a grid cell editor.

#include "controls/zeb_memo.h"

namespace zeb {

class TZebCustomHTMLMemo : public TZebCustomMemo {
  ZEB_PUBLISHED_CLASS(TZebCustomHTMLMemo)
 public:
  explicit TZebCustomHTMLMemo(TComponent* AOwner);
  void ConfigJSClasses(bool First) override;

  bool ShowToolbar() const { return FShowToolbar; }
  void SetShowToolbar(bool Value);

  void LoadCompleted() override;

 protected:
  void SendAppended(TExtObject* Main, const std::string& TextJS) override;
  // The editor has no plain input element to wrap, and no empty text.
  void ApplyWordWrap() override {}
  void SetJSEmptyText(const std::string&) override {}

  bool FShowToolbar = true;
};

class TZebHTMLMemo : public TZebCustomHTMLMemo {
  ZEB_PUBLISHED_CLASS(TZebHTMLMemo)
 public:
  explicit TZebHTMLMemo(TComponent* AOwner) : TZebCustomHTMLMemo(AOwner) {}
};

}  // namespace zeb
