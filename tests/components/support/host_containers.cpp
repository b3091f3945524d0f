/*
 * Defines two test controls. The first is a panel whose twin is a frameless Ext panel with an
 * absolute layout. The second is a text field that records each value the browser posts and takes
 * it as its text without sending it back. Both are registered once.
 */
#include "components/support/host_containers.h"

#include "server/registration.h"

namespace zeb::host {

const TPublishedClass& THostPanel::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<THostPanel>(TZebContainer::StaticPublished()).Build();
  return Table;
}

THostPanel::THostPanel(TComponent* AOwner) : TZebContainer(AOwner) { FLayout = "absolute"; }

void THostPanel::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.panel.Panel"); }

void THostPanel::LoadCompleted() {
  TZebContainer::LoadCompleted();
  // No frame: the body is the client area the server aligns in.
  if (TExtObject* Twin = GetJSControl()) {
    JSConfig("border", {false}, Twin);
    JSConfig("bodyBorder", {false}, Twin);
  }
}

const TPublishedClass& THostEdit::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<THostEdit>(TZebFormControl::StaticPublished()).Build();
  return Table;
}

void THostEdit::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.form.field.Text"); }

void THostEdit::DoSetRemoteValue(int, const std::string& Value) {
  // Every posted value is kept, even one equal to the current text, so tests see each post.
  Received.push_back(Value);
  // An unchanged value fires no change event.
  if (Value == FText) return;
  FText = Value;
  DoOnChangeValue();
}

void THostEdit::InternalSetText(const std::string& Value) {
  TZebFormControl::InternalSetText(Value);
  // Text set while a posted value is being applied is not written back to the browser.
  if (!FWebMode || FRemoteUpdate) return;
  if (TExtObject* Main = GetJSMainControl()) {
    // While loading, the value goes into the twin's config; after that it is set through
    // SetOriginalValue.
    if (FIsLoading)
      JSConfig("value", {Value}, Main);
    else
      SetOriginalValue(Value, Main);
  }
}

void RegisterHostContainerClasses() {
  static const bool Done = [] {
    RegisterComponentClass<THostPanel>("THostPanel");
    RegisterComponentClass<THostEdit>("THostEdit");
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
