#pragma once
// TJSObjectList: a control's twins by name. A control declares per name the
// JS class to create ("@" is the main twin); storing a twin attaches it to the
// control, which lets the session find the control when the browser reports
// an event for that twin.
//
//   list.SetDefaultJSClassName("Ext.container.Container");  // the "@" line
//   list.SetJSClasses("body", "Ext.Component");             // a further twin
//   list.SetJSClasses("menu", "@");                         // declared, not made automatically
//   TExtObject* main = list.JSCreateControl("@");

#include <cstdint>
#include <string>
#include <vector>

#include "js/ext_object.h"
#include "js/shared_text.h"
#include "platform/enum_set.h"

namespace zeb {

class TComponent;

enum TJSControlOption { jsRenderFont, jsRenderStyle };
using TJSControlOptions = TSet<TJSControlOption>;

// Makes a twin of a wrapper class: of its own JS class when ClassName is
// empty, else of the given one. ExtFactory<TExtComponent> is one.
using TExtClassFactory = TExtObject* (*)(const std::string& ClassName);
template <class T>
TExtObject* ExtFactory(const std::string& ClassName) {
  return ClassName.empty() ? TExtObject::New<T>() : TExtObject::NewJSCreate<T>(ClassName);
}

class TJSObjectList : public IExtObjectOwnerList {
 public:
  explicit TJSObjectList(TComponent* Owner) : FOwner(Owner) {}
  ~TJSObjectList();
  TJSObjectList(const TJSObjectList&) = delete;
  TJSObjectList& operator=(const TJSObjectList&) = delete;

  int Count() const { return static_cast<int>(FLines.size()); }
  const std::string& Names(int Index) const { return FLines[static_cast<std::size_t>(Index)].Name; }
  const std::string& ClassNames(int Index) const { return FLines[static_cast<std::size_t>(Index)].Class; }
  int IndexOfName(const std::string& Name) const;
  int IndexOfObject(const TExtObject* Twin) const;

  // Declares the twin Name of class Class ("@": not made automatically; empty:
  // the base class of the creating call).
  void SetJSClasses(const std::string& Name, const std::string& Class);
  void SetDefaultJSClassName(const std::string& Class) { SetJSClasses("@", Class); }
  std::string GetDefaultJSClassName() const;

  // Creates the twin declared under Name (nothing for the class "@") and stores it.
  TExtObject* JSCreate(TExtClassFactory Base, const std::string& Name);
  TExtObject* JSCreateObject(const std::string& Name);
  TExtObject* JSCreateControl(const std::string& Name);
  TExtObject* JSCreateContainer(const std::string& Name);

  TExtObject* GetObjects(const std::string& Name) const;
  void SetObjects(const std::string& Name, TExtObject* Twin);
  TExtObject* GetObjectsFromIndex(int Index) const;
  void SetObjectsFromIndex(int Index, TExtObject* Twin);

  // Index 0 renders font and style unless set otherwise; other indices nothing.
  TJSControlOptions GetControlOptions(const std::string& Name) const;
  void SetControlOptions(const std::string& Name, TJSControlOptions Options);
  TJSControlOptions GetControlOptionsFromIndex(int Index) const;
  void SetControlOptionsFromIndex(int Index, TJSControlOptions Options);

  void Clear();
  // A twin being destroyed leaves its line empty.
  void RemoveExtObject(TExtObject* Twin) override;

  TComponent* Owner() const { return FOwner; }
  bool FIsMobile = false;
  bool FDefaultJSControlAutoCreate = true;
  std::string FDefaultJSControlName;

 private:
  // Twin and class names come from the program and repeat in every
  // session: both point to shared copies.
  struct TLine {
    TSharedText Name;
    TSharedText Class;
    TExtObject* Object = nullptr;
  };
  TComponent* FOwner;
  std::vector<TLine> FLines;
  std::vector<uint8_t> FControlOptions;
};

}  // namespace zeb
