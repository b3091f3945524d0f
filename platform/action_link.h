#pragma once
// The link through which a client (a control, a button item) follows an
// action. The action calls the link's setters before it stores a new value;
// a link forwards a value to its client only while that property is linked,
// which a subclass decides (typically: the client still shows the action's
// current value). After every change the link's OnChange runs, which the
// client uses to take the action's properties over (its ActionChange).

#include <string>

#include "platform/action.h"

namespace zeb {

class TBasicActionLink {
 public:
  explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
  // Leaves the action.
  virtual ~TBasicActionLink();
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  TBasicAction* Action() const { return FAction; }
  // Leaves the old action and follows the new one (nullptr: none).
  virtual void SetAction(TBasicAction* Value);
  TObject* Client() const { return FClient; }

  // Executes the action for the component (its ActionComponent meanwhile);
  // false without an action or when nothing handled it.
  virtual bool Execute(TComponent* AComponent = nullptr);
  virtual bool Update();
  // The client's click runs the action's OnExecute.
  virtual bool IsOnExecuteLinked() const { return true; }

  // Runs OnChange with the action as Sender.
  virtual void Change();
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  TBasicAction* FAction = nullptr;
  TObject* FClient;
};

// The link of the actions with a caption and state (TCustomAction).
class TActionLink : public TBasicActionLink {
 public:
  using TBasicActionLink::TBasicActionLink;
  TCustomAction* CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

  // Whether the client follows the property (base: whenever the action has it).
  virtual bool IsCaptionLinked() const { return CustomAction() != nullptr; }
  virtual bool IsCheckedLinked() const { return CustomAction() != nullptr; }
  virtual bool IsEnabledLinked() const { return CustomAction() != nullptr; }
  virtual bool IsHintLinked() const { return CustomAction() != nullptr; }
  virtual bool IsImageIndexLinked() const { return CustomAction() != nullptr; }
  virtual bool IsShortCutLinked() const { return CustomAction() != nullptr; }
  virtual bool IsVisibleLinked() const { return CustomAction() != nullptr; }
  // Help context, keyword and type count as one.
  virtual bool IsHelpLinked() const { return CustomAction() != nullptr; }
  virtual bool IsPopupMenuLinked() const { return CustomAction() != nullptr; }

  // The action's new values, before it stores them (base: ignored).
  virtual void SetCaption(const std::string& Value) {}
  virtual void SetChecked(bool Value) {}
  virtual void SetEnabled(bool Value) {}
  virtual void SetHint(const std::string& Value) {}
  virtual void SetImageIndex(int Value) {}
  virtual void SetShortCut(TShortCut Value) {}
  virtual void SetVisible(bool Value) {}
  virtual void SetHelpContext(int Value) {}
  virtual void SetHelpKeyword(const std::string& Value) {}
  virtual void SetHelpType(THelpType Value) {}
  virtual void SetPopupMenu(TComponent* Value) {}
};

}  // namespace zeb
