/*
 * Builds the script that replaces a browser page with a message, or sends it elsewhere.
 * JSQuotedString turns text into a double-quoted JavaScript literal that can sit inside a script
 * element; zebTerminateMsg fills the message template and writes it with document.write;
 * zebRedirect assigns window.location. The caller's Cookie text always comes first in the script.
 * For an Ajax request the script gets _clat_(); appended and is returned bare; otherwise
 * WrapScript puts it inside a script element.
 */
#include "http/terminate_page.h"

#include "js/js_encoding.h"

namespace zeb {

namespace {

// Searching resumes after the inserted text, so a To that contains From is not replaced again:
// From "a", To "aa" on "a" gives "aa", not an endless loop. An empty From would match at every
// position, so it returns at once.
void ReplaceAll(std::string& Text, const std::string& From, const std::string& To) {
  if (From.empty()) return;
  size_t Position = 0;
  while ((Position = Text.find(From, Position)) != std::string::npos) {
    Text.replace(Position, From.size(), To);
    Position += To.size();
  }
}

std::string WrapScript(const std::string& Script, bool IsAjax) {
  if (IsAjax) return Script;
  return "<script type=\"text/javascript\">" + Script + "</script>";
}

}  // namespace

std::string JSQuotedString(const std::string& Text) {
  std::string Result;
  Result.reserve(Text.size() + 16);
  Result += '"';
  for (size_t I = 0; I < Text.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    switch (C) {
      case '\\': Result += "\\\\"; break;
      case '"': Result += "\\\""; break;
      case '<': Result += "\\x3C"; break;
      case '>': Result += "\\x3E"; break;
      case '/':
        // "/*" and "*/" would look like response markers.
        if (I + 1 < Text.size() && Text[I + 1] == '*') Result += "\\/";
        else Result += '/';
        break;
      case '*':
        if (I + 1 < Text.size() && Text[I + 1] == '/') Result += "\\*";
        else Result += '*';
        break;
      case '\r':
        // A "\r\n" pair counts as one line end: the "\n" is skipped, so the pair gives one "\n"
        // escape, not two.
        if (I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
        Result += "\\n";
        break;
      case '\n': Result += "\\n"; break;
      case '\t': Result += "\\t"; break;
      default:
        if (C < 0x20 || C == 0x7F) break;  // control characters never reach the page
        // U+2028 and U+2029 end a line in older script engines.
        if (C == 0xE2 && I + 2 < Text.size() && static_cast<unsigned char>(Text[I + 1]) == 0x80 &&
            (static_cast<unsigned char>(Text[I + 2]) == 0xA8 || static_cast<unsigned char>(Text[I + 2]) == 0xA9)) {
          Result += static_cast<unsigned char>(Text[I + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          I += 2;
          break;
        }
        // Other bytes, including the parts of other multi-byte UTF-8 characters, pass through
        // unchanged.
        Result += static_cast<char>(C);
    }
  }
  Result += '"';
  return Result;
}

std::string HtmlEscape(const std::string& Text) { return HtmlEncode(Text); }

// Template lines are joined with "\r\n". The message and URL are HTML-escaped before they replace
// their markers, and the whole page then becomes one quoted literal.
std::string zebTerminateMsg(const std::string& Msg, const std::string& Url, const std::string& Cookie,
                            const std::vector<std::string>& Template, bool IsAjax) {
  std::string Literal;
  if (!Template.empty()) {
    try {
      std::string Page;
      for (size_t I = 0; I < Template.size(); ++I) {
        if (I > 0) Page += "\r\n";
        Page += Template[I];
      }
      ReplaceAll(Page, "[###message###]", HtmlEscape(Msg));
      ReplaceAll(Page, "[###url###]", HtmlEscape(Url));
      Literal = JSQuotedString(Page);
    } catch (const std::exception& E) {
      // If building the page throws, the written page is the exception's message, HTML-escaped and
      // then quoted.
      Literal = JSQuotedString(HtmlEscape(E.what()));
    }
  } else {
    // Without a template the literal is a concatenation expression, so only the escaped message
    // passes through JSQuotedString.
    Literal = "\"<html>\"+" + JSQuotedString(HtmlEscape(Msg)) + "+\"</html>\"";
  }
  std::string Script = Cookie;
  if (IsAjax) Script += "_clat_();";
  // The before-unload handler is cleared before dc.open() replaces the document, so that handler
  // does not run for the replacement.
  Script += "var w=window;var dc=w.document;w.onbeforeunload=null;dc.open();dc.write(" + Literal + ");dc.close();";
  return WrapScript(Script, IsAjax);
}

std::string zebRedirect(const std::string& Cookie, const std::string& Url, bool IsAjax) {
  std::string Script = Cookie;
  if (IsAjax) Script += "_clat_();";
  // The URL sits inside a double-quoted literal: keep it from closing it.
  std::string Quoted = JSQuotedString(Url);
  Script += "window.onunload=null;window.onbeforeunload=null;window.location=" + Quoted + ";";
  return WrapScript(Script, IsAjax);
}

}  // namespace zeb
