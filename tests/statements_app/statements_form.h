#pragma once
// The application of the statements browser test: a form holding one of
// every control and component class, each of whose published properties
// (groups included, events bound to methods of the form, references to
// components of the form) is set to a value other than its default when the
// form is made, and to another value again, on request, after the first
// render. The browser runs the replies; the test fails on any script error.
//
// Requests (events of the form's twin, parameters): "props" with c = the
// index of a control (-1: the form itself) and, optionally, p = the index of
// one property of it; "badstmt" writes a statement that throws in the
// browser (for the client error report). Every reply of "props" ends with
// zebVars._stmtCount += <properties set>; the page's first reply sets
// zebVars._stmtClasses = <number of controls> and zebVars._stmtCount.

#include <string>
#include <vector>

#include "controls/zeb_menu_item.h"
#include "forms/zeb_form.h"
#include "forms/zeb_main_module.h"

namespace zeb::statements {

class TStatementsModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TStatementsModule)
 public:
  explicit TStatementsModule(TComponent* AOwner) : TZebGUIMainModule(AOwner) { Title = "Statements"; }
};

class TStatementsForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TStatementsForm)
 public:
  explicit TStatementsForm(TComponent* AOwner);

  // Handlers the events of the controls are bound to, one per signature.
  void NotifyHandler(TObject*) {}
  void MouseHandler(TObject*, TMouseButton, TZebShiftState, int, int) {}
  void MouseMoveHandler(TObject*, TZebShiftState, int, int) {}
  void SizeHandler(TObject*, int, int) {}
  void KeyHandler(TObject*, int&, TZebShiftState) {}
  void KeyWordHandler(TObject*, uint16_t&, TZebShiftState) {}
  void KeyPressHandler(TObject*, char32_t&) {}
  void CharPressHandler(TObject*, char&) {}
  void DrawItemHandler(TObject*, TCanvas*, const TRect&, TOwnerDrawState) {}
  void CloseHandler(TObject*, TCloseAction&) {}
  void AjaxHandler(TObject*, const std::string&, TZebStrings&) {}
  void IndexHandler(TObject*, int) {}
  void AllowHandler(TObject*, bool&) {}
  void QueryHandler(const std::string&, TStringList&) {}
  void QueryExHandler(TObject*, const std::string&, TStringList&) {}

 private:
  // Sets the properties of one object (Phase 1: at creation, 2: later);
  // Only >= 0 sets only the property with that index. Returns how many were set.
  int SetProperties(TPersistent& Object, int Phase, int Only);
  void Requested(const std::string& Event, TZebStrings& Params);
  std::vector<TComponent*> FSubjects;
  // The property paths of the last count (for the reports).
  std::vector<std::string> FPaths;
};

void RegisterStatementsApp();

}  // namespace zeb::statements
