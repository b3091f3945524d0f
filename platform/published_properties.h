#pragma once
// Published properties: a per-class table through which stored descriptions,
// tests and the monitor set and read properties by name.
//
// A class publishes with one macro in its declaration and one table in its .cpp:
//
//   class TZebSSL : public TPersistent {
//     ZEB_PUBLISHED_CLASS(TZebSSL)
//    public:
//     bool Enabled() const; void SetEnabled(bool v);
//     TZebSSLOptions& SSLOptions();
//     ...
//   };
//
//   const TPublishedClass& TZebSSL::StaticPublished() {
//     static const TPublishedClass table = TPublishedBuilder<TZebSSL>(TPersistent::StaticPublished())
//         .Bool("Enabled", &TZebSSL::Enabled, &TZebSSL::SetEnabled)
//         .Int("SSLPort", &TZebSSL::SSLPort, &TZebSSL::SetSSLPort)   // range from the type (uint16_t: 0..65535)
//         .Group("SSLOptions", &TZebSSL::SSLOptions)
//         .Build();
//     return table;
//   }
//
// Getters may be const member functions or data members; setters member
// functions, lambdas `(T&, V)` or data members. A single data member as
// getter and setter is allowed; a getter alone makes a read-only property.
// A derived class passes its base's table and sees every base property.
//
// Values written by name go through the setter, so its rules (trimming,
// clamping, defaults) apply to stored descriptions too.

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/collection.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/date_time.h"
#include "platform/enum_set.h"
#include "platform/lazy_function.h"
#include "platform/persistent.h"
#include "platform/stored_value.h"
#include "platform/string_list.h"

namespace zeb {

class EPropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Enumeration names in ordinal order.
using TEnumNames = std::vector<std::string>;
// Named integer constants (case-insensitive names).
using TIntegerIdents = std::vector<std::pair<std::string, int64_t>>;

// `ZEB_ENUM_NAMES(TSSLMode, "sslmUnassigned", "sslmClient", ...)` next to the
// enum (same namespace): Enum/Set properties then find the names themselves,
// and EnumToString/StringToEnum work for the type.
#define ZEB_ENUM_NAMES(EnumT, ...)                                   \
  inline const ::zeb::TEnumNames& ZebEnumNames(EnumT) {              \
    static const ::zeb::TEnumNames names{__VA_ARGS__};               \
    return names;                                                    \
  }

// Case-insensitive; nullopt when absent.
std::optional<int> EnumIndexOf(const TEnumNames& names, std::string_view name);
// "[a, b]" from set bits.
std::string SetBitsToString(uint64_t bits, const TEnumNames& names);

template <class E>
std::string EnumToString(E value) {
  const TEnumNames& names = ZebEnumNames(E{});
  auto i = static_cast<size_t>(value);
  return i < names.size() ? names[i] : std::to_string(i);
}
template <class E>
std::optional<E> StringToEnum(std::string_view name) {
  auto i = EnumIndexOf(ZebEnumNames(E{}), name);
  if (!i) return std::nullopt;
  return static_cast<E>(*i);
}
template <class E>
std::string SetToString(TSet<E> set) {
  return SetBitsToString(set.Bits(), ZebEnumNames(E{}));
}

enum class TPropertyKind { Integer, Boolean, String, Float, Enum, Set, Color, Group, Strings, Collection, Event, Component, Custom };

// Where a value is applied: the root of the description (event methods and
// component names are looked up there) and the path of the object for messages.
struct TPropertyContext {
  TPersistent* Root = nullptr;
  std::string ObjectPath;  // "" for the root, "Button1" for a child
  std::string Path;        // the property being written, full path (set by the writer)
  int Line = 0;            // line of the stored property, 0 when not from a description
  // When set, component references are resolved later (after every object of
  // the description exists) by running these; otherwise at once.
  std::vector<std::function<void()>>* Fixups = nullptr;
};

struct TPropertyInfo {
  std::string Name;
  TPropertyKind Kind = TPropertyKind::Custom;
  const TEnumNames* EnumNames = nullptr;  // Enum, Set
  std::function<void(TPersistent&, const TStoredValue&, TPropertyContext&)> Write;  // empty: read-only
  std::function<std::string(const TPersistent&)> Read;                             // text form
  std::function<TPersistent*(TPersistent&)> Object;                                // Group, Collection
  std::function<TStringList*(TPersistent&)> List;                                  // Strings, read access
  std::string AliasOf;  // older name standing for this path
  bool Ignored = false;  // read and ignored
  // Integer: the range the table gives, when narrower than the type's
  // (values written by name are checked against it; FindIntegersOutOfRange
  // checks the values the program set itself).
  std::optional<int64_t> Min, Max;
};

struct TMethodInfo {
  std::string Name;
  // std::function<std::function<Sig>(TPersistent& root)>
  std::any Binder;
};

class TPublishedClass {
 public:
  TPublishedClass(std::string name, const TPublishedClass* parent) : FName(std::move(name)), FParent(parent) {}

  const std::string& Name() const noexcept { return FName; }
  const TPublishedClass* Parent() const noexcept { return FParent; }
  // Own properties first, then the bases' (case-insensitive).
  const TPropertyInfo* FindProperty(std::string_view name) const;
  const TMethodInfo* FindMethod(std::string_view name) const;
  // Base properties first; a name redefined in a derived class appears once.
  std::vector<const TPropertyInfo*> Properties() const;
  std::vector<std::string> MethodNames() const;
  bool InheritsFrom(const TPublishedClass& other) const noexcept;

  void AddProperty(TPropertyInfo info);
  void AddMethod(TMethodInfo info);
  TPropertyInfo& LastProperty() { return FProperties.back(); }

 private:
  std::string FName;
  const TPublishedClass* FParent;
  std::vector<TPropertyInfo> FProperties;
  std::vector<TMethodInfo> FMethods;
};

#define ZEB_PUBLISHED_CLASS(ClassT)                                                        \
 public:                                                                                   \
  static constexpr const char* StaticClassName() noexcept { return #ClassT; }              \
  std::string ClassName() const override { return #ClassT; }                               \
  static const ::zeb::TPublishedClass& StaticPublished();                                  \
  const ::zeb::TPublishedClass& Published() const override { return StaticPublished(); } \
                                                                                           \
 private:

// ---------------------------------------------------------------------------
// Access by name

// Applies `value` to the property at `path` (dotted: "SSL.SSLOptions.CertFile",
// "BlockedIPList.Strings"). Throws EPropertyError naming the path.
void SetPropertyValue(TPersistent& object, std::string_view path, const TStoredValue& value, TPropertyContext& context);
void SetPropertyValue(TPersistent& object, std::string_view path, const TStoredValue& value);
// Text form: for string properties the text itself; for string lists the
// lines of the text; otherwise the text as a stored description writes the
// value ("42", "$00804000", "True", "sslvTLSv1_2", "[a, b]", "clBtnFace",
// a method name for events, a component name for references).
void SetPropertyText(TPersistent& object, std::string_view path, std::string_view text);
// Text form of the value (strings raw, lists as Text(), enums and sets by
// name, colours by name or "$00BBGGRR", events "" or "(assigned)").
std::string GetPropertyText(const TPersistent& object, std::string_view path);
bool HasProperty(const TPersistent& object, std::string_view path);
// The property a dotted path leads to (through aliases); nullptr when unknown.
const TPropertyInfo* FindPropertyInfo(const TPersistent& object, std::string_view path);
// Names of the published properties of the object's class, bases first.
std::vector<std::string> PropertyNames(const TPersistent& object);
// Applies a list of stored properties in order.
void ApplyStoredProperties(TPersistent& object, const std::vector<TStoredProperty>& properties, TPropertyContext& context);

// Finds the component a stored reference names: the root itself, an owned
// component of the root, or (for "Module.Name" and other names) the resolver
// hook. nullptr when not found.
TComponent* ResolveComponentReference(TPersistent* root, std::string_view name);
// Hook for references beyond the root (per-session data modules). Set once at start-up.
using TComponentResolver = std::function<TComponent*(TPersistent* root, std::string_view name)>;
void SetComponentResolver(TComponentResolver resolver);

// The method `name` of `root`'s class (with bases), bound to `root`.
// Throws EPropertyError when absent or of another signature.
template <class Sig>
std::function<Sig> BindMethod(TPersistent& root, std::string_view name);

// ---------------------------------------------------------------------------
// Implementation details of the builder

namespace published_detail {

template <class T, class G>
using GetResult = std::remove_cvref_t<std::invoke_result_t<const G&, const T&>>;

template <class T, class G>
decltype(auto) CallGet(const T& object, const G& getter) {
  return std::invoke(getter, object);
}

template <class T, class S, class V>
void CallSet(T& object, const S& setter, V&& value) {
  if constexpr (std::is_member_object_pointer_v<S>)
    object.*setter = std::forward<V>(value);
  else
    std::invoke(setter, object, std::forward<V>(value));
}

template <class R>
auto* AsPointer(R&& r) {
  using U = std::remove_cvref_t<R>;
  if constexpr (std::is_pointer_v<U>)
    return r;
  else if constexpr (requires { r.get(); })
    return r.get();
  else
    return &r;
}

template <class R>
using PointeeOf = std::remove_pointer_t<decltype(AsPointer(std::declval<R>()))>;

[[noreturn]] void ThrowKindMismatch(const TPropertyContext& context, const char* expected, const TStoredValue& value);
[[noreturn]] void ThrowReadOnly(const std::string& path);
int64_t ReadInteger(const TStoredValue& value, const TPropertyContext& context, int64_t min, int64_t max);
int64_t ReadIntegerOrIdent(const TStoredValue& value, const TPropertyContext& context, const TIntegerIdents& idents,
                           int64_t min, int64_t max);
uint64_t ReadUnsigned(const TStoredValue& value, const TPropertyContext& context, uint64_t max);
bool ReadBoolean(const TStoredValue& value, const TPropertyContext& context);
double ReadFloat(const TStoredValue& value, const TPropertyContext& context);
// A number of days (the desktop form stored descriptions use) or a text
// "yyyy-mm-dd[ hh:nn[:ss]]" / "hh:nn[:ss]"; a moment of the years 1 to 9999.
TDateTime ReadDateTime(const TStoredValue& value, const TPropertyContext& context);
// Runs a setter; a value it refuses (std::invalid_argument) is an EPropertyError naming the path.
void CallRefusingSetter(const TPropertyContext& context, const std::function<void()>& set);
std::string ReadString(const TStoredValue& value, const TPropertyContext& context);
int ReadEnum(const TStoredValue& value, const TPropertyContext& context, const TEnumNames& names);
uint64_t ReadSet(const TStoredValue& value, const TPropertyContext& context, const TEnumNames& names);
TColor ReadColor(const TStoredValue& value, const TPropertyContext& context);
void ReadStrings(const TStoredValue& value, const TPropertyContext& context, TStringList& target);
void ReadCollection(const TStoredValue& value, TPropertyContext& context, TCollection& target);
// Ident naming a method, or nil (empty result).
std::string ReadMethodName(const TStoredValue& value, const TPropertyContext& context);
std::string ReadComponentName(const TStoredValue& value, const TPropertyContext& context);
// Runs `apply(component or nullptr)` now or after loading.
void ResolveLater(TPropertyContext& context, std::string name, std::function<void(TComponent*)> apply);
std::string FloatToText(double value);
const std::any& MethodBinderOrThrow(TPersistent& root, std::string_view name, const std::string& what);
[[noreturn]] void ThrowMethodMismatch(TPersistent& root, std::string_view name, const std::string& what);

}  // namespace published_detail

template <class T>
class TPublishedBuilder {
 public:
  explicit TPublishedBuilder(const TPublishedClass& parent) : FClass(T::StaticClassName(), &parent) {}
  TPublishedBuilder(std::string className, const TPublishedClass* parent) : FClass(std::move(className), parent) {}

  TPublishedClass Build() { return std::move(FClass); }

  // Integers; the range defaults to the value type's range.
  template <class G, class S>
    requires(!std::is_arithmetic_v<S>)
  TPublishedBuilder& Int(std::string name, G getter, S setter, std::optional<int64_t> min = std::nullopt,
                         std::optional<int64_t> max = std::nullopt) {
    using V = published_detail::GetResult<T, G>;
    static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>, "Int needs an integer getter");
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Integer);
    p.Min = min;
    p.Max = max;
    p.Read = [getter](const TPersistent& o) {
      return std::to_string(published_detail::CallGet(static_cast<const T&>(o), getter));
    };
    p.Write = [getter, setter, min, max](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      V x;
      if constexpr (std::is_unsigned_v<V> && sizeof(V) == 8) {
        x = static_cast<V>(published_detail::ReadUnsigned(v, c, max ? static_cast<uint64_t>(*max) : std::numeric_limits<V>::max()));
      } else {
        int64_t lo = min ? *min : static_cast<int64_t>(std::numeric_limits<V>::min());
        int64_t hi = max ? *max : static_cast<int64_t>(std::numeric_limits<V>::max());
        x = static_cast<V>(published_detail::ReadInteger(v, c, lo, hi));
      }
      published_detail::CallSet(static_cast<T&>(o), setter, x);
    };
    return Add(std::move(p));
  }
  // A data member with an explicit range.
  template <class M>
    requires std::is_member_object_pointer_v<M>
  TPublishedBuilder& Int(std::string name, M member, int64_t min, int64_t max) {
    return Int(std::move(name), member, member, min, max);
  }
  template <class M>
  TPublishedBuilder& Int(std::string name, M memberOrGetter) {
    if constexpr (std::is_member_object_pointer_v<M>) return Int(std::move(name), memberOrGetter, memberOrGetter);
    else return ReadOnly(Int(std::move(name), memberOrGetter, NoSetter<published_detail::GetResult<T, M>>()));
  }

  // Integers that stored descriptions may also give by name
  // (`Font.Charset = DEFAULT_CHARSET`, `Cursor = crHandPoint`); read back by
  // name when the value has one.
  template <class G, class S>
  TPublishedBuilder& IntWithIdents(std::string name, G getter, S setter, const TIntegerIdents* idents) {
    using V = published_detail::GetResult<T, G>;
    static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>, "IntWithIdents needs an integer getter");
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Integer);
    p.Read = [getter, idents](const TPersistent& o) {
      auto v = static_cast<int64_t>(published_detail::CallGet(static_cast<const T&>(o), getter));
      for (const auto& [ident, value] : *idents)
        if (value == v) return ident;
      return std::to_string(v);
    };
    p.Write = [setter, idents](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      int64_t x = published_detail::ReadIntegerOrIdent(v, c, *idents, static_cast<int64_t>(std::numeric_limits<V>::min()),
                                                        static_cast<int64_t>(std::numeric_limits<V>::max()));
      published_detail::CallSet(static_cast<T&>(o), setter, static_cast<V>(x));
    };
    return Add(std::move(p));
  }

  template <class G, class S>
  TPublishedBuilder& Bool(std::string name, G getter, S setter) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Boolean);
    p.Read = [getter](const TPersistent& o) {
      return published_detail::CallGet(static_cast<const T&>(o), getter) ? std::string("True") : std::string("False");
    };
    p.Write = [setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::CallSet(static_cast<T&>(o), setter, published_detail::ReadBoolean(v, c));
    };
    return Add(std::move(p));
  }
  template <class M>
  TPublishedBuilder& Bool(std::string name, M memberOrGetter) {
    if constexpr (std::is_member_object_pointer_v<M>) return Bool(std::move(name), memberOrGetter, memberOrGetter);
    else return ReadOnly(Bool(std::move(name), memberOrGetter, NoSetter<bool>()));
  }

  template <class G, class S>
  TPublishedBuilder& Str(std::string name, G getter, S setter) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::String);
    p.Read = [getter](const TPersistent& o) {
      return std::string(published_detail::CallGet(static_cast<const T&>(o), getter));
    };
    p.Write = [setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::CallSet(static_cast<T&>(o), setter, published_detail::ReadString(v, c));
    };
    return Add(std::move(p));
  }
  template <class M>
  TPublishedBuilder& Str(std::string name, M memberOrGetter) {
    if constexpr (std::is_member_object_pointer_v<M>) return Str(std::move(name), memberOrGetter, memberOrGetter);
    else return ReadOnly(Str(std::move(name), memberOrGetter, NoSetter<std::string>()));
  }

  template <class G, class S>
  TPublishedBuilder& Float(std::string name, G getter, S setter) {
    using V = published_detail::GetResult<T, G>;
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Float);
    p.Read = [getter](const TPersistent& o) {
      return published_detail::FloatToText(static_cast<double>(published_detail::CallGet(static_cast<const T&>(o), getter)));
    };
    p.Write = [setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::CallSet(static_cast<T&>(o), setter, static_cast<V>(published_detail::ReadFloat(v, c)));
    };
    return Add(std::move(p));
  }
  template <class M>
  TPublishedBuilder& Float(std::string name, M memberOrGetter) {
    if constexpr (std::is_member_object_pointer_v<M>) return Float(std::move(name), memberOrGetter, memberOrGetter);
    else return ReadOnly(Float(std::move(name), memberOrGetter, NoSetter<published_detail::GetResult<T, M>>()));
  }

  // Date-times (TDateTime), read as days since 1899-12-30 or as an ISO text,
  // written as days (the text form stored descriptions use, exact to the
  // last bit); a value the setter refuses is refused with the path.
  template <class G, class S>
  TPublishedBuilder& DateTime(std::string name, G getter, S setter) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Float);
    p.Read = [getter](const TPersistent& o) {
      const TDateTime v = published_detail::CallGet(static_cast<const T&>(o), getter);
      return published_detail::FloatToText(v.Value);
    };
    p.Write = [setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      const TDateTime value = published_detail::ReadDateTime(v, c);
      published_detail::CallRefusingSetter(c, [&] { published_detail::CallSet(static_cast<T&>(o), setter, value); });
    };
    return Add(std::move(p));
  }

  // Enumerations by name; names from ZEB_ENUM_NAMES unless given.
  template <class G, class S>
  TPublishedBuilder& Enum(std::string name, G getter, S setter, const TEnumNames* names = nullptr) {
    using E = published_detail::GetResult<T, G>;
    if (!names) names = &ZebEnumNames(E{});
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Enum);
    p.EnumNames = names;
    p.Read = [getter, names](const TPersistent& o) {
      auto i = static_cast<size_t>(published_detail::CallGet(static_cast<const T&>(o), getter));
      return i < names->size() ? (*names)[i] : std::to_string(i);
    };
    p.Write = [setter, names](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::CallSet(static_cast<T&>(o), setter, static_cast<E>(published_detail::ReadEnum(v, c, *names)));
    };
    return Add(std::move(p));
  }
  template <class M>
  TPublishedBuilder& Enum(std::string name, M memberOrGetter, const TEnumNames* names = nullptr) {
    if constexpr (std::is_member_object_pointer_v<M>) return Enum(std::move(name), memberOrGetter, memberOrGetter, names);
    else return ReadOnly(Enum(std::move(name), memberOrGetter, NoSetter<published_detail::GetResult<T, M>>(), names));
  }

  // Sets (TSet<E>) as "[a, b]"; names from ZEB_ENUM_NAMES unless given.
  template <class G, class S>
  TPublishedBuilder& Set(std::string name, G getter, S setter, const TEnumNames* names = nullptr) {
    using SetT = published_detail::GetResult<T, G>;
    if (!names) names = &SetNames(static_cast<SetT*>(nullptr));
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Set);
    p.EnumNames = names;
    p.Read = [getter, names](const TPersistent& o) {
      return SetBitsToString(published_detail::CallGet(static_cast<const T&>(o), getter).Bits(), *names);
    };
    p.Write = [setter, names](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::CallSet(static_cast<T&>(o), setter, SetT::FromBits(published_detail::ReadSet(v, c, *names)));
    };
    return Add(std::move(p));
  }
  template <class M>
  TPublishedBuilder& Set(std::string name, M member, const TEnumNames* names = nullptr) {
    static_assert(std::is_member_object_pointer_v<M>, "a read-only set needs a getter and a setter");
    return Set(std::move(name), member, member, names);
  }

  // Colours: names (clBtnFace), $hex or decimal.
  template <class G, class S>
  TPublishedBuilder& Color(std::string name, G getter, S setter) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Color);
    p.Read = [getter](const TPersistent& o) {
      return ColorToString(static_cast<TColor>(published_detail::CallGet(static_cast<const T&>(o), getter)));
    };
    p.Write = [setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::CallSet(static_cast<T&>(o), setter, published_detail::ReadColor(v, c));
    };
    return Add(std::move(p));
  }
  template <class M>
  TPublishedBuilder& Color(std::string name, M member) {
    static_assert(std::is_member_object_pointer_v<M>, "a read-only colour needs a getter and a setter");
    return Color(std::move(name), member, member);
  }

  // A nested setting group (a TPersistent owned by the object), reached by
  // dotted paths. The accessor returns a reference, pointer or unique_ptr.
  template <class A>
  TPublishedBuilder& Group(std::string name, A accessor) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Group);
    p.Object = [accessor](TPersistent& o) -> TPersistent* {
      return published_detail::AsPointer(std::invoke(accessor, static_cast<T&>(o)));
    };
    p.Read = [accessor](const TPersistent& o) {
      auto* g = published_detail::AsPointer(std::invoke(accessor, const_cast<T&>(static_cast<const T&>(o))));
      return g ? "(" + g->ClassName() + ")" : std::string();
    };
    return Add(std::move(p));
  }

  // A string list changed in place (`Name = ( 'a' 'b' )` or `Name.Strings = ...`).
  template <class A>
  TPublishedBuilder& Strings(std::string name, A accessor) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Strings);
    p.List = [accessor](TPersistent& o) -> TStringList* {
      return published_detail::AsPointer(std::invoke(accessor, static_cast<T&>(o)));
    };
    auto list = p.List;
    p.Read = [list](const TPersistent& o) { return list(const_cast<TPersistent&>(o))->Text(); };
    p.Write = [list](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::ReadStrings(v, c, *list(o));
    };
    return Add(std::move(p));
  }
  // A string list assigned through a setter taking `const TStringList&`.
  template <class G, class S>
  TPublishedBuilder& Strings(std::string name, G getter, S setter) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Strings);
    p.Read = [getter](const TPersistent& o) {
      return published_detail::AsPointer(published_detail::CallGet(static_cast<const T&>(o), getter))->Text();
    };
    p.Write = [getter, setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      TStringList copy = *published_detail::AsPointer(published_detail::CallGet(static_cast<const T&>(o), getter));
      published_detail::ReadStrings(v, c, copy);
      published_detail::CallSet(static_cast<T&>(o), setter, static_cast<const TStringList&>(copy));
    };
    return Add(std::move(p));
  }

  // A collection (`Name = < item ... end >`), items replaced.
  template <class A>
  TPublishedBuilder& Collection(std::string name, A accessor) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Collection);
    p.Object = [accessor](TPersistent& o) -> TPersistent* {
      return published_detail::AsPointer(std::invoke(accessor, static_cast<T&>(o)));
    };
    auto object = p.Object;
    p.Read = [object](const TPersistent& o) {
      auto* c = static_cast<TCollection*>(object(const_cast<TPersistent&>(o)));
      return "(" + std::to_string(c->Count()) + " items)";
    };
    p.Write = [object](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      published_detail::ReadCollection(v, c, *static_cast<TCollection*>(object(o)));
    };
    return Add(std::move(p));
  }

  // An event (std::function<Sig>) bound by the name of a method of the root
  // object's class (see Method), or cleared by nil.
  template <class Sig>
  TPublishedBuilder& Event(std::string name, std::function<Sig> T::*member) {
    return Event(std::move(name), member, member);
  }
  template <class Sig>
  TPublishedBuilder& Event(std::string name, TLazyFunction<Sig> T::*member) {
    return Event(
        std::move(name), [member](const T& o) { return (o.*member).Get(); },
        [member](T& o, std::function<Sig> f) { o.*member = std::move(f); });
  }
  template <class G, class S>
  TPublishedBuilder& Event(std::string name, G getter, S setter) {
    using F = published_detail::GetResult<T, G>;
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Event);
    p.Read = [getter](const TPersistent& o) {
      return published_detail::CallGet(static_cast<const T&>(o), getter) ? std::string("(assigned)") : std::string();
    };
    p.Write = [setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      std::string method = published_detail::ReadMethodName(v, c);
      F handler;
      if (!method.empty()) {
        if (!c.Root) published_detail::ThrowMethodMismatch(o, method, c.Path);
        const std::any& binder = published_detail::MethodBinderOrThrow(*c.Root, method, c.Path);
        auto* make = std::any_cast<std::function<F(TPersistent&)>>(&binder);
        if (!make) published_detail::ThrowMethodMismatch(*c.Root, method, c.Path);
        handler = (*make)(*c.Root);
      }
      published_detail::CallSet(static_cast<T&>(o), setter, std::move(handler));
    };
    return Add(std::move(p));
  }

  // A method that events in stored descriptions may name (on the root class).
  template <class R, class... Args>
  TPublishedBuilder& Method(std::string name, R (T::*method)(Args...)) {
    using F = std::function<R(Args...)>;
    std::function<F(TPersistent&)> make = [method](TPersistent& root) -> F {
      T* self = static_cast<T*>(&root);
      return [self, method](Args... args) -> R { return (self->*method)(std::forward<Args>(args)...); };
    };
    FClass.AddMethod(TMethodInfo{std::move(name), std::any(std::move(make))});
    return *this;
  }

  // A reference to another component by name, resolved after loading.
  template <class G, class S>
  TPublishedBuilder& Component(std::string name, G getter, S setter) {
    using P = published_detail::GetResult<T, G>;
    using C = std::remove_pointer_t<P>;
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Component);
    p.Read = [getter](const TPersistent& o) {
      P c = published_detail::CallGet(static_cast<const T&>(o), getter);
      return c ? c->Name() : std::string();
    };
    p.Write = [setter](TPersistent& o, const TStoredValue& v, TPropertyContext& c) {
      std::string target = published_detail::ReadComponentName(v, c);
      T* self = static_cast<T*>(&o);
      std::string path = c.Path;
      published_detail::ResolveLater(c, target, [self, setter, path, target](TComponent* found) {
        C* typed = nullptr;
        if (found) {
          typed = dynamic_cast<C*>(found);
          if (!typed)
            throw EPropertyError("Component \"" + target + "\" (" + found->ClassName() +
                                 ") does not fit property \"" + path + "\"");
        }
        published_detail::CallSet(*self, setter, typed);
      });
    };
    return Add(std::move(p));
  }

  // Anything else: own reader and writer.
  TPublishedBuilder& Custom(std::string name, std::function<void(T&, const TStoredValue&, TPropertyContext&)> write,
                            std::function<std::string(const T&)> read = nullptr) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Custom);
    if (write)
      p.Write = [write](TPersistent& o, const TStoredValue& v, TPropertyContext& c) { write(static_cast<T&>(o), v, c); };
    if (read) p.Read = [read](const TPersistent& o) { return read(static_cast<const T&>(o)); };
    return Add(std::move(p));
  }

  // An older stored name that stands for another path ("LoadingMessage" ->
  // "ServerMessages.LoadingMessage").
  TPublishedBuilder& Alias(std::string name, std::string path) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Custom);
    p.AliasOf = std::move(path);
    return Add(std::move(p));
  }
  // An older stored name that is read and ignored.
  TPublishedBuilder& Ignore(std::string name) {
    TPropertyInfo p = Base(std::move(name), TPropertyKind::Custom);
    p.Ignored = true;
    return Add(std::move(p));
  }

 private:
  template <class V>
  static auto NoSetter() {
    return [](T&, V) {};
  }
  // Drops the writer of the property just added.
  TPublishedBuilder& ReadOnly(TPublishedBuilder& b) {
    FClass.LastProperty().Write = nullptr;
    return b;
  }
  template <class E>
  static const TEnumNames& SetNames(TSet<E>*) {
    return ZebEnumNames(E{});
  }
  static TPropertyInfo Base(std::string name, TPropertyKind kind) {
    TPropertyInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    return p;
  }
  TPublishedBuilder& Add(TPropertyInfo p) {
    FClass.AddProperty(std::move(p));
    return *this;
  }

  TPublishedClass FClass;
};

template <class Sig>
std::function<Sig> BindMethod(TPersistent& root, std::string_view name) {
  std::string what = std::string(name);
  const std::any& binder = published_detail::MethodBinderOrThrow(root, name, what);
  auto* make = std::any_cast<std::function<std::function<Sig>(TPersistent&)>>(&binder);
  if (!make) published_detail::ThrowMethodMismatch(root, name, what);
  return (*make)(root);
}

}  // namespace zeb
