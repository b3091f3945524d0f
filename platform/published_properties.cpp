/*
 * Implements by-name property access. A dotted path is resolved through each class's published
 * table, following aliases and nested groups, to a TPropertyInfo whose Write or Read closure does
 * the work. The published_detail readers turn a TStoredValue into a typed value or throw
 * EPropertyError naming context.Path, which SetPropertyValue sets around each write.
 * ApplyStoredProperties applies a description's properties in order. While a TPropertySkipScope is
 * active on the thread, it reports and skips failing properties instead of throwing. Component
 * references go through ResolveLater, which resolves at once or queues a fix-up in context.Fixups.
 */
#include "platform/published_properties.h"

#include <charconv>
#include <mutex>

#include "platform/property_skip.h"
#include "platform/stored_reader.h"

namespace zeb {

namespace {

// Guards gResolver, since the hook may be replaced while other threads resolve references.
std::mutex gResolverMutex;
TComponentResolver gResolver;
// Innermost skip handler of this thread; each TPropertySkipScope saves and restores it, so scopes
// nest and never affect other threads.
thread_local const TPropertySkipHandler* tSkipHandler = nullptr;

// Prefixes the object path for messages. For example, "Button1" and "Font.Size" give
// "Button1.Font.Size", and an empty object path gives "Font.Size".
std::string JoinPath(std::string_view objectPath, std::string_view path) {
  if (objectPath.empty()) return std::string(path);
  return std::string(objectPath) + "." + std::string(path);
}

std::string NamesList(const TEnumNames& names) {
  std::string r;
  for (const std::string& n : names) {
    if (!r.empty()) r += ", ";
    r += n;
  }
  return r;
}

// Always returns at least one part, and keeps empty ones: "" gives one empty part and "A..B" gives
// "A", "", "B". ResolvePath then rejects the empty parts as unknown.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// The object and property a dotted path leads to.
struct TTarget {
  TPersistent* Object = nullptr;
  const TPropertyInfo* Info = nullptr;
  bool ListStrings = false;  // "Name.Strings" of a string list
};

// Walks the parts from start, descending through Group and Collection objects. The last part, an
// ignored property, or "X.Strings" of a string list ends the walk. An alias restarts resolution
// from the current object with its target path plus the remaining parts, while fullPath keeps the
// caller's spelling for messages.
TTarget ResolvePath(TPersistent& start, std::string_view path, const std::string& fullPath, int aliasDepth = 0) {
  std::vector<std::string_view> parts = SplitPath(path);
  TPersistent* current = &start;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    const bool last = i + 1 == parts.size();
    const TPropertyInfo* info = part.empty() ? nullptr : current->Published().FindProperty(part);
    if (!info)
      throw EPropertyError("Unknown property \"" + fullPath + "\" (" + current->ClassName() + " has no property \"" +
                           std::string(part) + "\")");
    // For example, "LoadingMessage.X" with alias "ServerMessages.LoadingMessage" continues as
    // "ServerMessages.LoadingMessage.X" on the same object.
    if (!info->AliasOf.empty()) {
      // Aliases may chain. Past nine levels the chain is treated as a loop instead of recursing
      // without end.
      if (aliasDepth > 8) throw EPropertyError("Alias loop at property \"" + fullPath + "\"");
      std::string rest = info->AliasOf;
      for (size_t j = i + 1; j < parts.size(); ++j) rest += "." + std::string(parts[j]);
      return ResolvePath(*current, rest, fullPath, aliasDepth + 1);
    }
    // An ignored name swallows any sub-path, so "OldProp.Anything" is also ignored.
    if (last || info->Ignored) return TTarget{current, info, false};
    if ((info->Kind == TPropertyKind::Group || info->Kind == TPropertyKind::Collection) && info->Object) {
      TPersistent* next = info->Object(*current);
      // A group accessor returning null stops the path here, because there is nothing to descend
      // into.
      if (!next) throw EPropertyError("Property \"" + fullPath + "\": \"" + std::string(part) + "\" is not assigned");
      current = next;
      continue;
    }
    // Only the exact form "List.Strings" is accepted. Deeper paths below a string list fall
    // through to the error.
    if (info->Kind == TPropertyKind::Strings && i + 2 == parts.size() && SameText(parts[i + 1], "Strings"))
      return TTarget{current, info, true};
    throw EPropertyError("Unknown property \"" + fullPath + "\" (\"" + std::string(part) + "\" of " +
                         current->ClassName() + " has no sub-properties)");
  }
  throw EPropertyError("Unknown property \"" + fullPath + "\"");
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

const TPropertyInfo* TPublishedClass::FindProperty(std::string_view name) const {
  // Searches the class's own table before its bases, so a derived redefinition shadows the base
  // entry of the same name in any case.
  for (const TPublishedClass* c = this; c; c = c->FParent)
    for (const TPropertyInfo& p : c->FProperties)
      if (SameText(p.Name, name)) return &p;
  return nullptr;
}

const TMethodInfo* TPublishedClass::FindMethod(std::string_view name) const {
  for (const TPublishedClass* c = this; c; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods)
      if (SameText(m.Name, name)) return &m;
  return nullptr;
}

std::vector<const TPropertyInfo*> TPublishedClass::Properties() const {
  std::vector<const TPublishedClass*> chain;
  // Builds the chain root-first, so base properties come first in the result.
  for (const TPublishedClass* c = this; c; c = c->FParent) chain.insert(chain.begin(), c);
  std::vector<const TPropertyInfo*> result;
  for (const TPublishedClass* c : chain) {
    for (const TPropertyInfo& p : c->FProperties) {
      bool replaced = false;
      // A derived entry replaces the base one at the base's position. For example, base A, B plus
      // derived B, C gives A, B (derived), C.
      for (auto& existing : result)
        if (SameText(existing->Name, p.Name)) {
          existing = &p;
          replaced = true;
        }
      if (!replaced) result.push_back(&p);
    }
  }
  return result;
}

std::vector<std::string> TPublishedClass::MethodNames() const {
  std::vector<std::string> names;
  // Derived class first. A name defined in several classes of the chain appears once per class.
  for (const TPublishedClass* c = this; c; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods) names.push_back(m.Name);
  return names;
}

bool TPublishedClass::InheritsFrom(const TPublishedClass& other) const noexcept {
  for (const TPublishedClass* c = this; c; c = c->FParent)
    if (c == &other) return true;
  return false;
}

void TPublishedClass::AddProperty(TPropertyInfo info) {
  // A name already present, in any case, is replaced in place and keeps its position.
  for (TPropertyInfo& p : FProperties)
    if (SameText(p.Name, info.Name)) {
      p = std::move(info);
      return;
    }
  FProperties.push_back(std::move(info));
}

void TPublishedClass::AddMethod(TMethodInfo info) {
  for (TMethodInfo& m : FMethods)
    if (SameText(m.Name, info.Name)) {
      m = std::move(info);
      return;
    }
  FMethods.push_back(std::move(info));
}

// ---------------------------------------------------------------------------
// Names of enumerations and sets

std::optional<int> EnumIndexOf(const TEnumNames& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return static_cast<int>(i);
  return std::nullopt;
}

// Bit i maps to names[i]. Bits 0 and 2 with names a, b, c give "[a, c]". A bit past the names is
// shown as its number, so bit 5 with three names gives "5".
std::string SetBitsToString(uint64_t bits, const TEnumNames& names) {
  std::string r = "[";
  bool first = true;
  for (size_t i = 0; i < 64; ++i) {
    if (!(bits & (uint64_t{1} << i))) continue;
    if (!first) r += ", ";
    first = false;
    r += i < names.size() ? names[i] : std::to_string(i);
  }
  return r + "]";
}

// ---------------------------------------------------------------------------
// Access by name

void SetPropertyValue(TPersistent& object, std::string_view path, const TStoredValue& value, TPropertyContext& context) {
  // Messages use the full path, for example "Button1.Caption" when writing "Caption" below
  // "Button1".
  const std::string fullPath = JoinPath(context.ObjectPath, path);
  TTarget target = ResolvePath(object, path, fullPath);
  if (target.Info->Ignored) return;
  if (!target.Info->Write) published_detail::ThrowReadOnly(fullPath);
  // Path is restored only on a normal return. ApplyStoredProperties puts it back itself when it
  // skips a failing property.
  std::string savedPath = std::move(context.Path);
  context.Path = fullPath;
  target.Info->Write(*target.Object, value, context);
  context.Path = std::move(savedPath);
}

void SetPropertyValue(TPersistent& object, std::string_view path, const TStoredValue& value) {
  // Fresh context rooted at object. With no Line and no Fixups, component references resolve at
  // once and errors carry no line.
  TPropertyContext context;
  context.Root = &object;
  SetPropertyValue(object, path, value, context);
}

void SetPropertyText(TPersistent& object, std::string_view path, std::string_view text) {
  const std::string fullPath(path);
  TTarget target = ResolvePath(object, path, fullPath);
  if (target.Info->Ignored) return;
  TStoredValue value;
  switch (target.Info->Kind) {
    case TPropertyKind::String:
      value = TStoredValue::MakeString(std::string(text));
      break;
    case TPropertyKind::Strings:
      // Text starting with '(' is parsed as a stored list, such as "('a' 'b')". Any other text
      // becomes one string, which ReadStrings splits into lines.
      if (!text.empty() && text.front() == '(')
        value = ParseStoredValue(text);
      else
        value = TStoredValue::MakeString(std::string(text));
      break;
    case TPropertyKind::Event:
    case TPropertyKind::Component: {
      // Surrounding spaces are dropped, and empty text becomes nil, which clears the event or
      // reference.
      std::string_view t = text;
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      value = TStoredValue::MakeIdent(t.empty() ? std::string("nil") : std::string(t));
      break;
    }
    default:
      // A Custom property gets the raw text as a string when it does not parse. Every other kind
      // reports the parse reason.
      try {
        value = ParseStoredValue(text);
      } catch (const EReadError& e) {
        if (target.Info->Kind != TPropertyKind::Custom)
          throw EPropertyError("Invalid value \"" + std::string(text) + "\" for property \"" + fullPath + "\": " + e.Reason());
        value = TStoredValue::MakeString(std::string(text));
      }
  }
  TPropertyContext context;
  context.Root = &object;
  SetPropertyValue(object, path, value, context);
}

std::string GetPropertyText(const TPersistent& object, std::string_view path) {
  const std::string fullPath(path);
  // ResolvePath takes a mutable object because group accessors may need one; only Read and List
  // are called here.
  TTarget target = ResolvePath(const_cast<TPersistent&>(object), path, fullPath);
  if (target.Info->Ignored) return std::string();
  // A "Name.Strings" path reads the list's text directly.
  if (target.ListStrings && target.Info->List) return target.Info->List(*target.Object)->Text();
  return target.Info->Read ? target.Info->Read(*target.Object) : std::string();
}

bool HasProperty(const TPersistent& object, std::string_view path) { return FindPropertyInfo(object, path) != nullptr; }

const TPropertyInfo* FindPropertyInfo(const TPersistent& object, std::string_view path) {
  try {
    // Every EPropertyError from resolution (unknown part, unassigned group, alias loop) means "no
    // such property".
    return ResolvePath(const_cast<TPersistent&>(object), path, std::string(path)).Info;
  } catch (const EPropertyError&) {
    return nullptr;
  }
}

std::vector<std::string> PropertyNames(const TPersistent& object) {
  std::vector<std::string> names;
  for (const TPropertyInfo* p : object.Published().Properties())
    if (!p->Ignored && p->AliasOf.empty()) names.push_back(p->Name);
  return names;
}

TPropertySkipScope::TPropertySkipScope(const TPropertySkipHandler* Handler) : FPrevious(tSkipHandler) {
  tSkipHandler = Handler;
}

TPropertySkipScope::~TPropertySkipScope() { tSkipHandler = FPrevious; }

const TPropertySkipHandler* CurrentPropertySkipHandler() { return tSkipHandler; }

void ApplyStoredProperties(TPersistent& object, const std::vector<TStoredProperty>& properties, TPropertyContext& context) {
  for (const TStoredProperty& p : properties) {
    // Line and Path are saved per property so a skipped failure leaves the context as it was
    // before that property.
    const int savedLine = context.Line;
    const std::string savedPath = context.Path;
    context.Line = p.Line;
    try {
      SetPropertyValue(object, p.Name, p.Value, context);
    } catch (const std::exception& e) {
      const auto* read = dynamic_cast<const EReadError*>(&e);
      const TPropertySkipHandler* skip = tSkipHandler;
      // An empty std::function counts as no handler. A read error keeps its own line, and any
      // other exception becomes an EReadError at the property's line.
      if (!skip || !*skip) {
        if (read) throw;
        throw EReadError(p.Line, e.what());
      }
      // Left out; the next property is read as if this one were not there.
      context.Line = savedLine;
      context.Path = savedPath;
      (*skip)(context.ObjectPath, p.Name, read && read->Line() > 0 ? read->Line() : p.Line,
              read ? read->Reason() : std::string(e.what()));
      continue;
    }
    context.Line = savedLine;
  }
}

// Looks first below the root: the first part may be the root's own name or a component it owns,
// and each further part is looked up in the previous one. For example, "Panel1.Button1" finds
// Panel1 under the root, then Button1 under Panel1. Any miss, or a root that is not a TComponent,
// falls through to the resolver hook.
TComponent* ResolveComponentReference(TPersistent* root, std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto* rc = dynamic_cast<TComponent*>(root)) {
    std::vector<std::string_view> parts = SplitPath(name);
    TComponent* current = nullptr;
    if (SameText(rc->Name(), parts[0]))
      current = rc;
    else
      current = rc->FindComponent(parts[0]);
    for (size_t i = 1; current && i < parts.size(); ++i) current = current->FindComponent(parts[i]);
    if (current) return current;
  }
  TComponentResolver resolver;
  {
    std::lock_guard<std::mutex> lock(gResolverMutex);
    // The hook is copied under the lock and called outside it, so a slow or re-entrant resolver
    // does not hold the mutex.
    resolver = gResolver;
  }
  return resolver ? resolver(root, name) : nullptr;
}

void SetComponentResolver(TComponentResolver resolver) {
  std::lock_guard<std::mutex> lock(gResolverMutex);
  gResolver = std::move(resolver);
}

// ---------------------------------------------------------------------------
// Value conversion for the builder

namespace published_detail {

void ThrowKindMismatch(const TPropertyContext& context, const char* expected, const TStoredValue& value) {
  throw EPropertyError("Property \"" + context.Path + "\" expects " + expected + ", got " + value.Describe());
}

void ThrowReadOnly(const std::string& path) { throw EPropertyError("Property \"" + path + "\" is read-only"); }

// Bounds are inclusive. With 0..65535, 65535 passes and 70000 is refused with the range in the
// message.
int64_t ReadInteger(const TStoredValue& value, const TPropertyContext& context, int64_t min, int64_t max) {
  if (value.Kind != TValueKind::Integer) ThrowKindMismatch(context, "an integer", value);
  if (value.Integer < min || value.Integer > max)
    throw EPropertyError("Value " + std::to_string(value.Integer) + " out of range (" + std::to_string(min) + ".." +
                         std::to_string(max) + ") for property \"" + context.Path + "\"");
  return value.Integer;
}

int64_t ReadIntegerOrIdent(const TStoredValue& value, const TPropertyContext& context, const TIntegerIdents& idents,
                           int64_t min, int64_t max) {
  if (value.Kind == TValueKind::Ident) {
    for (const auto& [ident, number] : idents)
      if (SameText(ident, value.Text)) return ReadInteger(TStoredValue::MakeInteger(number), context, min, max);
    std::string known;
    for (const auto& entry : idents) known += (known.empty() ? "" : ", ") + entry.first;
    throw EPropertyError("Invalid value \"" + value.Text + "\" for property \"" + context.Path +
                         "\": expected a number or one of " + known);
  }
  return ReadInteger(value, context, min, max);
}

uint64_t ReadUnsigned(const TStoredValue& value, const TPropertyContext& context, uint64_t max) {
  if (value.Kind != TValueKind::Integer) ThrowKindMismatch(context, "an integer", value);
  // Negatives are refused before the cast, which would otherwise turn -1 into 2^64-1 and compare
  // it against max.
  if (value.Integer < 0 || static_cast<uint64_t>(value.Integer) > max)
    throw EPropertyError("Value " + std::to_string(value.Integer) + " out of range (0.." + std::to_string(max) +
                         ") for property \"" + context.Path + "\"");
  return static_cast<uint64_t>(value.Integer);
}

// Only the identifiers True and False, in any case, are accepted; 1 or 'True' is a kind mismatch.
bool ReadBoolean(const TStoredValue& value, const TPropertyContext& context) {
  if (value.Kind == TValueKind::Ident) {
    if (SameText(value.Text, "True")) return true;
    if (SameText(value.Text, "False")) return false;
  }
  ThrowKindMismatch(context, "True or False", value);
}

double ReadFloat(const TStoredValue& value, const TPropertyContext& context) {
  if (value.Kind == TValueKind::Float) return value.Float;
  if (value.Kind == TValueKind::Integer) return static_cast<double>(value.Integer);
  ThrowKindMismatch(context, "a number", value);
}

TDateTime ReadDateTime(const TStoredValue& value, const TPropertyContext& context) {
  std::optional<TDateTime> result;
  // Numbers are taken as days. Strings go through ISOToDateTime, whose empty result counts as
  // invalid just like an out-of-range moment.
  if (value.Kind == TValueKind::Float || value.Kind == TValueKind::Integer)
    result = TDateTime{ReadFloat(value, context)};
  else if (value.Kind == TValueKind::String)
    result = ISOToDateTime(value.Text);
  else
    ThrowKindMismatch(context, "a date-time", value);
  if (!result || !IsValidDateTime(*result)) {
    const std::string shown = value.Kind == TValueKind::String ? value.Text : FloatToText(ReadFloat(value, context));
    throw EPropertyError("Invalid value \"" + shown + "\" for property \"" + context.Path +
                         "\": expected a date-time of the years 1 to 9999 (days since 1899-12-30, or "
                         "'yyyy-mm-dd hh:nn:ss')");
  }
  return *result;
}

void CallRefusingSetter(const TPropertyContext& context, const std::function<void()>& set) {
  try {
    set();
  } catch (const std::invalid_argument& e) {
    throw EPropertyError("Invalid value for property \"" + context.Path + "\": " + e.what());
  }
}

std::string ReadString(const TStoredValue& value, const TPropertyContext& context) {
  if (value.Kind != TValueKind::String) ThrowKindMismatch(context, "a string", value);
  return value.Text;
}

int ReadEnum(const TStoredValue& value, const TPropertyContext& context, const TEnumNames& names) {
  if (value.Kind == TValueKind::Ident) {
    if (auto i = EnumIndexOf(names, value.Text)) return *i;
    throw EPropertyError("Invalid value \"" + value.Text + "\" for property \"" + context.Path +
                         "\": expected one of " + NamesList(names));
  }
  if (value.Kind == TValueKind::Integer) {
    if (value.Integer >= 0 && value.Integer < static_cast<int64_t>(names.size())) return static_cast<int>(value.Integer);
    throw EPropertyError("Invalid value " + std::to_string(value.Integer) + " for property \"" + context.Path +
                         "\": expected one of " + NamesList(names));
  }
  ThrowKindMismatch(context, "a name", value);
}

uint64_t ReadSet(const TStoredValue& value, const TPropertyContext& context, const TEnumNames& names) {
  if (value.Kind != TValueKind::Set) ThrowKindMismatch(context, "a set", value);
  uint64_t bits = 0;
  for (const std::string& member : value.Names) {
    auto i = EnumIndexOf(names, member);
    if (!i || *i >= 64)
      throw EPropertyError("Invalid set member \"" + member + "\" for property \"" + context.Path +
                           "\": expected one of " + NamesList(names));
    bits |= uint64_t{1} << *i;
  }
  return bits;
}

TColor ReadColor(const TStoredValue& value, const TPropertyContext& context) {
  if (value.Kind == TValueKind::Integer) {
    // Accepts signed and unsigned 32-bit forms. A negative value keeps its bit pattern, so -1
    // becomes 0xFFFFFFFF.
    if (value.Integer < INT32_MIN || value.Integer > static_cast<int64_t>(UINT32_MAX))
      throw EPropertyError("Value " + std::to_string(value.Integer) + " is not a colour (property \"" + context.Path + "\")");
    return static_cast<TColor>(static_cast<uint32_t>(value.Integer));
  }
  if (value.Kind == TValueKind::Ident) {
    if (auto c = IdentToColor(value.Text)) return *c;
    throw EPropertyError("Invalid colour \"" + value.Text + "\" for property \"" + context.Path + "\"");
  }
  ThrowKindMismatch(context, "a colour", value);
}

void ReadStrings(const TStoredValue& value, const TPropertyContext& context, TStringList& target) {
  if (value.Kind == TValueKind::String) {
    target.SetText(value.Text);
    return;
  }
  if (value.Kind != TValueKind::List) ThrowKindMismatch(context, "a list of strings", value);
  // Lines are collected before the list is cleared, so a bad item throws with the target list
  // unchanged.
  std::vector<std::string> lines;
  for (const TStoredValue& item : value.Items) {
    switch (item.Kind) {
      case TValueKind::String:
      case TValueKind::Ident:
        lines.push_back(item.Text);
        break;
      case TValueKind::Integer:
        lines.push_back(std::to_string(item.Integer));
        break;
      case TValueKind::Float:
        lines.push_back(FloatToText(item.Float));
        break;
      default:
        ThrowKindMismatch(context, "a list of strings", item);
    }
  }
  target.Clear();
  for (std::string& line : lines) target.Add(std::move(line));
}

void ReadCollection(const TStoredValue& value, TPropertyContext& context, TCollection& target) {
  if (value.Kind != TValueKind::Collection) ThrowKindMismatch(context, "a collection", value);
  // Items are replaced, not merged.
  target.Clear();
  const std::string path = context.Path;
  for (size_t i = 0; i < value.CollectionItems.size(); ++i) {
    TCollectionItem& item = target.Add();
    // Each item gets a copy of the context sharing Root, Fixups and Line, with an ObjectPath such
    // as "Columns[2]". Item properties are therefore applied, skipped and reported one by one like
    // top-level ones.
    TPropertyContext itemContext = context;
    itemContext.ObjectPath = path + "[" + std::to_string(i) + "]";
    ApplyStoredProperties(item, value.CollectionItems[i].Properties, itemContext);
  }
}

std::string ReadMethodName(const TStoredValue& value, const TPropertyContext& context) {
  if (value.Kind != TValueKind::Ident) ThrowKindMismatch(context, "a method name", value);
  // nil in any case means no method, which leaves the handler empty.
  return SameText(value.Text, "nil") ? std::string() : value.Text;
}

std::string ReadComponentName(const TStoredValue& value, const TPropertyContext& context) {
  if (value.Kind != TValueKind::Ident) ThrowKindMismatch(context, "a component name", value);
  return SameText(value.Text, "nil") ? std::string() : value.Text;
}

void ResolveLater(TPropertyContext& context, std::string name, std::function<void(TComponent*)> apply) {
  // No name clears the reference at once, even when fix-ups are being collected.
  if (name.empty()) {
    apply(nullptr);
    return;
  }
  // The context fields are copied into the fix-up, since it may run after this write's context has
  // changed or gone.
  auto resolve = [root = context.Root, name, apply = std::move(apply), path = context.Path, line = context.Line,
                  objectPath = context.ObjectPath] {
    TComponent* found = ResolveComponentReference(root, name);
    try {
      if (!found) throw EPropertyError("Component \"" + name + "\" not found for property \"" + path + "\"");
      apply(found);
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      // Fix-ups run inside the reader's skip scope too: the reference stays unset.
      if (const TPropertySkipHandler* skip = tSkipHandler; skip && *skip) {
        // Reports the property relative to its object. For example, object "Button1" and path
        // "Button1.PopupMenu" give "PopupMenu".
        const std::string below = objectPath.empty() || path.size() <= objectPath.size() ? path
                                                                                          : path.substr(objectPath.size() + 1);
        (*skip)(objectPath, below, line, e.what());
        return;
      }
      if (line > 0) throw EReadError(line, e.what());
      throw;
    }
  };
  if (context.Fixups)
    context.Fixups->push_back(std::move(resolve));
  else
    resolve();
}

std::string FloatToText(double value) {
  char buf[64];
  // std::to_chars without a format gives the shortest text that reads back to the same double. Any
  // failure yields "0".
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, p);
}

const std::any& MethodBinderOrThrow(TPersistent& root, std::string_view name, const std::string& what) {
  // Looked up in the root's class and its bases. The returned binder lives in that class's table.
  const TMethodInfo* m = root.Published().FindMethod(name);
  if (!m)
    throw EPropertyError("Method \"" + std::string(name) + "\" not found in " + root.ClassName() + " for \"" + what + "\"");
  return m->Binder;
}

void ThrowMethodMismatch(TPersistent& root, std::string_view name, const std::string& what) {
  throw EPropertyError("Method \"" + std::string(name) + "\" of " + root.ClassName() +
                       " does not have the parameters of \"" + what + "\"");
}

}  // namespace published_detail

}  // namespace zeb
