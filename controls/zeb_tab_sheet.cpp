#include "controls/zeb_tab_sheet.h"

#include "components/zeb_freed_by_handler.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_page_control.h"
#include "js/js_encoding.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebCustomTabSheet::StaticPublished() {
  using C = TZebCustomTabSheet;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebCustomPanel::StaticPublished())
          .Component("PageControl", &C::PageControl, &C::SetPageControl)
          .Int("PageIndex", &C::PageIndex, &C::SetPageIndex)
          .Bool("TabVisible", &C::TabVisible, &C::SetTabVisible)
          .Bool("Closable", &C::Closable, &C::SetClosable)
          .Bool("ShowMaskBeforeActivate", &C::ShowMaskBeforeActivate, &C::SetShowMaskBeforeActivate)
          .Event("OnBeforeActivate", &C::OnBeforeActivate)
          .Event("OnBeforeFirstActivate", &C::OnBeforeFirstActivate)
          .Event("OnClose", &C::OnClose)
          .Build();
  return Table;
}

const TPublishedClass& TZebTabSheet::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebTabSheet>(TZebCustomTabSheet::StaticPublished()).Build();
  return Table;
}

TZebCustomTabSheet::TZebCustomTabSheet(TComponent* AOwner) : TZebCustomPanel(AOwner) {
  FBorderStyle = ubsNone;
  FShowCaption = false;
  // The tab panel places and sizes its pages.
  FIgnorePosition = FIgnoreWidth = FIgnoreHeight = true;
  SetAnchors({akLeft, akTop, akRight, akBottom});
  SetRare(&TRareTexts::JSBodyCls, "x-zeb-tabsheet");
}

TZebCustomTabSheet::~TZebCustomTabSheet() {
  // The page control runs the next page's handlers: they see this sheet
  // going (IsDestroying), also when it is freed with a plain delete.
  Destroying();
  if (FPageControl) {
    TZebCustomPageControl* Control = FPageControl;
    FPageControl = nullptr;
    // Nothing may escape a destructor: a handler's failure is reported as
    // in any request.
    try {
      Control->RemovePage(this);
    } catch (const std::exception& E) {
      try {
        if (TZebGUISession* Session = GetZebSession()) Session->OnError("", &E);
      } catch (...) {
      }
    } catch (...) {
    }
  }
}

// --- the page control ------------------------------------------------------------------------------

void TZebCustomTabSheet::SetPageControl(TZebCustomPageControl* Value) {
  if (Value == FPageControl) return;
  SetParent(Value);
}

void TZebCustomTabSheet::SetParent(TControl* AParent) {
  TControl* Old = Parent();
  auto* Control = dynamic_cast<TZebCustomPageControl*>(AParent);
  if (FPageControl && FPageControl != Control) {
    TZebCustomPageControl* Leaving = FPageControl;
    FPageControl = nullptr;
    Leaving->RemovePage(this);
  }
  TZebCustomPanel::SetParent(AParent);
  if (Control && FPageControl != Control) {
    FPageControl = Control;
    Control->InsertPage(this);
    if (!Old) {
      FSizedByParent = true;
      SizeToPageControl();
    }
  }
}

void TZebCustomTabSheet::SizeToPageControl() {
  if (!FPageControl || !FSizedByParent) return;
  const int W = FPageControl->PageWidth(), H = FPageControl->PageHeight();
  if (W == Width() && H == Height()) return;
  TControl::SetBounds(0, 0, W, H);
  // The anchors keep this size when the page control is realigned.
  UpdateAnchorOrigin();
}

int TZebCustomTabSheet::GetEffectiveWidth() {
  if (!FPageControl) return TZebCustomPanel::GetEffectiveWidth();
  TZebGUISession* Session = GetZebSession();
  const int Border = Session ? Session->ThemeProps().TabControlBorderWidth : 1;
  return std::max(0, Width() - 2 * Border);
}

void TZebCustomTabSheet::AssignTabNumber(int Number) {
  FTabNumber = Number;
  if (!FWebMode) return;
  TExtObject* Main = GetJSControl();
  if (!Main) return;
  const std::string Id = TZebCustomPageControl::ItemId(this);
  if (ConfigOpen(Main))
    JSConfig("itemId", {Id}, Main);
  else
    JSAssign("itemId", {Id}, Main);
}

int TZebCustomTabSheet::PageIndex() const { return FPageControl ? FPageControl->IndexOfPage(this) : -1; }

void TZebCustomTabSheet::SetPageIndex(int Value) {
  if (FPageControl && (FIsLoading || FIsDesigning)) FPageControl->MovePage(this, Value);
}

bool TZebCustomTabSheet::IsShown() const {
  return FPageControl && FPageControl->ActivePage() == this && FTabVisible;
}

IZebImageList* TZebCustomTabSheet::GetImageList() {
  return FPageControl ? static_cast<IZebImageList*>(FPageControl->Images()) : nullptr;
}

void TZebCustomTabSheet::SetImageIndex(int Value) {
  TZebCustomPanel::SetImageIndex(Value);
  if (FWebMode && !FIsLoading) WriteIcon();
}

// --- loading ---------------------------------------------------------------------------------------

void TZebCustomTabSheet::BeforeLoadCompleted() {
  SizeToPageControl();
  TZebCustomPanel::BeforeLoadCompleted();
}

void TZebCustomTabSheet::LoadCompleted() {
  TExtObject* Main = GetJSMainControl();
  if (Main) {
    if (!FTabVisible) {
      JSConfig("hidden", {true}, Main);
      // The change handler may free this sheet (then the phase ends) or the
      // page control (then the sheet has none).
      TLifeWatch Self(this);
      if (FPageControl && FPageControl->TabIndex() == PageIndex()) FPageControl->AdjustTabIndex(PageIndex());
      if (!Self.Alive()) throw EZebFreedByHandler();
    }
    JSConfigObject("tabConfig", {"id", CalcMyId("tab")}, Main);
    JSConfig("title", {FCaption}, Main);
    if (FClosable) {
      JSConfig("closable", {true}, Main);
      WireBeforeClose();
    }
    if (HasActivateEvent()) WireBeforeActivate();
  }
  TZebCustomPanel::LoadCompleted();
}

void TZebCustomTabSheet::RenderCompleted() {
  TZebCustomPanel::RenderCompleted();
  FFirstShow = false;
}

void TZebCustomTabSheet::InternalSetCaption(const std::string& Value) {
  TZebCustomPanel::InternalSetCaption(Value);
  if (FWebMode && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSProperty("title", FCaption, Main, "setTitle");
}

// --- the tab -----------------------------------------------------------------------------------------

void TZebCustomTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  const bool Before = FPageControl && FPageControl->HasVisibleTab();
  FTabVisible = Value;
  if (!FWebMode || FIsLoading) return;
  TExtObject* Main = GetJSMainControl();
  // A floating sheet is no item of the tab panel and has no tab.
  if (Main) JSCode(Value ? "if(\x01.tab)\x01.tab.show();" : "if(\x01.tab)\x01.tab.hide();", Main);
  if (FPageControl) {
    const int Index = PageIndex();
    const int Current = FPageControl->TabIndex();
    // The change handler may free this sheet or the page control (which
    // then leaves the sheet without one).
    TLifeWatch Self(this);
    if (!Value) {
      if (Current == Index && !FFirstShow) FPageControl->AdjustTabIndex(Index);
    } else if (Current == Index || Current == -1 ||
               (FPageControl->Pages(Current) && !FPageControl->Pages(Current)->TabVisible())) {
      FPageControl->MakeActive(this, true);
    }
    if (Self.Alive() && FPageControl) FPageControl->TabBarChanged(Before);
  }
}

void TZebCustomTabSheet::SetClosable(bool Value) {
  if (Value == FClosable) return;
  FClosable = Value;
  if (!FWebMode || FIsLoading) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  JSCode(std::string("if(\x01.tab)\x01.tab.setClosable(") + (Value ? "true" : "false") + ");", Main);
  if (Value && !JSHasEvent("beforeclose", Main, TZebEventHandler::Of(this, &TZebCustomTabSheet::H_JSOnBeforeClose)))
    WireBeforeClose();
}

void TZebCustomTabSheet::WireBeforeClose() {
  TExtObject* Main = GetJSMainControl();
  const auto Handler = TZebEventHandler::Of(this, &TZebCustomTabSheet::H_JSOnBeforeClose);
  if (JSHasEvent("beforeclose", Main, Handler)) return;
  JSAddEvent("beforeclose", {"this", "%0.nm"}, Main, Handler);
  // The browser cancels every close and asks; the server closes the page itself.
  JSAssign("retfalse.beforeclose", {1}, Main);
  if (ConfigOpen(Main))
    JSConfigObject("zebFMask", {"beforeclose", true}, Main);
  else
    JSAssign("zebFMask", {FJSHelper.JSObject(TJSValues{"beforeclose", true})}, Main);
}

void TZebCustomTabSheet::WireBeforeActivate() {
  TExtObject* Main = GetJSMainControl();
  const std::string Mask = FShowMaskBeforeActivate
                               ? "if(P0.retfalse.beforeactivate==1)P0.showMask(" + StrToJS(ScreenMask().Message()) +
                                     ",P0.ownerCt);"
                               : std::string();
  FJSHelper.JSAddEvent("beforeactivate", {"this", "%0.nm", "ba", "%0.retfalse.beforeactivate"}, nullptr, Main,
                        TZebEventHandler::Of(this, &TZebCustomTabSheet::H_JSOnBeforeActivate), Mask);
  JSAssign("retfalse.beforeactivate", {1}, Main);
}

void TZebCustomTabSheet::H_JSOnBeforeClose(TExtObject*, const std::string&, TZebStrings&) { Close(); }

void TZebCustomTabSheet::Close() {
  bool Allow = true;
  const bool ParentGoing = FPageControl && FPageControl->GetIsDestroying();
  // A handler that freed the sheet has closed it for good.
  if (!ParentGoing && !ZebCallHandler(this, "OnClose", OnClose, this, Allow)) return;
  if (!Allow) return;
  TExtObject* Main = GetJSMainControl();
  if (FWebMode && Main) {
    JSAssign("retfalse.beforeclose", {0}, Main);
    JSCall("removeAll", {}, Main);
  }
  delete this;
}

// --- activation -----------------------------------------------------------------------------------

bool TZebCustomTabSheet::AskActivation() {
  bool Allow = true;
  // A handler that freed the sheet refused the activation.
  if (!FActivated && !ZebCallHandler(this, "OnBeforeFirstActivate", OnBeforeFirstActivate, this, Allow)) return false;
  FActivated = true;
  if (!ZebCallHandler(this, "OnBeforeActivate", OnBeforeActivate, this, Allow)) return false;
  return Allow;
}

void TZebCustomTabSheet::H_JSOnBeforeActivate(TExtObject*, const std::string&, TZebStrings& Params) {
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  if (Params.GetParam("ba").AsInteger(0) != 1) {
    // The browser switched by itself: ask again next time only when a handler wants every activation.
    if (OnBeforeActivate)
      JSAssign("retfalse.beforeactivate", {1}, Main);
    else
      JSRemoveEvent("beforeactivate", Main, TZebEventHandler::Of(this, &TZebCustomTabSheet::H_JSOnBeforeActivate));
    return;
  }
  bool Allow = false;
  // A failing handler still completes an activation it allowed; a handler
  // that freed the sheet (or its form) leaves nothing to complete, and one
  // that freed the page control leaves the sheet without one.
  struct TFinish {
    TZebCustomTabSheet* Self;
    TExtObject* Main;
    bool* Allow;
    TLifeWatch Watch{Self};
    ~TFinish() {
      if (!Watch.Alive() || !*Allow || !Self->FPageControl) return;
      try {
        Self->JSAssign("retfalse.beforeactivate", {0}, Main);
        if (Self->FPageControl->ActivePage() == Self) Self->FPageControl->SetTabIndex(-1);
        // The change handler may have freed either.
        if (Watch.Alive() && Self->FPageControl) Self->FPageControl->MakeActive(Self, true);
      } catch (...) {
      }
    }
  } Finish{this, Main, &Allow};
  Allow = true;
  if (!FActivated && !ZebCallHandler(this, "OnBeforeFirstActivate", OnBeforeFirstActivate, this, Allow)) return;
  FActivated = true;
  ZebCallHandler(this, "OnBeforeActivate", OnBeforeActivate, this, Allow);
}

}  // namespace zeb
