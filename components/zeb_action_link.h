#pragma once
// The action links of the component layer: how a control and a button item
// follow an action (platform/action.h).
//
// A control's link (TZebControlActionLink) forwards a changed caption,
// enabled state, hint, visibility and image index while the control still
// shows the action's value; after every change of the action the control
// takes all of them over (TZebControl::ActionChange). A click of the control
// runs the action unless the control has an OnClick handler of its own.
//
// A button item's link (TZebCustomButtonActionLink) forwards caption, image
// index and visibility through IZebActionable; enabled state and hint are not
// followed.

#include <string>

#include "platform/action_link.h"

namespace zeb {

class TZebControl;

// Executes / updates an action that nothing else handled through the
// current session's application object (TZebGUIApplication::OnActionExecute
// / OnActionUpdate); false when there is none or it did not handle it.
bool ZebApplicationExecuteAction(TBasicAction* Action);
bool ZebApplicationUpdateAction(TBasicAction* Action);

// What a button item offers to its action link.
class IZebActionable {
 public:
  virtual std::string GetActionCaption() const = 0;
  virtual void SetActionCaption(const std::string& Value) = 0;
  virtual int GetActionImageIndex() const = 0;
  virtual void SetActionImageIndex(int Value) = 0;
  virtual bool GetActionVisible() const = 0;
  virtual void SetActionVisible(bool Value) = 0;

 protected:
  ~IZebActionable() = default;
};

class TZebControlActionLink : public TActionLink {
 public:
  explicit TZebControlActionLink(TZebControl* AClient);
  TZebControl* Control() const { return FControl; }

  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsImageIndexLinked() const override;
  // Context, keyword and type together.
  bool IsHelpLinked() const override;
  bool IsPopupMenuLinked() const override;
  // The click goes to the action while the control has no OnClick of its own.
  bool IsOnExecuteLinked() const override;

  void SetCaption(const std::string& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;
  void SetVisible(bool Value) override;
  void SetImageIndex(int Value) override;
  void SetHelpContext(int Value) override;
  void SetHelpKeyword(const std::string& Value) override;
  void SetHelpType(THelpType Value) override;
  void SetPopupMenu(TComponent* Value) override;

  // The hint as shown: with ShowShortCuts and an action shortcut, "hint (shortcut)".
  std::string DoShowHint(const std::string& HintStr, bool ShowShortCuts = true) const;

 private:
  TZebControl* FControl;
};

class TZebCustomButtonActionLink : public TActionLink {
 public:
  // Raises "IZebActionable needed." when the client does not offer it.
  explicit TZebCustomButtonActionLink(TObject* AClient);

  bool IsCaptionLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsCheckedLinked() const override { return false; }
  bool IsEnabledLinked() const override { return false; }
  bool IsHintLinked() const override { return false; }
  bool IsHelpLinked() const override { return false; }
  bool IsShortCutLinked() const override { return false; }
  bool IsOnExecuteLinked() const override { return false; }

  void SetCaption(const std::string& Value) override;
  void SetImageIndex(int Value) override;
  void SetVisible(bool Value) override;

 private:
  IZebActionable* FItem;
};

}  // namespace zeb
