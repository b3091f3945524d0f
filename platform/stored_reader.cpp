/*
 * Turns description text into a TStoredObject tree and applies that tree to a live component.
 * TLexer cuts the text into tokens and tracks line numbers. TParser keeps one token of lookahead
 * and builds objects, properties and values by recursive descent, limiting nesting with kMaxDepth.
 * TLoader walks the tree: it applies the root's properties, finds or creates each nested
 * component, applies its properties through a shared TPropertyContext, runs the collected fixups
 * once every nested object is loaded, and only then calls Loaded(). Errors carry a line number in
 * EReadError; in lenient mode, property and unknown-class errors go to a callback instead.
 */
#include "platform/stored_reader.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/class_registry.h"
#include "platform/component.h"
#include "platform/property_skip.h"
#include "platform/published_properties.h"
#include "platform/string_list.h"
#include "platform/utf8.h"

namespace zeb {

namespace {

// Read and written atomically; null means no hook is called.
std::atomic<TComponentNamedHook> gNamedHook{nullptr};

// Nesting beyond this is refused instead of exhausting the stack.
constexpr int kMaxDepth = 200;

enum class TTokenKind { End, Ident, Integer, Float, String, Binary, Symbol };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  std::string Text;  // ident, string contents, binary bytes, symbol character
  int64_t Integer = 0;
  double Float = 0;
  // The line where the token starts, so binary data spanning lines reports its first line.
  int Line = 1;
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Describes a token for error messages; identifiers and symbols show their text in double quotes.
std::string Quote(const TToken& t) {
  switch (t.Kind) {
    case TTokenKind::End: return "end of text";
    case TTokenKind::String: return "a string";
    case TTokenKind::Binary: return "binary data";
    case TTokenKind::Integer: return std::to_string(t.Integer);
    default: return "\"" + t.Text + "\"";
  }
}

class TLexer {
 public:
  explicit TLexer(std::string_view text) : FText(text) {}

  // Dispatches on the first byte after blanks; an End token carries the line where the text ran
  // out.
  TToken Next() {
    SkipBlanks();
    TToken t;
    t.Line = FLine;
    if (FPos >= FText.size()) return t;
    char c = FText[FPos];
    if (IsIdentStart(c)) {
      size_t start = FPos;
      // Dotted names: SSL.SSLOptions.CertFile, Module.Component.
      while (FPos < FText.size() &&
             (IsIdentChar(FText[FPos]) ||
              (FText[FPos] == '.' && FPos + 1 < FText.size() && IsIdentStart(FText[FPos + 1]))))
        ++FPos;
      t.Kind = TTokenKind::Ident;
      t.Text = std::string(FText.substr(start, FPos - start));
      return t;
    }
    if (c == '\'' || c == '#') return ReadString(t);
    // A sign belongs to a number only when a digit or '$' follows at once; otherwise '+' stays a
    // symbol, which is how string concatenation is recognized.
    if (IsDigit(c) || ((c == '-' || c == '+') && FPos + 1 < FText.size() && (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$')))
      return ReadNumber(t);
    if (c == '$') return ReadNumber(t);
    if (c == '{') return ReadBinary(t);
    // Any other byte, including non-ASCII ones, becomes a one-character symbol, which the parser
    // accepts only where it expects that symbol.
    ++FPos;
    t.Kind = TTokenKind::Symbol;
    t.Text = std::string(1, c);
    return t;
  }

  int Line() const { return FLine; }

 private:
  // Only '\n' advances the line counter, so a CR LF pair counts once.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++FPos;
      } else {
        break;
      }
    }
  }

  // A run of 'quoted' parts and #code parts without blanks between them.
  TToken ReadString(TToken& t) {
    // Adjacent parts join into one token: 'a'#13#10'b' gives a, CR, LF, b. A blank ends the run,
    // so parts separated by blanks need '+'.
    t.Kind = TTokenKind::String;
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        for (;;) {
          // A quoted part must close on the same line.
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
            throw EReadError(t.Line, "Unterminated string");
          char d = FText[FPos++];
          if (d == '\'') {
            // A doubled quote inside a quoted part is one literal quote: 'it''s' reads as it's.
            if (FPos < FText.size() && FText[FPos] == '\'') {
              t.Text += '\'';
              ++FPos;
              continue;
            }
            break;
          }
          t.Text += d;
        }
      } else if (c == '#') {
        ++FPos;
        uint64_t code = 0;
        size_t digits = 0;
        if (FPos < FText.size() && FText[FPos] == '$') {
          ++FPos;
          // Digits are capped at 9 hex or 10 decimal, so the value cannot overflow before the
          // range check; further digits are left unread and end the string.
          while (FPos < FText.size() && HexValue(FText[FPos]) >= 0 && digits < 9) {
            code = code * 16 + static_cast<uint64_t>(HexValue(FText[FPos++]));
            ++digits;
          }
        } else {
          while (FPos < FText.size() && IsDigit(FText[FPos]) && digits < 10) {
            code = code * 10 + static_cast<uint64_t>(FText[FPos++] - '0');
            ++digits;
          }
        }
        if (digits == 0) throw EReadError(FLine, "Character code expected after \"#\"");
        // Values above U+10FFFF and surrogate codes cannot be encoded as UTF-8 and are refused;
        // #65 and #$41 both append A.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
          throw EReadError(FLine, "Invalid character code #" + std::to_string(code));
        AppendUtf8(t.Text, static_cast<uint32_t>(code));
      } else {
        break;
      }
    }
    return t;
  }

  TToken ReadNumber(TToken& t) {
    bool negative = false;
    // The sign is consumed here; the magnitude is parsed unsigned and negated afterwards.
    if (FText[FPos] == '-' || FText[FPos] == '+') negative = FText[FPos++] == '-';
    if (FPos < FText.size() && FText[FPos] == '$') {
      ++FPos;
      size_t start = FPos;
      while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) ++FPos;
      std::string_view digits = FText.substr(start, FPos - start);
      // At most 16 hex digits fit in 64 bits, so from_chars below cannot overflow.
      if (digits.empty() || digits.size() > 16) throw EReadError(t.Line, "Invalid hexadecimal number");
      uint64_t v = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
      t.Kind = TTokenKind::Integer;
      // The 64 bits are taken as a signed pattern: $FFFFFFFFFFFFFFFF reads as -1.
      t.Integer = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
      return t;
    }
    size_t start = FPos;
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    bool isFloat = false;
    // A fraction needs a digit after the dot; otherwise the dot is left as the next token.
    if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
    // An exponent is taken only when digits follow its optional sign; otherwise the 'e' stays and
    // the check below reports an invalid number, as for 1e.
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      size_t p = FPos + 1;
      if (p < FText.size() && (FText[p] == '+' || FText[p] == '-')) ++p;
      if (p < FText.size() && IsDigit(FText[p])) {
        isFloat = true;
        FPos = p;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
      }
    }
    std::string_view number = FText.substr(start, FPos - start);
    // A number joined to letters, such as 12px, is an error rather than two tokens.
    if (FPos < FText.size() && IsIdentStart(FText[FPos]))
      throw EReadError(t.Line, "Invalid number \"" + std::string(number) + FText[FPos] + "\"");
    if (isFloat) {
      std::string s(number);
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      // Overflow in strtod gives infinity, which is refused, so 1E999 throws.
      if (!std::isfinite(v)) throw EReadError(t.Line, "Number out of range: " + s);
      t.Kind = TTokenKind::Float;
      t.Float = negative ? -v : v;
      return t;
    }
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), v, 10);
    // The negative side allows one more: -9223372036854775808 is accepted, 9223372036854775808 is
    // not.
    if (ec != std::errc() || v > static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0))
      throw EReadError(t.Line, "Number out of range: " + std::string(number));
    t.Kind = TTokenKind::Integer;
    // 0 - v in unsigned arithmetic gives the two's-complement pattern, so the magnitude of
    // INT64_MIN is negated without signed overflow.
    t.Integer = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return t;
  }

  TToken ReadBinary(TToken& t) {
    ++FPos;  // '{'
    t.Kind = TTokenKind::Binary;
    int high = -1;
    for (;;) {
      if (FPos >= FText.size()) throw EReadError(t.Line, "Unterminated binary data");
      char c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') {
        ++FLine;
        continue;
      }
      // Blanks and line breaks may fall anywhere between digits, even inside one byte: {0 A} is
      // the single byte 0x0A.
      if (c == ' ' || c == '\t' || c == '\r') continue;
      int v = HexValue(c);
      if (v < 0) throw EReadError(FLine, "Invalid character in binary data");
      if (high < 0) {
        high = v;
      } else {
        t.Text += static_cast<char>(high * 16 + v);
        high = -1;
      }
    }
    if (high >= 0) throw EReadError(t.Line, "Odd number of hexadecimal digits in binary data");
    return t;
  }

  std::string_view FText;
  size_t FPos = 0;
  int FLine = 1;
};

// FToken holds one token of lookahead. Each parse method starts on its construct's first token and
// leaves FToken on the token after it.
class TParser {
 public:
  // Primes FToken so that the first token is ready for ParseRoot or ParseSingleValue.
  explicit TParser(std::string_view text) : FLexer(text) { Advance(); }

  TStoredObject ParseRoot() {
    if (FToken.Kind == TTokenKind::End) throw EReadError(FToken.Line, "Empty description");
    if (!IsObjectStart()) throw EReadError(FToken.Line, "\"object\" expected, found " + Quote(FToken));
    TStoredObject root = ParseObject(0);
    // Any text after the root's end is an error, so a second root object in the same text is
    // refused.
    if (FToken.Kind != TTokenKind::End)
      throw EReadError(FToken.Line, "Unexpected " + Quote(FToken) + " after the end of the root object");
    return root;
  }

  TStoredValue ParseSingleValue() {
    TStoredValue v = ParseValue(0);
    if (FToken.Kind != TTokenKind::End) throw EReadError(FToken.Line, "Unexpected " + Quote(FToken) + " after the value");
    return v;
  }

 private:
  void Advance() { FToken = FLexer.Next(); }
  bool IsSymbol(char c) const { return FToken.Kind == TTokenKind::Symbol && FToken.Text[0] == c; }
  bool IsKeyword(const char* word) const { return FToken.Kind == TTokenKind::Ident && SameText(FToken.Text, word); }
  bool IsObjectStart() const { return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"); }

  void Expect(char c, const char* where) {
    if (!IsSymbol(c))
      throw EReadError(FToken.Line, std::string("\"") + c + "\" expected " + where + ", found " + Quote(FToken));
    Advance();
  }
  std::string ExpectIdent(const char* what) {
    if (FToken.Kind != TTokenKind::Ident) throw EReadError(FToken.Line, std::string(what) + " expected, found " + Quote(FToken));
    std::string s = FToken.Text;
    Advance();
    return s;
  }

  TStoredObject ParseObject(int depth) {
    // Values share this depth counter, so lists nested inside deeply nested objects count toward
    // the same limit.
    if (depth > kMaxDepth) throw EReadError(FToken.Line, "Objects nested too deeply");
    TStoredObject obj;
    obj.Line = FToken.Line;
    obj.Kind = IsKeyword("object") ? TStoredObjectKind::Object
               : IsKeyword("inherited") ? TStoredObjectKind::Inherited
                                        : TStoredObjectKind::Inline;
    Advance();
    // Without a colon the single identifier is the class, and the object stays unnamed, as in
    // object TFoo.
    std::string first = ExpectIdent("Object name or class name");
    if (IsSymbol(':')) {
      Advance();
      obj.Name = first;
      obj.ClassName = ExpectIdent("Class name");
    } else {
      obj.ClassName = first;
    }
    // Dotted identifiers are valid as property names but not here: object A.B: T is refused.
    if (obj.Name.find('.') != std::string::npos || obj.ClassName.find('.') != std::string::npos)
      throw EReadError(obj.Line, "Invalid object line");
    if (IsSymbol('[')) {  // creation order index of inherited objects; not needed here
      Advance();
      if (FToken.Kind != TTokenKind::Integer) throw EReadError(FToken.Line, "Index expected, found " + Quote(FToken));
      Advance();
      Expect(']', "after the index");
    }
    // Properties and child objects may interleave; they are kept in separate lists, so their
    // relative order is not kept.
    for (;;) {
      if (FToken.Kind == TTokenKind::End)
        throw EReadError(FToken.Line, "\"end\" of object " + (obj.Name.empty() ? obj.ClassName : obj.Name) +
                                          " (line " + std::to_string(obj.Line) + ") missing");
      if (IsKeyword("end")) {
        Advance();
        return obj;
      }
      if (IsObjectStart()) {
        obj.Children.push_back(ParseObject(depth + 1));
        continue;
      }
      obj.Properties.push_back(ParseProperty(depth));
    }
  }

  TStoredProperty ParseProperty(int depth) {
    TStoredProperty p;
    p.Line = FToken.Line;
    p.Name = ExpectIdent("Property name");
    Expect('=', "after the property name");
    p.Value = ParseValue(depth);
    return p;
  }

  TStoredValue ParseValue(int depth) {
    if (depth > kMaxDepth) throw EReadError(FToken.Line, "Values nested too deeply");
    TStoredValue v;
    v.Line = FToken.Line;
    switch (FToken.Kind) {
      case TTokenKind::Integer:
        v.Kind = TValueKind::Integer;
        v.Integer = FToken.Integer;
        Advance();
        return v;
      case TTokenKind::Float:
        v.Kind = TValueKind::Float;
        v.Float = FToken.Float;
        Advance();
        return v;
      case TTokenKind::Ident:
        v.Kind = TValueKind::Ident;
        v.Text = FToken.Text;
        Advance();
        return v;
      case TTokenKind::Binary:
        v.Kind = TValueKind::Binary;
        v.Text = FToken.Text;
        Advance();
        return v;
      case TTokenKind::String:
        v.Kind = TValueKind::String;
        v.Text = FToken.Text;
        Advance();
        // Concatenation only joins strings: 'a' + 'b' gives ab, while 'a' + 1 throws.
        while (IsSymbol('+')) {
          Advance();
          if (FToken.Kind != TTokenKind::String)
            throw EReadError(FToken.Line, "String expected after \"+\", found " + Quote(FToken));
          v.Text += FToken.Text;
          Advance();
        }
        return v;
      case TTokenKind::End:
        throw EReadError(FToken.Line, "Value expected, found end of text");
      case TTokenKind::Symbol:
        break;
    }
    // Set members may be identifiers or integers; integers are stored as decimal text, so [1, 3]
    // gives the names 1 and 3.
    if (IsSymbol('[')) {
      v.Kind = TValueKind::Set;
      Advance();
      if (IsSymbol(']')) {
        Advance();
        return v;
      }
      for (;;) {
        if (FToken.Kind == TTokenKind::Ident)
          v.Names.push_back(FToken.Text);
        else if (FToken.Kind == TTokenKind::Integer)
          v.Names.push_back(std::to_string(FToken.Integer));
        else
          throw EReadError(FToken.Line, "Set member expected, found " + Quote(FToken));
        Advance();
        if (IsSymbol(']')) {
          Advance();
          return v;
        }
        Expect(',', "between set members");
      }
    }
    if (IsSymbol('(')) {
      v.Kind = TValueKind::List;
      Advance();
      // List items need no separators; each item can be any value, including a nested list, parsed
      // one level deeper.
      while (!IsSymbol(')')) {
        if (FToken.Kind == TTokenKind::End)
          throw EReadError(FToken.Line, "\")\" of the list (line " + std::to_string(v.Line) + ") missing");
        v.Items.push_back(ParseValue(depth + 1));
      }
      Advance();
      return v;
    }
    if (IsSymbol('<')) {
      v.Kind = TValueKind::Collection;
      Advance();
      while (!IsSymbol('>')) {
        // Each item is the keyword item, an optional [index] that is read and dropped, its
        // properties, and end.
        if (!IsKeyword("item"))
          throw EReadError(FToken.Line, "\"item\" or \">\" expected in collection, found " + Quote(FToken));
        TStoredCollectionItem item;
        item.Line = FToken.Line;
        Advance();
        if (IsSymbol('[')) {
          Advance();
          if (FToken.Kind != TTokenKind::Integer) throw EReadError(FToken.Line, "Index expected, found " + Quote(FToken));
          Advance();
          Expect(']', "after the index");
        }
        while (!IsKeyword("end")) {
          if (FToken.Kind == TTokenKind::End)
            throw EReadError(FToken.Line, "\"end\" of the collection item (line " + std::to_string(item.Line) + ") missing");
          item.Properties.push_back(ParseProperty(depth + 1));
        }
        Advance();
        v.CollectionItems.push_back(std::move(item));
      }
      Advance();
      return v;
    }
    throw EReadError(FToken.Line, "Value expected, found " + Quote(FToken));
  }

  TLexer FLexer;
  TToken FToken;
};

// Applies one nested object (and its children) below `owner`.
class TLoader {
 public:
  // FPropertySkip is set only for a non-empty handler. Both SkipObject and the skip scope in Load
  // test it, so without a handler the loader stays in throwing mode.
  explicit TLoader(TComponent& root, const TSkippedHandler* onSkipped = nullptr) : FRoot(root), FOnSkipped(onSkipped) {
    FContext.Root = &root;
    FContext.Fixups = &FFixups;
    if (FOnSkipped && *FOnSkipped)
      FPropertySkip = [this](const std::string& objectPath, const std::string& property, int line,
                             const std::string& reason) { ReportProperty(objectPath, property, line, reason); };
  }

  void Load(const TStoredObject& tree) {
    // On failure, the catch clears the reading and loading flags on the root and on every
    // component reached so far, then rethrows.
    FRoot.SetLoading(true);
    try {
      // Only the description's own properties and references are skipped;
      // Loaded() below runs outside the scope.
      TPropertySkipScope skipScope(FPropertySkip ? &FPropertySkip : nullptr);
      // An existing root name is kept; the name on the object line is applied only to an unnamed
      // root.
      if (FRoot.Name().empty() && !tree.Name.empty()) Guard(tree.Line, [&] { FRoot.SetName(tree.Name); });
      FRoot.SetReading(true);
      // An empty path marks the root's own properties, which ReportProperty attributes to the
      // root's name.
      FContext.ObjectPath.clear();
      ApplyStoredProperties(FRoot, tree.Properties, FContext);
      FRoot.SetReading(false);
      for (const TStoredObject& child : tree.Children) LoadChild(FRoot, FRoot, child);
      // Fixups gathered through FContext run only after all nested objects are loaded, so
      // references to components defined later in the text can be resolved.
      for (auto& fixup : FFixups) fixup();
    } catch (...) {
      FRoot.SetReading(false);
      FRoot.SetLoading(false);
      for (TComponent* c : FLoaded) {
        c->SetReading(false);
        c->SetLoading(false);
      }
      throw;
    }
    // This runs outside the try block: an exception from Loaded() becomes an EReadError without
    // the flag cleanup. Children are called in load order, before the root.
    for (TComponent* c : FLoaded) Guard(0, [&] { c->Loaded(); });
    Guard(0, [&] { FRoot.Loaded(); });
  }

 private:
  template <class F>
  void Guard(int line, F&& f) {
    try {
      f();
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      throw EReadError(line, e.what());
    }
  }

  // The object path of a reading context starts with the component's name,
  // except below the root, whose collections give paths like "Columns[0]".
  void ReportProperty(const std::string& objectPath, const std::string& property, int line, const std::string& reason) {
    // Example: path Button1.Font with property Bogus gives Object Button1 and Property Font.Bogus;
    // path Columns[0] with property Width on a root named Form gives Object Form and Property
    // Columns[0].Width.
    TSkippedEntry entry;
    const size_t dot = objectPath.find('.');
    std::string first = objectPath.substr(0, dot);
    std::string below;
    if (first.empty() || first.find('[') != std::string::npos) {
      entry.Object = FRoot.Name();
      below = objectPath;
    } else {
      entry.Object = std::move(first);
      if (dot != std::string::npos) below = objectPath.substr(dot + 1);
    }
    entry.Property = below.empty() ? property : below + "." + property;
    entry.Line = line;
    entry.Reason = reason;
    (*FOnSkipped)(entry);
  }

  // A nested object that cannot be placed; false when errors throw.
  bool SkipObject(const TStoredObject& node, const std::string& reason) {
    // In throwing mode the caller raises the error itself.
    if (!FPropertySkip) return false;
    (*FOnSkipped)(TSkippedEntry{node.Name.empty() ? node.ClassName : node.Name, std::string(), node.Line, reason});
    return true;
  }

  void LoadChild(TComponent& owner, TComponent& parent, const TStoredObject& node) {
    TComponent* component = nullptr;
    bool created = false;
    // Only inherited and inline objects look for an existing component by name in the owner; plain
    // object lines go straight to creation.
    if (node.Kind != TStoredObjectKind::Object) component = node.Name.empty() ? nullptr : owner.FindComponent(node.Name);
    if (!component) {
      // An inline object that is not found falls through and is created like a plain object.
      if (node.Kind == TStoredObjectKind::Inherited) {
        const std::string reason = "Inherited component " + node.Name + " not found in " +
                                   (owner.Name().empty() ? owner.ClassName() : owner.Name());
        if (SkipObject(node, reason)) return;
        throw EReadError(node.Line, reason);
      }
      TComponentFactory factory = FindClass(node.ClassName);
      if (!factory) {
        if (SkipObject(node, "Class " + node.ClassName + " not found")) return;
        throw EReadError(node.Line, "Class " + node.ClassName + " not found");
      }
      Guard(node.Line, [&] { component = factory(&owner); });
      if (!component) throw EReadError(node.Line, "Class " + node.ClassName + " could not be created");
      if (component->Owner() != &owner) {
        // A factory that ignored the owner would leak the object: adopt it.
        Guard(node.Line, [&] { owner.InsertComponent(component); });
      }
      created = true;
      // If naming fails, for example because of a clash, the new component is deleted and the
      // error is thrown even in lenient mode.
      try {
        component->SetName(node.Name);
      } catch (const std::exception& e) {
        delete component;
        throw EReadError(node.Line, e.what());
      }
      // The hook runs after the component has its name and owner, before its parent and properties
      // are set.
      if (TComponentNamedHook hook = gNamedHook.load()) Guard(node.Line, [&] { hook(*component); });
    }
    component->SetLoading(true);
    // The component is recorded before its properties are applied, so a failure below still resets
    // its flags in Load's catch.
    FLoaded.push_back(component);
    // Only new components get a parent; inherited or inline components that were found keep
    // theirs.
    if (created) Guard(node.Line, [&] { component->SetParentComponent(&parent); });

    // The path is per object: a nested object starts a new path with its own name instead of
    // extending the parent's, and the saved path is restored afterwards.
    const std::string savedPath = FContext.ObjectPath;
    FContext.ObjectPath = node.Name.empty() ? node.ClassName : node.Name;
    component->SetReading(true);
    ApplyStoredProperties(*component, node.Properties, FContext);
    component->SetReading(false);
    FContext.ObjectPath = savedPath;

    // Objects nested in an inline frame belong to the frame.
    TComponent& childOwner = node.Kind == TStoredObjectKind::Inline ? *component : owner;
    for (const TStoredObject& child : node.Children) LoadChild(childOwner, *component, child);
  }

  TComponent& FRoot;
  const TSkippedHandler* FOnSkipped;
  TPropertySkipHandler FPropertySkip;  // empty: errors throw
  TPropertyContext FContext;
  std::vector<std::function<void()>> FFixups;
  std::vector<TComponent*> FLoaded;
};

}  // namespace

// Reason keeps the bare message, while what() adds the line prefix only for a positive line.
EReadError::EReadError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "Line " + std::to_string(line) + ": " + message : message),
      FLine(line),
      FReason(message) {}

std::string BinaryToStoredText(std::string_view Bytes) {
  // Digits are upper-case, high nibble first: the bytes 0x0A 0xFF give 0AFF.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string Text;
  Text.reserve(Bytes.size() * 2);
  for (unsigned char C : Bytes) {
    Text += kDigits[C >> 4];
    Text += kDigits[C & 15];
  }
  return Text;
}

std::string TStoredValue::Describe() const {
  switch (Kind) {
    case TValueKind::Integer: return "integer " + std::to_string(Integer);
    case TValueKind::Float: return "number " + published_detail::FloatToText(Float);
    case TValueKind::Ident: return "identifier " + Text;
    case TValueKind::String: return "string";
    case TValueKind::Set: return "set";
    case TValueKind::List: return "list";
    case TValueKind::Collection: return "collection";
    case TValueKind::Binary: return "binary data";
  }
  // Reached only for a Kind value outside the listed enumerators.
  return "value";
}

// The parser reads the caller's text in place, so the text only needs to live for the duration of
// the call.
TStoredObject ParseStoredText(std::string_view text) {
  TParser parser(text);
  return parser.ParseRoot();
}

TStoredValue ParseStoredValue(std::string_view text) {
  TParser parser(text);
  return parser.ParseSingleValue();
}

void LoadComponentFromTree(TComponent& root, const TStoredObject& tree) {
  // Without a handler, the first error throws.
  TLoader loader(root);
  loader.Load(tree);
}

void LoadComponentFromTree(TComponent& root, const TStoredObject& tree, const TSkippedHandler& OnSkipped) {
  TLoader loader(root, &OnSkipped);
  loader.Load(tree);
}

void LoadComponentFromText(TComponent& root, std::string_view text) {
  // The whole text is parsed first, so a syntax error anywhere throws before any property is
  // applied to root.
  TStoredObject tree = ParseStoredText(text);
  LoadComponentFromTree(root, tree);
}

void SetComponentNamedHook(TComponentNamedHook hook) { gNamedHook.store(hook); }

}  // namespace zeb
