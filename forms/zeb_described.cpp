#include "forms/zeb_described.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "forms/zeb_description_apply.h"
#include "platform/published_properties.h"
#include "platform/stored_descriptions.h"
#include "platform/stored_reader.h"
#include "server/server_module.h"

namespace zeb {

namespace {

// A class's description with the rewrites every reader gets (clBtnFace),
// made once per registration of its text and shared by every object.
std::shared_ptr<const TStoredObject> PreparedDescriptionTree(const std::string& Class) {
  const std::shared_ptr<const TStoredObject> Source = FindStoredDescriptionTree(Class);
  if (!Source) return nullptr;
  struct TPrepared {
    std::weak_ptr<const TStoredObject> Source;
    std::shared_ptr<const TStoredObject> Tree;
  };
  static std::mutex Lock;
  static std::map<const TStoredObject*, TPrepared> Cache;
  std::lock_guard<std::mutex> Guard(Lock);
  auto It = Cache.find(Source.get());
  if (It != Cache.end() && It->second.Source.lock() == Source) return It->second.Tree;
  // Entries of replaced registrations go when a new one comes.
  std::erase_if(Cache, [](const auto& Entry) { return Entry.second.Source.expired(); });
  auto Tree = std::make_shared<TStoredObject>(*Source);
  ZebPrepareDescription(*Tree, 0);
  Cache[Source.get()] = TPrepared{Source, Tree};
  return Tree;
}

}  // namespace

std::vector<std::string> ZebDescribedClasses(const TComponent& Component) {
  std::vector<std::string> Names;
  for (const TPublishedClass* C = &Component.Published(); C; C = C->Parent())
    if (HasStoredDescription(C->Name())) Names.push_back(C->Name());
  std::reverse(Names.begin(), Names.end());
  return Names;
}

bool ZebLoadDescriptions(TComponent& Root, const std::function<std::string(const std::string&)>& MakeName,
                         TZebReadOptions Options) {
  const std::vector<std::string> Classes = ZebDescribedClasses(Root);
  if (Classes.empty()) return false;
  bool First = true;
  for (const std::string& Class : Classes) {
    // Shared by every object of the class; a tree that a read option changes
    // beyond the rewrites every reader gets is this load's own copy.
    const std::shared_ptr<const TStoredObject> Shared = PreparedDescriptionTree(Class);
    if (!Shared) continue;
    std::optional<TStoredObject> Own;
    if (Options & urCreateRegion) {
      Own = *Shared;
      ZebPrepareDescription(*Own, First ? Options : Options | urInherited);
    }
    const TStoredObject& Tree = Own ? *Own : *Shared;
    if (First && Root.Name().empty() && !Tree.Name.empty()) Root.SetName(MakeName ? MakeName(Tree.Name) : Tree.Name);
    First = false;
    ZebApplyDescription(Root, Class, Tree);
  }
  return true;
}

std::string ZebSkippedEntryText(const std::string& Class, const std::string& RootName, const TSkippedEntry& Entry) {
  std::string Text = "Description of " + Class + " (" + RootName + "): object " + Entry.Object;
  if (!Entry.Property.empty()) Text += ", property " + Entry.Property;
  return Text + " skipped at line " + std::to_string(Entry.Line) + ": " + Entry.Reason;
}

void ZebApplyDescription(TComponent& Root, const std::string& Class, const TStoredObject& Tree) {
  LoadComponentFromTree(Root, Tree, [&](const TSkippedEntry& Entry) {
    if (TZebGUIServerModule* Server = ZebServerInstance()) Server->AddLog(ZebSkippedEntryText(Class, Root.Name(), Entry));
  });
}

void TZebFieldBinder::BindAll(TComponent& Root) {
  for (const TBinding& B : FBindings) {
    TComponent* Found = Root.FindComponent(B.Name);
    if (!B.Assign(Found))
      throw EComponentError(Found ? "Component " + B.Name + " of " + Root.ClassName() + " is a " + Found->ClassName() +
                                        ", not the class its member expects"
                                  : "Component " + B.Name + " not found in " + Root.ClassName());
  }
  // Each object completes once: what was bound is not looked up again.
  std::vector<TBinding>().swap(FBindings);
}

}  // namespace zeb
