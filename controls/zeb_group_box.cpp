/*
 * Sets up the titled frame: button-face colour taken from its parent, absolute layout and FieldSet
 * browser class. The caption becomes an escaped HTML title, written as config at load completion
 * or by setTitle once the frame exists. GetAlignClientRect keeps children clear of the frame's
 * edges.
 */
#include "controls/zeb_group_box.h"

#include <algorithm>

#include "controls/zeb_caption_html.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebGroupBox::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebGroupBox>(TZebContainer::StaticPublished()).Build();
  return Table;
}

TZebGroupBox::TZebGroupBox(TComponent* AOwner) : TZebContainer(AOwner) {
  FColor = clBtnFace;
  SetParentColor(true);
  FBorderStyle = ubsDefault;
  FLayout = "absolute";
  FChildPadding = {-10, -15};
}

void TZebGroupBox::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.form.FieldSet"); }

void TZebGroupBox::InternalSetCaption(const std::string& Value) {
  TZebContainer::InternalSetCaption(Value);
  // Before creation, or while loading, the title is not called on the twin; LoadCompleted writes
  // it as config.
  if (FWebMode && FCreationDone && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSCall("setTitle", {ZebCaptionHtml(Value)}, Main);
}

// The container writes the "absolute" layout.
void TZebGroupBox::LoadCompleted() {
  if (TExtObject* Main = GetJSMainControl()) {
    // The legend shows its title as HTML: the caption is escaped.
    const std::string Title = ZebCaptionHtml(FCaption);
    // An empty caption writes no title config.
    if (!Title.empty()) JSConfig("title", {Title}, Main);
  }
  TZebContainer::LoadCompleted();
}

TRect TZebGroupBox::GetAlignClientRect() {
  int Right = 12, Bottom = 10;
  if (TZebGUISession* Session = GetZebSession()) {
    Right += Session->ThemeProps().FieldsetPaddingRight;
    Bottom += Session->ThemeProps().FieldsetPaddingBottom;
  }
  // With a width of 200, a height of 100 and theme paddings of 3 and 2, the far edges are
  // 200-15=185 and 100-12=88. The max keeps a small frame from ending before (10, 15).
  return {10, 15, std::max(10, Width() - Right), std::max(15, Height() - Bottom)};
}

}  // namespace zeb
