#pragma once
// A small CSS reader for the framework's own style sheets: it splits a text
// into rules and declarations so that single values (theme metrics) can be
// looked up. It does not understand nesting (@media) or escapes; such rules
// simply yield nothing useful. Every step is linear in the input length.

#include <string>
#include <string_view>
#include <vector>

namespace zeb {

// One declaration "Name: Value" of a rule.
class TseCSSAttribute {
 public:
  TseCSSAttribute(std::string name, std::string value)
      : FName(std::move(name)), FValue(std::move(value)) {}
  const std::string& Name() const noexcept { return FName; }
  const std::string& Value() const noexcept { return FValue; }

 private:
  std::string FName;
  std::string FValue;
};

// One rule: its selector text, its raw text (up to and including "}") and
// its declarations in the order written.
class TseCSSElement {
 public:
  TseCSSElement(std::string name, std::string text)
      : FName(std::move(name)), FText(std::move(text)) {}

  const std::string& Name() const noexcept { return FName; }
  const std::string& Text() const noexcept { return FText; }
  int Count() const noexcept { return static_cast<int>(FAttributes.size()); }
  const TseCSSAttribute& Attributes(int index) const { return FAttributes.at(index); }

  // The first declaration named `name` (ignoring case), or nullptr.
  const TseCSSAttribute* FindAttribute(std::string_view name) const noexcept;
  void AddAttribute(std::string name, std::string value);

 private:
  std::string FName;
  std::string FText;
  std::vector<TseCSSAttribute> FAttributes;
};

class TseCSSParser {
 public:
  // Replaces the rules with those of `css`.
  void Parse(std::string_view css);
  void Clear() noexcept { FElements.clear(); }

  // Visits every rule whose whole selector equals `selector` (ignoring case);
  // each one sets the result to its value of `property`, or to empty when it
  // lacks it. So the last such rule decides.
  std::string GetExactValue(std::string_view selector, std::string_view property) const;
  // The first rule whose selector equals `selector`, or whose comma-separated
  // selector list contains it (ignoring case); its value of `property`.
  std::string GetValue(std::string_view selector, std::string_view property) const;

  int Count() const noexcept { return static_cast<int>(FElements.size()); }
  const TseCSSElement& Elements(int index) const { return FElements.at(index); }

  // Exposed for tests: the text with every closed "/* ... */" comment removed;
  // an unclosed comment and everything after it stays as it is.
  static std::string RemoveComments(std::string_view css);

 private:
  void ParseRule(std::string_view rule);

  std::vector<TseCSSElement> FElements;
};

}  // namespace zeb
