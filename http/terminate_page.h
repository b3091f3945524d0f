#pragma once
// The document-replacing script sent for refused or failed requests, and the
// redirect script.

#include <string>
#include <vector>

namespace zeb {

// A JavaScript string literal (in double quotes) that is safe inside an HTML
// script element: "<", ">", quotes, backslashes, line ends, comment marks and
// control characters are escaped or dropped; never a regular expression.
std::string JSQuotedString(const std::string& Text);
// Escapes &, <, >, " and ' for HTML text.
std::string HtmlEscape(const std::string& Text);

// Msg is placed into the template HTML-escaped (messages carry client text).
// Without a template the page is "<html>" + escaped message + "</html>".
std::string zebTerminateMsg(const std::string& Msg, const std::string& Url, const std::string& Cookie,
                            const std::vector<std::string>& Template, bool IsAjax);
std::string zebRedirect(const std::string& Cookie, const std::string& Url, bool IsAjax);

}  // namespace zeb
