#include "statements_app/statements_form.h"

#include <cstdlib>
#include <map>

#include "components/zeb_control.h"
#include "components/zeb_form_control.h"
#include "controls/zeb_control_classes.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_label.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_menu_item.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"
#include "forms/zeb_form_create.h"
#include "forms/zeb_js_form_base.h"
#include "js/js_encoding.h"
#include "session/zeb_gui_application.h"
#include "platform/action.h"
#include "platform/class_registry.h"
#include "platform/published_properties.h"
#include "platform/stored_reader.h"
#include "server/registration.h"

namespace zeb::statements {

namespace {

// Every control and component class a form description may name.
const std::vector<std::string>& SubjectClasses() {
  static const std::vector<std::string> Classes = {
      "TZebLabel", "TZebButton", "TZebBitBtn", "TZebEdit", "TZebMemo", "TZebHTMLMemo", "TZebComboBox",
      "TZebCheckBox", "TZebPanel", "TZebGroupBox", "TZebImage", "TZebNativeImageList", "TZebStringGrid",
      "TZebDBGrid", "TZebDateTimePicker", "TZebPageControl", "TZebTabSheet", "TZebTimer", "TZebToolBar",
      "TZebToolButton", "TZebStatusBar", "TZebMainMenu", "TZebPopupMenu", "TZebMenuItem", "TZebScreenMask"};
  return Classes;
}

// Names of the form's methods, one per event signature; an event takes the
// first that binds.
constexpr int kCountOnly = -2;

const std::vector<std::string>& HandlerNames() {
  static const std::vector<std::string> Names = {
      "NotifyHandler", "MouseHandler", "MouseMoveHandler", "SizeHandler", "KeyHandler", "KeyWordHandler",
      "KeyPressHandler", "CharPressHandler", "CloseHandler", "AjaxHandler", "IndexHandler", "AllowHandler",
      "QueryHandler", "QueryExHandler", "DrawItemHandler"};
  return Names;
}

// Texts for the string properties whose value must make sense to the
// browser (a script, a layout name, a format); any other string property
// gets markup and quotes, which must arrive as text.
std::string StringValue(const std::string& Path, int Phase) {
  static const std::map<std::string, std::pair<std::string, std::string>> Known = {
      {"Layout", {"vbox", "hbox"}},
      {"Script", {"zebVars._stmtScript=1;", "zebVars._stmtScript=2;"}},
      {"DateFormat", {"dd/mm/yyyy", "yyyy-mm-dd"}},
      {"TimeFormat", {"hh:nn", "hh:nn:ss"}},
      {"DisplayFormat", {"#,##0.00", "0"}},
      {"EditMask", {"999-999;1;_", "aaa;0; "}},
      {"MaskRe", {"[0-9]", "[a-z]"}},
      {"InputMask", {"999-999", "aa-99"}},
      {"IconCls", {"x-zeb-icon-one", "x-zeb-icon-two"}},
      {"UI", {"default", "default-toolbar"}},
      {"Name", {"", ""}},
  };
  const std::string Leaf = Path.substr(Path.rfind('.') == std::string::npos ? 0 : Path.rfind('.') + 1);
  const bool Odd = Phase % 2 == 1;
  if (auto It = Known.find(Leaf); It != Known.end()) return Odd ? It->second.first : It->second.second;
  // CSS class names are names.
  if (Leaf.size() >= 3 && Leaf.compare(Leaf.size() - 3, 3, "Cls") == 0) return Odd ? "zeb-one zeb-two" : "zeb-three";
  // Client event scripts are function texts.
  if (Path.find("ClientEvents") != std::string::npos || Path.find("ClientEvent") != std::string::npos)
    return Odd ? "function(sender){zebVars._stmtEvent=1;}" : "function(sender){zebVars._stmtEvent=2;}";
  return Odd ? "One <b>\"bold\"</b> & 'quoted' \xE2\x9C\x93" : "Two </script>\\ \xE2\x80\xA8 line";
}

// The stored-description form of a value, as SetPropertyText would make it,
// applied with the form as root (events bind to its methods, references
// name its components).
void Apply(TPersistent& Object, const std::string& Path, const TPropertyInfo& Info, const std::string& Text,
           TPersistent& Root) {
  TStoredValue Value;
  switch (Info.Kind) {
    case TPropertyKind::String: Value = TStoredValue::MakeString(Text); break;
    case TPropertyKind::Strings: Value = TStoredValue::MakeString(Text); break;
    case TPropertyKind::Event:
    case TPropertyKind::Component: Value = TStoredValue::MakeIdent(Text.empty() ? std::string("nil") : Text); break;
    default: Value = ParseStoredValue(Text);
  }
  TPropertyContext Context;
  Context.Root = &Root;
  SetPropertyValue(Object, Path, Value, Context);
}

// A value other than Current for the property (phases 1 and 3 differ from 2).
std::vector<std::string> Candidates(const TPropertyInfo& Info, const std::string& Path, const std::string& Current,
                                    int Phase, const std::vector<std::string>& ComponentNames) {
  switch (Info.Kind) {
    case TPropertyKind::Integer: {
      long long V = 0;
      try {
        V = std::stoll(Current);
      } catch (...) {
      }
      const bool Odd = Phase % 2 == 1;
      return {std::to_string(V + (Odd ? 3 : 5)), std::to_string(V - (Odd ? 1 : 2)), "1", "0"};
    }
    case TPropertyKind::Boolean: return {Current == "True" ? "False" : "True"};
    case TPropertyKind::Float: return {Current.empty() ? "0.5" : std::to_string(std::stod(Current) + 0.25), "0.5"};
    case TPropertyKind::String: return {StringValue(Path, Phase)};
    case TPropertyKind::Strings:
      // Lines that are script hold script: a timer's client event is a
      // function, a form's script is statements (the master form's runs in
      // the page itself).
      if (Path.find("ClientEvent") != std::string::npos)
        return {Phase % 2 == 1 ? std::string("function(sender)\n{\n  zebVars._stmtLines=1;\n}")
                               : std::string("function(sender)\n{\n  zebVars._stmtLines=2;\n}")};
      if (Path.find("Script") != std::string::npos)
        return {Phase % 2 == 1 ? std::string("zebVars._stmtLines=1;\nzebVars._stmtScript=1;")
                               : std::string("zebVars._stmtLines=2;\nzebVars._stmtScript=2;")};
      return {Phase % 2 == 1 ? std::string("first <line>\nsecond \"line\"") : std::string("third\n\nfifth")};
    case TPropertyKind::Color: return {Phase % 2 == 1 ? "clRed" : "$00336699"};
    case TPropertyKind::Enum: {
      std::vector<std::string> Out;
      if (!Info.EnumNames || Info.EnumNames->empty()) return Out;
      const auto& Names = *Info.EnumNames;
      std::size_t At = 0;
      for (std::size_t I = 0; I < Names.size(); ++I)
        if (SameText(Names[I], Current)) At = I;
      for (std::size_t Step = 1; Step < Names.size(); ++Step) Out.push_back(Names[(At + Step) % Names.size()]);
      return Out;
    }
    case TPropertyKind::Set: {
      if (!Info.EnumNames || Info.EnumNames->empty()) return {};
      const auto& Names = *Info.EnumNames;
      if (Phase % 2 == 1) return {"[" + Names[0] + "]", "[" + Names.back() + "]"};
      return {"[]", "[" + Names[Names.size() / 2] + "]"};
    }
    case TPropertyKind::Event: return HandlerNames();
    case TPropertyKind::Component: return ComponentNames;
    default: return {};
  }
}

}  // namespace

const TPublishedClass& TStatementsForm::StaticPublished() {
  using C = TStatementsForm;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebForm::StaticPublished())
                                           .Method("NotifyHandler", &C::NotifyHandler)
                                           .Method("MouseHandler", &C::MouseHandler)
                                           .Method("MouseMoveHandler", &C::MouseMoveHandler)
                                           .Method("SizeHandler", &C::SizeHandler)
                                           .Method("KeyHandler", &C::KeyHandler)
                                           .Method("KeyWordHandler", &C::KeyWordHandler)
                                           .Method("KeyPressHandler", &C::KeyPressHandler)
                                           .Method("CharPressHandler", &C::CharPressHandler)
                                           .Method("DrawItemHandler", &C::DrawItemHandler)
                                           .Method("CloseHandler", &C::CloseHandler)
                                           .Method("AjaxHandler", &C::AjaxHandler)
                                           .Method("IndexHandler", &C::IndexHandler)
                                           .Method("AllowHandler", &C::AllowHandler)
                                           .Method("QueryHandler", &C::QueryHandler)
                                           .Method("QueryExHandler", &C::QueryExHandler)
                                           .Build();
  return Table;
}

TStatementsForm::TStatementsForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  SetName("StatementsForm");
  SetCaption("Statements");
  SetPosition(poDesigned);
  SetBounds(0, 0, 1200, 900);
  TControl* Web = WebForm();
  // Containers the subjects that need one are placed in.
  auto* Pages = new TZebPageControl(this);
  Pages->SetName("HostPages");
  Pages->SetParent(Web);
  Pages->SetBounds(900, 10, 280, 150);
  auto* Bar = new TZebToolBar(this);
  Bar->SetName("HostBar");
  Bar->SetParent(Web);
  auto* Menu = new TZebMainMenu(this);
  Menu->SetName("HostMenu");
  // "/?only=<n>" makes only the subject of that index (-1: none, the form alone).
  const std::string Only = ZebApplication() ? ZebApplication()->Parameters().Values("only") : std::string();
  int Index = 0;
  for (const std::string& Class : SubjectClasses()) {
    if (!Only.empty() && Only != std::to_string(Index)) {
      ++Index;
      continue;
    }
    TComponent* Made = CreateComponent(Class, this);
    Made->SetName("S" + std::to_string(Index) + "_" + Class.substr(4));
    if (auto* Sheet = dynamic_cast<TZebTabSheet*>(Made)) {
      Sheet->SetPageControl(Pages);
    } else if (auto* Tool = dynamic_cast<TZebToolButton*>(Made)) {
      Tool->SetParent(Bar);
    } else if (auto* Item = dynamic_cast<TZebMenuItem*>(Made)) {
      Menu->Items()->Add(Item);
    } else if (auto* Control = dynamic_cast<TControl*>(Made)) {
      Control->SetParent(Web);
      Control->SetBounds(10 + (Index % 4) * 220, 10 + (Index / 4) * 120, 200, 100);
    }
    FSubjects.push_back(Made);
    ++Index;
  }
  // Components that references may name.
  auto* Images = new TZebNativeImageList(this);
  Images->SetName("RefImages");
  auto* Popup = new TZebPopupMenu(this);
  Popup->SetName("RefPopup");
  auto* Action = new TAction(this);
  Action->SetName("RefAction");
  Action->SetCaption("Action");

  // "&plain=1": the subjects keep their defaults; "&prop=<k>": only their
  // property of that index is set.
  const bool Plain = ZebApplication() && ZebApplication()->Parameters().Values("plain") == "1";
  const std::string PropText = ZebApplication() ? ZebApplication()->Parameters().Values("prop") : std::string();
  const int Prop = PropText.empty() ? -1 : std::atoi(PropText.c_str());
  int Count = 0;
  if (!Only.empty()) {
    TPersistent& Single = Only == "-1" || FSubjects.empty() ? static_cast<TPersistent&>(*this) : *FSubjects.front();
    FPaths.clear();
    WebForm()->JSCode("zebVars._stmtProps=" + std::to_string(SetProperties(Single, 1, kCountOnly)) + ";");
    if (Prop >= 0 && Prop < static_cast<int>(FPaths.size()))
      WebForm()->JSCode("zebVars._stmtPath=" + StrToJS(FPaths[static_cast<std::size_t>(Prop)]) + ";");
  }
  if (!Plain) {
    for (TComponent* Subject : FSubjects) Count += SetProperties(*Subject, 1, Prop);
    if (Only.empty() || Only == "-1") Count += SetProperties(*this, 1, Prop);
  }
  WebForm()->JSCode("zebVars._stmtClasses=" + std::to_string(FSubjects.size()) + ";zebVars._stmtCount=" + std::to_string(Count) +
         ";");
  // The test's requests go to a control of their own, which no property
  // setting disables or hides (the form's own Enabled is among them).
  auto* Driver = new TZebLabel(this);
  Driver->SetName("Driver");
  Driver->SetParent(Web);
  Driver->SetBounds(1100, 860, 60, 20);
  Driver->SetCaption("driver");
  Driver->OnAjaxEvent = [this](TObject*, const std::string& Event, TZebStrings& Params) { Requested(Event, Params); };
}

int TStatementsForm::SetProperties(TPersistent& Object, int Phase, int Only) {
  std::vector<std::string> ComponentNames = {"RefImages", "RefPopup", "RefAction", "HostMenu", "HostPages"};
  for (TComponent* Subject : FSubjects) ComponentNames.push_back(Subject->Name());
  int Set = 0;
  int Index = -1;
  // Properties of the object and of its groups, by path.
  std::function<void(TPersistent&, const std::string&)> Walk = [&](TPersistent& Target, const std::string& Prefix) {
    for (const TPropertyInfo* Info : Target.Published().Properties()) {
      if (Info->Ignored || (!Info->Write && Info->Kind != TPropertyKind::Group)) continue;
      const std::string Path = Prefix + Info->Name;
      // The name is how the page reaches the control; the tag never reaches it.
      if (Path == "Name" || Path == "Tag") continue;
      if (Info->Kind == TPropertyKind::Group) {
        if (TPersistent* Group = Info->Object ? Info->Object(Target) : nullptr) Walk(*Group, Path + ".");
        continue;
      }
      // Collections are filled by code and descriptions, item by item: not a property value.
      if (Info->Kind == TPropertyKind::Collection || Info->Kind == TPropertyKind::Custom) continue;
      if (++Index != Only && Only >= 0) continue;
      if (Only == kCountOnly) {
        FPaths.push_back(Object.ClassName() + "." + Path);
        continue;
      }
      if (Only >= 0) WebForm()->JSCode("zebVars._stmtPath=" + StrToJS(Object.ClassName() + "." + Path) + ";");
      const std::string Current = Info->Read ? Info->Read(Target) : std::string();
      for (const std::string& Text : Candidates(*Info, Path, Current, Phase, ComponentNames)) {
        if (Text == Current && Info->Kind != TPropertyKind::Event) continue;
        try {
          Apply(Target, Info->Name, *Info, Text, *this);
          ++Set;
          break;
        } catch (const EPropertyError&) {
          // A value the setter refuses (out of range, another class of component): the next.
        } catch (const EComponentError&) {
        } catch (const std::exception& E) {
          // Any other failure of a setter is a fault the test names.
          WebForm()->JSCode("(zebVars._stmtServerErrors=zebVars._stmtServerErrors||[]).push(" +
                            StrToJS(Object.ClassName() + "." + Path + " = " + Text + ": " + E.what()) + ");");
          break;
        }
      }
    }
  };
  Walk(Object, "");
  return Only == kCountOnly ? Index + 1 : Set;
}

void TStatementsForm::Requested(const std::string& Event, TZebStrings& Params) {
  if (Event == "badstmt") {
    // Throws in the browser: the client reports it to the server's log.
    WebForm()->JSCode("zebNoSuchFunction(\"" + std::to_string(Params.GetParam("n").AsInteger(0)) + "\");");
    return;
  }
  if (Event == "labelalign") {
    // The first edit's label moves after the first render.
    for (TComponent* Subject : FSubjects)
      if (auto* Field = dynamic_cast<TZebFormControl*>(Subject)) {
        Field->SetFieldLabel("Moved label");
        Field->SetLabelAlign(Params.Values("a") == "top" ? laTop : Params.Values("a") == "right" ? laRight : laLeft);
        WebForm()->JSCode("zebVars._stmtLabel=" + StrToJS(Field->Name()) + ";");
        break;
      }
    return;
  }
  if (Event != "props") return;
  const int Subject = Params.GetParam("c").AsInteger(-2);
  const int Only = Params.GetParam("p").AsInteger(-1);
  TPersistent* Target = Subject == -1 ? static_cast<TPersistent*>(this)
                        : Subject >= 0 && Subject < static_cast<int>(FSubjects.size()) ? FSubjects[static_cast<std::size_t>(Subject)]
                                                                                      : nullptr;
  // How many properties the subject has comes first: it is read also when
  // a later statement of the reply fails.
  if (Target && Only < 0)
    WebForm()->JSCode("zebVars._stmtProps=" + std::to_string(SetProperties(*Target, 2, kCountOnly)) + ";");
  // One property alone is set to a third value (its second was set before).
  const int Count = Target ? SetProperties(*Target, Only >= 0 ? 3 : 2, Only) : 0;
  WebForm()->JSCode("zebVars._stmtCount+=" + std::to_string(Count) + ";");
}

void RegisterStatementsApp() {
  RegisterZebControlClasses();
  RegisterMainModuleClass(ZebDescribedClassOf<TStatementsModule>());
  RegisterAppFormClass(ZebDescribedClassOf<TStatementsForm>());
}

const TPublishedClass& TStatementsModule::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TStatementsModule>(TZebGUIMainModule::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb::statements
