#pragma once
// The tree of a stored description in text form, as the reader produces it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

enum class TValueKind {
  Integer,     // 42, -7, $1F
  Float,       // 1.5, -2.5E3
  Ident,       // True, sslvTLSv1_1, ZebGUIServerModuleBeforeInit, nil
  String,      // 'text' (UTF-8, '' and #nn resolved, + joined)
  Set,         // [a, b] -> Names
  List,        // ( 'a' 'b' ) -> Items
  Collection,  // < item ... end > -> CollectionItems
  Binary,      // { 0A1B } -> Text holds the bytes
};

struct TStoredProperty;

struct TStoredCollectionItem {
  std::vector<TStoredProperty> Properties;
  int Line = 0;
};

struct TStoredValue {
  TValueKind Kind = TValueKind::Ident;
  int64_t Integer = 0;
  double Float = 0;
  std::string Text;                    // Ident, String, Binary
  std::vector<std::string> Names;      // Set
  std::vector<TStoredValue> Items;     // List
  std::vector<TStoredCollectionItem> CollectionItems;
  int Line = 0;

  static TStoredValue MakeInteger(int64_t v, int line = 0) { TStoredValue r; r.Kind = TValueKind::Integer; r.Integer = v; r.Line = line; return r; }
  static TStoredValue MakeFloat(double v, int line = 0) { TStoredValue r; r.Kind = TValueKind::Float; r.Float = v; r.Line = line; return r; }
  static TStoredValue MakeIdent(std::string v, int line = 0) { TStoredValue r; r.Kind = TValueKind::Ident; r.Text = std::move(v); r.Line = line; return r; }
  static TStoredValue MakeString(std::string v, int line = 0) { TStoredValue r; r.Kind = TValueKind::String; r.Text = std::move(v); r.Line = line; return r; }

  // Short description for messages: "integer 5", "identifier Foo", "string".
  std::string Describe() const;
};

// The text of binary data as a description writes it: two upper-case
// hexadecimal digits per byte.
std::string BinaryToStoredText(std::string_view Bytes);

struct TStoredProperty {
  std::string Name;  // may be a dotted path: SSL.SSLOptions.CertFile
  TStoredValue Value;
  int Line = 0;
};

enum class TStoredObjectKind { Object, Inherited, Inline };

struct TStoredObject {
  TStoredObjectKind Kind = TStoredObjectKind::Object;
  std::string Name;       // may be empty
  std::string ClassName;  // TZebServerModule
  std::vector<TStoredProperty> Properties;
  std::vector<TStoredObject> Children;
  int Line = 0;
};

}  // namespace zeb
