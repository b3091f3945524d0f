// TZebControl: what is sent for styles, colour, font, cursor, bounds and
// position, border, tab index, special ids, icon classes and client variables.

#include "components/zeb_control.h"

#include "components/zeb_script_text.h"

#include "components/zeb_web_color.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "platform/fast_cast.h"
#include "session/zeb_app_base.h"

namespace zeb {

// Single and Solid share one text; any other value not listed gives an empty string.
std::string ZebBorderStyleText(TZebBorderStyle Style) {
  switch (Style) {
    case ubsNone: return "none";
    case ubsSingle:
    case ubsSolid: return "thin solid gray";
    case ubsInset: return "thin inset white";
    case ubsOutset: return "thin outset white";
    case ubsFrameLowered: return "2px groove white";
    case ubsFrameRaised: return "2px ridge white";
    default: return "";
  }
}

// Takes the integers named in kCursorIdents. For example, -21 (crHandPoint) gives pointer, and
// crSize (-22), crSizeNESW (-6) and crDrag (-12) all give move. A value with no case, such as
// crMultiDrag (-16), gives an empty string, and SetJSCursor then sends nothing.
std::string ZebCursorToCSS(int Cursor) {
  switch (Cursor) {
    case 0: case -1: case -2: return "default";
    case -3: return "crosshair";
    case -4: return "text";
    case -6: case -12: case -22: return "move";
    case -7: return "s-resize";
    case -8: return "nwse-resize";
    case -9: return "w-resize";
    case -10: return "n-resize";
    case -11: case -17: return "wait";
    case -13: return "no-drop";
    case -14: return "col-resize";
    case -15: return "row-resize";
    case -19: return "progress";
    case -20: return "help";
    case -21: return "pointer";
    default: return "";
  }
}

// --- styles ------------------------------------------------------------------------------------------

namespace {

using TStyleEntries = std::vector<std::pair<TExtObject*, std::string>>;

// Keeps one entry string per twin, creating the list on first use. A keyed property is stored
// between marker characters so that a later value for the same name replaces only the value. For
// example, "color","red" followed by "color","blue" leaves one keyed item holding blue. An empty
// Value means Prop is raw CSS text; it is appended, with a ';' added if missing.
void AddEntry(std::unique_ptr<TStyleEntries>& List, TExtObject* Twin, const std::string& Prop,
              const std::string& Value) {
  if (!List) List = std::make_unique<TStyleEntries>();
  std::string* Entry = nullptr;
  // Entries are only appended when none exists for the twin, so each twin has at most one.
  for (auto& [T, Text] : *List)
    if (T == Twin) Entry = &Text;
  if (!Entry) {
    List->emplace_back(Twin, std::string());
    Entry = &List->back().second;
  }
  if (Value.empty()) {
    *Entry += Prop;
    if (!Prop.empty() && Prop.back() != ';') *Entry += ';';
    return;
  }
  const std::string Key = "\x01" + Prop + "\x02";
  const std::size_t At = Entry->find(Key);
  if (At != std::string::npos) {
    const std::size_t ValueAt = At + Key.size();
    // The value runs up to its end marker, or to the end of the entry if no marker follows.
    const std::size_t End = Entry->find('\x03', ValueAt);
    Entry->replace(ValueAt, (End == std::string::npos ? Entry->size() : End) - ValueAt, Value);
  } else {
    *Entry += Key + Value + "\x03;";
  }
}

// "name:value;..." from the entries of a twin.
std::string CssText(const std::string& Entry) {
  std::string Css;
  // Drops the start and end markers and turns the separator into ':', so a keyed color of blue
  // reads "color:blue;".
  for (char C : Entry) {
    if (C == '\x01' || C == '\x03') continue;
    Css += C == '\x02' ? ':' : C;
  }
  return Css;
}

// {"name":"value",...} for a style text given to setElProp after loading.
std::string CssToJsonBody(const std::string& Css) {
  std::string Json;
  std::size_t Start = 0;
  // Splits the text on ';' and each part at its first colon. A part without a colon is dropped,
  // and names and values are trimmed and quoted with StrToJS.
  while (Start < Css.size()) {
    std::size_t End = Css.find(';', Start);
    if (End == std::string::npos) End = Css.size();
    const std::string Part = Css.substr(Start, End - Start);
    const std::size_t Colon = Part.find(':');
    if (Colon != std::string::npos) {
      if (!Json.empty()) Json += ",";
      Json += StrToJS(Trim(Part.substr(0, Colon))) + ":" + StrToJS(Trim(Part.substr(Colon + 1)));
    }
    Start = End + 1;
  }
  return Json;
}

}  // namespace

void TZebControl::AddStyle(const std::string& Prop, const std::string& Value, TExtObject* Twin) {
  // A null twin means the main twin; the same holds for AddFieldStyle.
  AddEntry(FStyle, Twin ? Twin : GetJSMainControl(), Prop, Value);
}

void TZebControl::AddFieldStyle(const std::string& Prop, const std::string& Value, TExtObject* Twin) {
  AddEntry(FFieldStyle, Twin ? Twin : GetJSMainControl(), Prop, Value);
}

std::string TZebControl::TakeStyleText(std::vector<std::pair<TExtObject*, std::string>>& Entries, TExtObject* Twin) {
  // Removes the twin's entry and returns its CSS; a twin without an entry gives an empty string.
  for (auto It = Entries.begin(); It != Entries.end(); ++It)
    if (It->first == Twin) {
      std::string Css = CssText(It->second);
      Entries.erase(It);
      return Css;
    }
  return "";
}

void TZebControl::ApplyStyles() {
  if (!FWebMode) return;
  // Pending cursor, colour and font are handled first. While a twin's config is open, colour and
  // font add to FStyle or FFieldStyle, so they are flushed in the loop below.
  if (FCursorChanged) SetJSCursor();
  if (FColorChanged) {
    FColorChanged = false;
    SetJSColor(CurrParentColor());
  }
  if (FFont->GetFontChanged() || FFont->GetColorChanged()) ApplyFont();
  for (auto* List : {&FStyle, &FFieldStyle}) {
    const bool Field = List == &FFieldStyle;
    // Each pass removes the front entry. A twin with open config receives style or fieldStyle
    // config; otherwise the field gets setFieldStyle and the element gets setElProp with a JSON
    // object.
    while (*List && !(*List)->empty()) {
      TExtObject* Twin = (*List)->front().first;
      const std::string Css = TakeStyleText(**List, Twin);
      // Text made only of semicolons, such as ";;", sends nothing.
      if (!Twin || Trim(ReplaceAll(Css, ";", "")).empty()) continue;
      if (ConfigOpen(Twin))
        JSConfig(Field ? "fieldStyle" : "style", {Css}, Twin);
      else if (Field)
        JSCall("setFieldStyle", {Css}, Twin);
      else
        SetElProp(Twin, {FJSHelper.JSObject(CssToJsonBody(Css)), nullptr, 0});
    }
    // The lists are freed after flushing; the next AddEntry creates them again.
    List->reset();
  }
}

// --- colour -------------------------------------------------------------------------------------------------

void TZebControl::SetJSColor(TColor Color, TExtObject* Twin) {
  // A colour of -1 or clBtnFace sends nothing, and neither does any colour while FNoBodyColor is
  // set.
  if (!FWebMode || Color == -1 || Color == clBtnFace || FNoBodyColor) return;
  std::vector<TExtObject*> Targets;
  if (Twin) {
    Targets.push_back(Twin);
  } else {
    auto* Container = ZebCast<IZebParentContainer>(this);
    // Without a given twin, the first target is the container twin if there is one, else the JS
    // control. It is included only when it is flagged jsRenderStyle, is missing from the list, or
    // is the only twin; every other twin flagged jsRenderStyle is added too. For example, two
    // unflagged twins, with the first one in the list, give no target.
    TExtObject* First = Container && Container->GetContainerTwin() ? Container->GetContainerTwin() : GetJSControl();
    if (!First) return;
    const int FirstIndex = FJSObjectList.IndexOfObject(First);
    if (FirstIndex < 0 || FJSObjectList.GetControlOptionsFromIndex(FirstIndex).Contains(jsRenderStyle) ||
        FJSObjectList.Count() == 1)
      Targets.push_back(First);
    for (int I = 0; I < FJSObjectList.Count(); ++I) {
      TExtObject* T = FJSObjectList.GetObjectsFromIndex(I);
      if (T && T != First && FJSObjectList.GetControlOptionsFromIndex(I).Contains(jsRenderStyle)) Targets.push_back(T);
    }
  }
  const std::string Web = zebColor2Web(Color);
  for (TExtObject* T : Targets) {
    const bool Open = ConfigOpen(T);
    // The first matching route wins: element, field, body, CSS body selector, then style config
    // while open or setElProp otherwise.
    if (FApplyColorToElement) {
      SetElProp(T, {"background-color", Web, 0, "", false, FInnerElement});
    } else if (FApplyStyleToField) {
      if (Open) {
        AddFieldStyle("background-color", Web, T);
        AddFieldStyle("background-image", "none", T);
      } else {
        JSCall("setFieldStyle", {"background-color:" + Web + ";background-image:none"}, T);
      }
    } else if (FApplyColorToBody) {
      if (Open)
        JSConfig("bodyStyle", {"background-color:" + Web}, T);
      else
        JSCall("setBodyProp", {"background-color", Web}, T);
    } else if (*FCSSBodySelector) {
      SetElProp(T, {"background-color", Web, 1, FCSSBodySelector});
    } else if (Open) {
      AddStyle("background-color", Web, T);
    } else {
      SetElProp(T, {"background-color", Web, 0});
    }
  }
}

// --- font -----------------------------------------------------------------------------------------------------

void TZebControl::ApplyFont() { InternalApplyFont(GetJSMainControl(), FFontRenderMethod, false); }

void TZebControl::InternalApplyFont(TExtObject* Twin, TFontRenderMethod Method, bool Force) {
  // A font size of 0 sends nothing.
  if (!FWebMode || !Twin || FFont->Size() == 0) return;
  const bool Full = FFont->GetFontChanged() || Force;
  // Without a full change or a forced send, only a colour change is sent.
  if (!Full && !FFont->GetColorChanged()) return;
  // The colour is included when it changed, when the send is forced, or when it differs from
  // clWindowText.
  const bool WithColor = FFont->GetColorChanged() || Force || FFont->Color() != clWindowText;
  const std::string Css = Full ? FFont->ToStyleString(WithColor, false, false) : FFont->ToColor(false, false);
  // CSS text serves open config; the JSON form serves calls made after creation.
  const std::string Json = Full ? FFont->ToStyleString(WithColor, true, false) : FFont->ToColor(true, false);
  std::vector<TExtObject*> Targets;
  // Target selection follows SetJSColor, using the jsRenderFont flag.
  const int Index = FJSObjectList.IndexOfObject(Twin);
  if (Index < 0 || FJSObjectList.GetControlOptionsFromIndex(Index).Contains(jsRenderFont) ||
      FJSObjectList.Count() == 1)
    Targets.push_back(Twin);
  for (int I = 0; I < FJSObjectList.Count(); ++I) {
    TExtObject* T = FJSObjectList.GetObjectsFromIndex(I);
    if (T && T != Twin && FJSObjectList.GetControlOptionsFromIndex(I).Contains(jsRenderFont)) Targets.push_back(T);
  }
  // Nothing is sent when both forms are empty.
  if (Css.empty() && Json.empty()) return;
  for (TExtObject* T : Targets) {
    const bool Open = ConfigOpen(T);
    switch (Method) {
      case frStyle:
        if (Open)
          AddStyle(Css, "", T);
        else
          SetElProp(T, {FJSHelper.JSObject(Json), nullptr, 0});
        break;
      case frFieldStyle:
        if (Open)
          AddFieldStyle(Css, "", T);
        else
          JSCall("setFieldStyle", {FJSHelper.JSObject(Json)}, T);
        break;
      case frInnerElement:
        // The inner-element route needs FInnerElement; the CSS-selector routes below need
        // FCSSSelector.
        if (Json.empty() || !*FInnerElement) break;
        if (*FCSSSelector)
          SetElProp(T, {FJSHelper.JSObject(Json), nullptr, 5, FCSSSelector, false, FInnerElement});
        else
          SetElProp(T, {FJSHelper.JSObject(Json), nullptr, 0, "", false, FInnerElement});
        break;
      case frCSSChild:
      // frCSSChild and frCSSAllChildren send the same two calls.
      case frCSSAllChildren:
        if (Json.empty() || !*FCSSSelector) break;
        SetElProp(T, {FJSHelper.JSObject(Json), nullptr, 1, FCSSSelector});
        SetElProp(T, {FJSHelper.JSObject(Json), nullptr, 5, FCSSSelector});
        break;
      default: break;
    }
  }
}

// --- cursor ---------------------------------------------------------------------------------------------------

void TZebControl::SetJSCursor() {
  // The flag is cleared first, even when nothing is sent.
  FCursorChanged = false;
  if (!FWebMode || FGenericCursor) return;
  const std::string Css = ZebCursorToCSS(FCursor);
  if (!Css.empty()) SetJSCursorDom(Css);
}

void TZebControl::SetJSCursorDom(const std::string& Cursor) {
  TExtObject* Twin = GetJSControl();
  if (!Twin) return;
  SetDomStyleProperty("cursor", Cursor, Twin, FCursorEl);
  // Panels also get the cursor on their header and header body.
  if (Contains(Twin->GetExtClassName(), ".Panel")) {
    SetDomStyleProperty("cursor", Cursor, Twin, "header");
    SetDomStyleProperty("cursor", Cursor, Twin, "header.body");
  }
}

// --- bounds and position ---------------------------------------------------------------------------------------

void TZebControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Outside web mode the plain TControl bounds apply.
  if (FWebMode)
    ZebSetBounds(ALeft, ATop, AWidth, AHeight);
  else
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TZebControl::ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The size is clamped before the comparison. For example, with MaxWidth 200 and Width already
  // 200, a request for 300 clamps to 200 and is not a size change.
  AWidth = ConstraintsOrNone().ClampWidth(AWidth);
  AHeight = ConstraintsOrNone().ClampHeight(AHeight);
  const bool SizeChanged = AWidth != Width() || AHeight != Height();
  const bool Changed = SizeChanged || ALeft != Left() || ATop != Top();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The anchor origin is recomputed unless the parent set the bounds through alignment.
  if (Changed && !FAlignedByParent) UpdateAnchorOrigin();
  if (SizeChanged) {
    // Both this control and its parent are marked, so CheckAlignTasks realigns.
    FAlignDirty = true;
    if (auto* Parent = ZebCast<TZebControl>(FParent)) Parent->FAlignDirty = true;
  }
  // A change coming from the browser outside loading does not mark the bounds for sending; during
  // loading it still does.
  if (Changed && !(FSizeCallBack && !FIsLoading)) FBoundsChanged = true;
}

void TZebControl::CheckSizeTasks() {
  // Sends the difference between FFirstRect and the current bounds. The refresh flags force a send
  // and are cleared even when sending throws.
  if (!(FBoundsChanged || FRefreshSize || FRefreshPos)) return;
  FBoundsChanged = false;
  try {
    SetJSBounds(FFirstRect, {Left(), Top(), Width(), Height()});
  } catch (...) {
    FRefreshSize = FRefreshPos = false;
    throw;
  }
  FRefreshSize = FRefreshPos = false;
}

TPoint TZebControl::AdjustJSPadding(TPoint P) {
  if (auto* Parent = ZebCast<TZebControl>(FParent)) {
    // Adds the parent's child padding, clamped at 0 and then at the parent's FZeroRect, then adds
    // this control's own padding. For example, X 5 with child padding -10 gives 0, FZeroRect.Left
    // 3 raises it to 3, and own padding 2 gives 5.
    P.X = std::max(0, P.X + Parent->FChildPadding.X);
    P.Y = std::max(0, P.Y + Parent->FChildPadding.Y);
    P.X = std::max(P.X, Parent->FZeroRect.Left);
    P.Y = std::max(P.Y, Parent->FZeroRect.Top);
  }
  P.X += FZebPadding.X;
  P.Y += FZebPadding.Y;
  return P;
}

bool TZebControl::SetJSWidth(int Width) {
  // Sets the width config only while the config is open. Returning true lets SetJSBounds send the
  // width through _ssz_ once the config is closed.
  if (TExtObject* Twin = GetJSControl(); Twin && ConfigOpen(Twin)) JSConfig("width", {Width}, Twin);
  return true;
}

bool TZebControl::SetJSHeight(int Height) {
  if (TExtObject* Twin = GetJSControl(); Twin && ConfigOpen(Twin)) JSConfig("height", {Height}, Twin);
  return true;
}

void TZebControl::SetJSBounds(TRect Old, TRect New) {
  // During loading, only FJSRect records the bounds.
  if (FIsLoading) {
    FJSRect = New;
    return;
  }
  TExtObject* Twin = GetJSControl();
  auto* Parent = ZebCast<TZebControl>(FParent);
  // Nothing is sent without a JS control, or when the parent has uoHidden.
  if (!Twin || (Parent && Parent->FControlOptions.Contains(uoHidden))) return;
  const TPoint P = AdjustJSPadding({New.Left, New.Top});
  // R holds the adjusted position in Left and Top, and the width and height in Right and Bottom.
  TRect R{P.X, P.Y, New.Right, New.Bottom};
  if (Parent && (FControlOptions.Contains(uoFitParent) ||
                 (ZebCast<IZebParentContainer>(this) && Align() != alNone)))
    DoBeforeJSSize(R);
  // A container parent is told whenever the adjusted rect differs from the old one.
  if (R != Old)
    if (auto* Container = ZebCast<IZebParentContainer>(FParent)) Container->DoChildBoundsChange(this);
  if (R.Right != Old.Right || R.Bottom != Old.Bottom || FRefreshSize) {
    const bool Open = ConfigOpen(Twin);
    const bool W = !FIgnoreWidth && SetJSWidth(R.Right);
    const bool H = !FIgnoreHeight && SetJSHeight(R.Bottom);
    // An ignored dimension is passed to _ssz_ as undefined.
    if (!Open && (W || H))
      JSCallGlobal("_ssz_", {Twin, W ? TJSValue(R.Right) : TJSValue(FJSHelper.JSStatement("undefined")),
                             H ? TJSValue(R.Bottom) : TJSValue(FJSHelper.JSStatement("undefined"))});
  }
  // The position is sent only when RenderXY agrees, and then only if it changed or a refresh is
  // pending.
  if ((FRefreshPos || R.Left != Old.Left || R.Top != Old.Top) && RenderXY(P)) SetJSPosition(P);
}

void TZebControl::SetJSPosition(TPoint P, TExtObject* Twin, TExtObject* RelativeTo) {
  if (FIgnorePosition) return;
  if (auto* Parent = ZebCast<TZebControl>(FParent))
    if (Parent->FControlOptions.Contains(uoHidden) || Parent->FControlOptions.Contains(uoParentNoPosition)) return;
  if (FIsLoading) {
    FJSRect.Left = P.X;
    FJSRect.Top = P.Y;
    return;
  }
  TExtObject* T = Twin ? Twin : GetJSControl();
  if (!T) return;
  // With open config, TExtComponent twins take SetX and SetY; other twins get x and y config, or
  // left and top on mobile.
  if (ConfigOpen(T)) {
    auto* Component = ZebCast<TExtComponent>(T);
    if (!FIgnoreLeft) {
      if (Component)
        Component->SetX(P.X);
      else
        JSConfig(GetIsMobile() ? "left" : "x", {P.X}, T);
    }
    if (!FIgnoreTop) {
      if (Component)
        Component->SetY(P.Y);
      else
        JSConfig(GetIsMobile() ? "top" : "y", {P.Y}, T);
    }
    return;
  }
  // Once created, the position goes through _sps_, with null for each ignored axis.
  JSCallGlobal("_sps_", {T, FIgnoreLeft ? TJSValue(nullptr) : TJSValue(P.X), FIgnoreTop ? TJSValue(nullptr) : TJSValue(P.Y),
                         GetIsMobile(), RelativeTo ? TJSValue(RelativeTo) : TJSValue(nullptr)});
}

// --- border, tab index, special ids, icon classes -------------------------------------------------------

void TZebControl::SetJSBorder() {
  // Skipped when the drawn style already matches, and when the style text is empty.
  if (FBorderStyle == FRenderedBorder) return;
  const std::string Text = GetBorderStyleAttribs();
  if (Text.empty()) return;
  FRenderedBorder = FBorderStyle;
  if (FApplyStyleToField)
    SetFieldStyleProperty("border", Text);
  else
    SetDomStyleProperty("border", Text);
}

void TZebControl::SetJSTabIndex() {
  // A tab index below 1 means none. On desktop each tab twin is also added to the tab order at
  // FWebTabIndex*10+I; for example, index 3 and the second twin give 31.
  if (FWebTabIndex < 1) return;
  for (int I = 0; I < GetTabControlCount(); ++I) {
    TExtObject* T = GetTabControl(I);
    if (!T) continue;
    if (ConfigOpen(T))
      JSConfig("tabIndex", {FWebTabIndex}, T);
    else
      JSAssign("tabIndex", {FWebTabIndex}, T);
    if (!GetIsMobile()) JSCall("addToTab", {FWebTabIndex * 10 + I}, T);
  }
}

void TZebControl::ApplySpecialIds() {
  // Uses the nearest ancestor that reports special ids and stops there; an empty id is not sent.
  for (TControl* C = FParent; C; C = C->Parent()) {
    auto* Special = ZebCast<IZebHasSpecialId>(C);
    std::string Id1, Id2;
    if (!Special || !Special->GetSpecialIds(Id1, Id2)) continue;
    for (int I = 0; I < GetTabControlCount(); ++I) {
      TExtObject* T = GetTabControl(I);
      if (!T) continue;
      if (!Id1.empty()) JSAssign("Id1", {Id1}, T);
      if (!Id2.empty()) JSAssign("Id2", {Id2}, T);
    }
    return;
  }
}

void TZebControl::ApplyIconCls(bool Loading) {
  // Runs during loading or after IconCls changed.
  if (!FWebMode || !(Loading || FIconClsChanged)) return;
  FIconClsChanged = false;
  std::string Text;
  // Non-empty extra classes are joined with spaces ahead of IconCls. For example, "x", "" and
  // IconCls "y" give "x y".
  if (FExtIconCls)
    for (const auto& [Name, Value] : *FExtIconCls)
      if (!Value.empty()) Text += Value + " ";
  Text = Trim(Text + IconCls());
  if (!Text.empty())
    if (TExtObject* Main = GetJSMainControl()) JSProperty("iconCls", Text, Main, "setIconCls");
}

// --- client variables -------------------------------------------------------------------------------------

std::string TZebControl::ClientOwnerName() {
  // The nearest owner with a client object of its own (a frame), else the form.
  for (TComponent* C = Owner(); C; C = C->Owner()) {
    // An owner that reports an empty name is passed over, and the walk stops at the first form.
    if (auto* Client = ZebCast<IZebClientOwner>(C)) {
      const std::string Name = Client->ClientOwnerName();
      if (!Name.empty()) return Name;
    }
    if (ZebCast<TZebFormBase>(C)) break;
  }
  TZebFormBase* Form = GetOwnerForm();
  // Falls back to the owner form's name, or to an empty string when there is no form.
  return Form ? Form->Name() : std::string();
}

void TZebControl::SetClientVars() {
  if (!FWebMode) return;
  // Adds one _cdo_ call per twin, placed after the twin's creation. The main twin "@" takes the
  // "afterCreate" script and other twins "name.afterCreate"; the script becomes the fifth
  // argument.
  for (int I = 0; I < FJSObjectList.Count(); ++I) {
    TExtObject* T = FJSObjectList.GetObjectsFromIndex(I);
    if (!T) continue;
    const std::string ListName = FJSObjectList.Names(I);
    std::string Fn;
    if (FClientEvents && FClientEvents->Enabled) {
      const std::string Script = FClientEvents->Script(ListName == "@" ? "afterCreate" : ListName + ".afterCreate");
      if (!Script.empty()) Fn = "," + PrepareJSFunction(Script);
    }
    const std::string Sub = ListName == "@" ? std::string("null") : StrToJS(ListName);
    std::string OwnerName = ClientOwnerName();
    // Same fallback owner as WriteClientEvents, so both refer to one client object.
    if (OwnerName.empty())
      if (auto* Web = ZebCast<TZebControl>(GetOwnerWebForm())) OwnerName = Web->GetThisJSName() + "_C";
    JSAfterCreate("_cdo_(" + ClientObjectName(T) + "," + T->FJSName + "," + Sub + "," + StrToJS(OwnerName) + Fn + ");", T);
  }
}

void TZebControl::SetClientVars(TExtObject* Twin, const std::string& Name, const std::string& SubName) {
  if (!FWebMode || !Twin) return;
  // The given name, else the control's name, else the twin's JS name plus "_C"; this call never
  // passes an afterCreate script.
  const std::string Given = Trim(Name.empty() ? this->Name() : Name);
  const std::string Quoted = StrToJS(Given.empty() ? RemoveJSDelimeter(Twin->FJSName) + "_C" : Given);
  const std::string OwnerName = ClientOwnerName();
  JSAfterCreate("_cdo_(" + Quoted + "," + Twin->FJSName + "," +
                    (SubName.empty() ? std::string("null") : StrToJS(SubName)) + "," + StrToJS(OwnerName) + ");",
                Twin);
}

}  // namespace zeb
