#pragma once
// Client-layout settings. TZebLayoutAttribs are a container's settings for its
// own Ext layout (align, pack, padding, columns...); TZebLayoutConfig are a
// child's settings for its place in the parent's layout (flex, region,
// margin, anchor, spans...). Both carry the same fields; each writes the ones
// that concern it.
//
//   Panel->SetLayout("hbox");
//   Panel->LayoutAttribs().SetAlign("middle");       // layout:{type:"hbox",align:"middle"}
//   Child->LayoutConfig().SetFlex(2);                // flex:2 on the child's twin

#include <string>

#include "platform/published_properties.h"

namespace zeb {

class TExtObject;
class TZebControl;

// The reference size of an "anchor" layout (0: not set).
class TZebAnchorSize : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebAnchorSize)
 public:
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  bool IsSet() const { return FWidth != 0 || FHeight != 0; }

 private:
  int FWidth = 0;
  int FHeight = 0;
};

class TZebCustomLayoutBase : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebCustomLayoutBase)
 public:
  explicit TZebCustomLayoutBase(TZebControl* Owner) : FParent(Owner) {}
  // The control the settings belong to.
  TZebControl* Owner() const { return FParent; }

  // Copies every setting of Source.
  void Assign(const TZebCustomLayoutBase& Source);
  // The settings count as written to Twin of the owner (made after the owner loaded).
  void NoteApplied(TExtObject* Twin) {
    FAppliedControl = FParent;
    FAppliedTwin = Twin;
  }

  const std::string& Align() const { return FAlign; }
  void SetAlign(const std::string& Value) { FAlign = Value; }
  const std::string& Pack() const { return FPack; }
  void SetPack(const std::string& Value) { FPack = Value; }
  const std::string& Padding() const { return FPadding; }
  void SetPadding(const std::string& Value) { FPadding = Value; }
  const std::string& Anchor() const { return FAnchor; }
  void SetAnchor(const std::string& Value) { FAnchor = Value; }
  // "%50" is kept as "50%".
  const std::string& Width() const { return FWidth; }
  virtual void SetWidth(const std::string& Value);
  const std::string& Height() const { return FHeight; }
  virtual void SetHeight(const std::string& Value);
  int Flex() const { return FFlex; }
  void SetFlex(int Value) { FFlex = Value; }
  TZebAnchorSize& AnchorSize() { return FAnchorSize; }
  const TZebAnchorSize& AnchorSize() const { return FAnchorSize; }
  bool Split() const { return FSplit; }
  void SetSplit(bool Value) { FSplit = Value; }
  // Trimmed, lower case.
  const std::string& Margin() const { return FMargin; }
  virtual void SetMargin(const std::string& Value);
  const std::string& Region() const { return FRegion; }
  void SetRegion(const std::string& Value);
  const std::string& BodyPadding() const { return FBodyPadding; }
  void SetBodyPadding(const std::string& Value) { FBodyPadding = Value; }
  bool DockWhenAligned() const { return FDockWhenAligned; }
  void SetDockWhenAligned(bool Value) { FDockWhenAligned = Value; }
  bool IgnorePosition() const { return FIgnorePosition; }
  void SetIgnorePosition(bool Value) { FIgnorePosition = Value; }
  int ColSpan() const { return FColSpan; }
  void SetColSpan(int Value) { FColSpan = Value; }
  int RowSpan() const { return FRowSpan; }
  void SetRowSpan(int Value) { FRowSpan = Value; }
  int Columns() const { return FColumns; }
  void SetColumns(int Value) { FColumns = Value; }
  double ColumnWidth() const { return FColumnWidth; }
  void SetColumnWidth(double Value) { FColumnWidth = Value; }
  const std::string& ComponentCls() const { return FComponentCls; }
  void SetComponentCls(const std::string& Value) { FComponentCls = Value; }
  const std::string& Cls() const { return FCls; }
  void SetCls(const std::string& Value) { FCls = Value; }
  const std::string& BodyCls() const { return FBodyCls; }
  void SetBodyCls(const std::string& Value) { FBodyCls = Value; }

 protected:
  std::string FAlign, FPack, FPadding, FAnchor, FWidth, FHeight;
  int FFlex = 0;
  TZebAnchorSize FAnchorSize;
  bool FSplit = false;
  std::string FMargin, FRegion, FBodyPadding;
  bool FDockWhenAligned = true;
  bool FIgnorePosition = true;
  TZebControl* FParent;
  int FColSpan = 0, FRowSpan = 0, FColumns = 0;
  double FColumnWidth = 0;
  std::string FComponentCls, FCls, FBodyCls;
  // Where the settings were last written.
  TZebControl* FAppliedControl = nullptr;
  TExtObject* FAppliedTwin = nullptr;
};

// A child's place in its parent's client layout.
class TZebLayoutConfig : public TZebCustomLayoutBase {
  ZEB_PUBLISHED_CLASS(TZebLayoutConfig)
 public:
  explicit TZebLayoutConfig(TZebControl* Owner) : TZebCustomLayoutBase(Owner) {}
  // Writes the settings that are set as config options of Twin (the owner's
  // twin, from its LoadCompleted); a width or height here keeps the owner's
  // own width or height out of later size statements.
  virtual void ApplyTo(TExtObject* Twin);
  // "padding" and "bodyPadding" of a container's own twin.
  virtual void ApplyToContainer(TExtObject* ContainerTwin);
  // After loading: T.setMargin(margin).
  void SetMargin(const std::string& Value) override;
  // While the twin's config is open: the option "width" / "height".
  void SetWidth(const std::string& Value) override;
  void SetHeight(const std::string& Value) override;
};

// A container's settings for its own client layout.
class TZebLayoutAttribs : public TZebCustomLayoutBase {
  ZEB_PUBLISHED_CLASS(TZebLayoutAttribs)
 public:
  explicit TZebLayoutAttribs(TZebControl* Owner) : TZebCustomLayoutBase(Owner) {}
  // The members of the layout object: align:"...",pack:"...",padding:"...",columns:N
  // for those that are set; empty when none is.
  std::string AttribsText() const;
};

}  // namespace zeb
