/*
 * Parses style sheet text into TseCSSElement rules held by TseCSSParser and answers single-value
 * lookups over them. Parse strips closed comments and cuts the text after each "}". It trims each
 * piece, drops its line breaks and hands it to ParseRule, which splits the selector from the body
 * and collects "name: value" declarations. GetExactValue and GetValue then scan the stored rules
 * in order, comparing names with SameText.
 */
#include "session/css_parser.h"

#include "platform/string_list.h"  // SameText

namespace zeb {

namespace {

// Any byte up to and including the space counts as blank, controls included; the unsigned cast
// keeps UTF-8 bytes at or above 0x80 from counting.
bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimView(std::string_view s) noexcept {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Breaks are removed rather than replaced, so "color:\nred" becomes "color:red" and a selector
// list split over lines is joined.
std::string WithoutLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

const TseCSSAttribute* TseCSSElement::FindAttribute(std::string_view name) const noexcept {
  for (const auto& attribute : FAttributes)
    if (SameText(attribute.Name(), name)) return &attribute;
  return nullptr;
}

void TseCSSElement::AddAttribute(std::string name, std::string value) {
  FAttributes.emplace_back(std::move(name), std::move(value));
}

std::string TseCSSParser::RemoveComments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  size_t pos = 0;
  while (pos < css.size()) {
    const size_t open = css.find("/*", pos);
    // A comment closes only after its own "/*", so "/*/" is still open.
    const size_t close = open == std::string_view::npos ? open : css.find("*/", open + 2);
    if (close == std::string_view::npos) {
      out.append(css.substr(pos));
      break;
    }
    out.append(css.substr(pos, open - pos));
    pos = close + 2;
  }
  return out;
}

void TseCSSParser::Parse(std::string_view css) {
  FElements.clear();
  const std::string text = RemoveComments(css);
  const std::string_view view(text);
  size_t pos = 0;
  // Text after the last "}" is an unfinished rule and is dropped.
  for (size_t close; (close = view.find('}', pos)) != std::string_view::npos; pos = close + 1) {
    // The piece keeps its "}", so in the body the last declaration is followed by "}" and needs
    // its own ";" to be read.
    const std::string rule = WithoutLineBreaks(TrimView(view.substr(pos, close + 1 - pos)));
    if (!rule.empty()) ParseRule(rule);
  }
}

void TseCSSParser::ParseRule(std::string_view rule) {
  const size_t open = rule.find('{');
  if (open == std::string_view::npos) return;
  const std::string_view selector = TrimView(rule.substr(0, open));
  if (selector.empty()) return;
  // The element keeps both the trimmed selector and the whole rule text, for Text().
  TseCSSElement element{std::string(selector), std::string(rule)};

  const std::string_view body = rule.substr(open + 1);
  size_t start = 0;
  // The next ":" at or after `start`, remembered so that a long run of
  // declarations without ":" is scanned once, not once per declaration.
  size_t colon = body.find(':');
  while (start < body.size()) {
    const size_t semicolon = body.find(';', start);
    if (semicolon == std::string_view::npos) break;  // a last declaration without ";" is ignored
    // The stored colon is searched again only once it falls behind start. For body "a;b;c:d;" it
    // is found once at 5; the pieces "a" and "b" end before it and are skipped, and "c" gets value
    // "d".
    if (colon != std::string_view::npos && colon < start) colon = body.find(':', start);
    // No ":" is left anywhere ahead, so no later declaration can be read.
    if (colon == std::string_view::npos) break;
    if (colon < semicolon) {
      std::string_view name = TrimView(body.substr(start, colon - start));
      std::string_view value = TrimView(body.substr(colon + 1, semicolon - colon - 1));
      // Only an empty name is dropped; "a: ;" is kept as a with an empty value.
      if (!name.empty()) element.AddAttribute(std::string(name), std::string(value));
    }
    start = semicolon + 1;
  }
  // A rule is stored even when it has no readable declarations.
  FElements.push_back(std::move(element));
}

std::string TseCSSParser::GetExactValue(std::string_view selector, std::string_view property) const {
  std::string result;
  for (const auto& element : FElements) {
    if (!SameText(element.Name(), selector)) continue;
    const TseCSSAttribute* attribute = element.FindAttribute(property);
    // Later matching rules overwrite earlier ones, even with an empty value when they lack the
    // property.
    result = attribute ? attribute->Value() : std::string();
  }
  return result;
}

namespace {

bool SelectorListContains(std::string_view list, std::string_view selector) {
  // The whole list is tried first, so an exact selector matches without splitting; otherwise each
  // comma piece is trimmed, so "h1, h2" contains "h2".
  if (SameText(list, selector)) return true;
  if (list.find(',') == std::string_view::npos) return false;
  size_t pos = 0;
  while (true) {
    const size_t comma = list.find(',', pos);
    const std::string_view part =
        TrimView(list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    if (SameText(part, selector)) return true;
    if (comma == std::string_view::npos) return false;
    pos = comma + 1;
  }
}

}  // namespace

std::string TseCSSParser::GetValue(std::string_view selector, std::string_view property) const {
  for (const auto& element : FElements) {
    if (!SelectorListContains(element.Name(), selector)) continue;
    const TseCSSAttribute* attribute = element.FindAttribute(property);
    // The first rule that matches ends the search, even when it lacks the property and later rules
    // have it.
    return attribute ? attribute->Value() : std::string();
  }
  return {};
}

}  // namespace zeb
