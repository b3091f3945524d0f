#pragma once
// TZebTabSheet: a page of a TZebPageControl, a panel whose caption is its
// tab's title. A sheet can hide its tab, offer a close tool (the browser
// asks the server, OnClose decides) and ask the server before it is
// activated (OnBeforeActivate, OnBeforeFirstActivate).
//
//   auto* Sheet = new TZebTabSheet(Form);
//   Sheet->SetPageControl(Pages);
//   Sheet->SetClosable(true);
//   Sheet->OnClose = [](TObject*, bool& Allow) { Allow = !Dirty; };

#include <functional>

#include "controls/zeb_panel.h"

namespace zeb {

class TZebCustomPageControl;

using TTabBeforeActivateEvent = std::function<void(TObject* Sender, bool& AllowActivate)>;
using TTabCloseEvent = std::function<void(TObject* Sender, bool& AllowClose)>;

class TZebCustomTabSheet : public TZebCustomPanel {
  ZEB_PUBLISHED_CLASS(TZebCustomTabSheet)
 public:
  explicit TZebCustomTabSheet(TComponent* AOwner);
  ~TZebCustomTabSheet() override;

  TZebCustomPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TZebCustomPageControl* Value);
  // The position in the page control (-1 outside one); set only while loading.
  int PageIndex() const;
  void SetPageIndex(int Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool Closable() const { return FClosable; }
  void SetClosable(bool Value);
  bool ShowMaskBeforeActivate() const { return FShowMaskBeforeActivate; }
  void SetShowMaskBeforeActivate(bool Value) { FShowMaskBeforeActivate = Value; }
  void SetImageIndex(int Value) override;
  // Active page of its control with a visible tab.
  bool IsShown() const;
  // Asks OnClose; when allowed the page is removed and the sheet freed.
  void Close();

  // -1 until the sheet joins a page control, then fixed for its life.
  int TabNumber() const { return FTabNumber; }
  bool FirstShow() const { return FFirstShow; }
  bool HasActivateEvent() const { return OnBeforeActivate || OnBeforeFirstActivate; }

  TTabBeforeActivateEvent OnBeforeActivate;
  TTabBeforeActivateEvent OnBeforeFirstActivate;
  TTabCloseEvent OnClose;

  // Runs the before-activate handlers as for a request of the browser;
  // returns whether they allow it.
  bool AskActivation();

  void SetParent(TControl* AParent) override;
  // Inside the page control's border (the theme's TabControlBorderWidth on each side).
  int GetEffectiveWidth() override;
  IZebImageList* GetImageList() override;
  void LoadCompleted() override;
  void RenderCompleted() override;
  void BeforeLoadCompleted() override;
  void InternalSetCaption(const std::string& Value) override;

 protected:
  friend class TZebCustomPageControl;
  void AssignTabNumber(int Number);
  void SizeToPageControl();
  void WireBeforeClose();
  void WireBeforeActivate();
  void H_JSOnBeforeClose(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  void H_JSOnBeforeActivate(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);

  TZebCustomPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  bool FClosable = false;
  bool FShowMaskBeforeActivate = false;
  int FTabNumber = -1;
  bool FFirstShow = true;
  bool FActivated = false;
  bool FSizedByParent = false;
};

class TZebTabSheet : public TZebCustomTabSheet {
  ZEB_PUBLISHED_CLASS(TZebTabSheet)
 public:
  explicit TZebTabSheet(TComponent* AOwner) : TZebCustomTabSheet(AOwner) {}
};

}  // namespace zeb
