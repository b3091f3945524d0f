#pragma once
// Actions: one command with its caption, state and handlers, shared by the
// controls and button items that show it. A client follows the action through
// an action link (action_link.h): a change of the action reaches every linked
// client at once.
//
//   auto* Save = new TAction(Form);
//   Save->SetCaption("Save");
//   Save->OnExecute = [this](TObject*) { ... };
//   Save->OnUpdate = [this](TObject* A) { static_cast<TAction*>(A)->SetEnabled(Dirty); };
//   Button->SetAction(Save);                // the button shows "Save" and runs it
//
// Executing and updating go to the action's own handler; an action without
// one does nothing (it counts as handled).

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/published_properties.h"
#include "platform/shortcut.h"

namespace zeb {

class TActionLink;
class TBasicActionLink;

// How a help request names its topic.
enum THelpType { htKeyword, htContext };
ZEB_ENUM_NAMES(THelpType, "htKeyword", "htContext")
class TCustomActionList;

class TBasicAction : public TComponent {
  ZEB_PUBLISHED_CLASS(TBasicAction)
 public:
  explicit TBasicAction(TComponent* AOwner = nullptr);
  // Every link loses its action.
  ~TBasicAction() override;

  // Runs OnExecute; false when there is none.
  virtual bool Execute();
  // Runs OnUpdate; false when there is none.
  virtual bool Update();
  // The component that executes the action, while it does.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value) { FActionComponent = Value; }

  // The links that follow this action.
  void RegisterChanges(TBasicActionLink* Link);
  void UnRegisterChanges(TBasicActionLink* Link);
  int ClientCount() const { return static_cast<int>(FClients.size()); }
  TBasicActionLink* Clients(int Index) const { return FClients.at(static_cast<std::size_t>(Index)); }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  TNotifyEvent OnChange;

 protected:
  // OnChange, then every link's Change.
  virtual void Change();

  std::vector<TBasicActionLink*> FClients;
  TComponent* FActionComponent = nullptr;
};

// An action that belongs to an action list.
class TContainedAction : public TBasicAction {
  ZEB_PUBLISHED_CLASS(TContainedAction)
 public:
  explicit TContainedAction(TComponent* AOwner = nullptr) : TBasicAction(AOwner) {}
  ~TContainedAction() override;

  TCustomActionList* ActionList() const { return FActionList; }
  // Moves the action to another list (nullptr: none).
  void SetActionList(TCustomActionList* Value);
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value) { FCategory = Value; }
  // An action nested in an action list's stored description joins that list.
  void SetParentComponent(TComponent* AParent) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  std::string FCategory;
};

// The properties that linked clients take over.
class TCustomAction : public TContainedAction {
  ZEB_PUBLISHED_CLASS(TCustomAction)
 public:
  explicit TCustomAction(TComponent* AOwner = nullptr) : TContainedAction(AOwner) {}

  // Every setter does nothing for an unchanged value; otherwise it tells the
  // links (which update the clients that still show the old value), stores
  // the value and reports the change.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Help topic: a context number or a keyword, as HelpType says.
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value);
  const std::string& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const std::string& Value);
  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value);
  // The context menu that clients show (not owned; cleared when it goes).
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Tells the links (Tell: their setter), stores the value, reports the change.
  template <class V, class L>
  void Store(V& Field, const V& Value, void (TActionLink::*Tell)(L));

  std::string FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  std::string FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FVisible = true;
  int FHelpContext = 0;
  std::string FHelpKeyword;
  THelpType FHelpType = htContext;
  TComponent* FPopupMenu = nullptr;
};

// The action of stored descriptions and application code.
class TAction : public TCustomAction {
  ZEB_PUBLISHED_CLASS(TAction)
 public:
  explicit TAction(TComponent* AOwner = nullptr) : TCustomAction(AOwner) {}
};

// Caption comparison of linked clients: "&" accelerator marks ignored ("&&"
// stands for one "&"), letters compared without case.
bool SameCaption(const std::string& A, const std::string& B);

}  // namespace zeb
