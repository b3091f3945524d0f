/*
 * Reads numeric request parameters by name and accepts one only when its whole trimmed text is a
 * number within range. Outputs are assigned only when every needed value passes.
 */
#include "components/zeb_browser_values.h"

#include <cstdlib>

#include "js/js_string_utils.h"
#include "js/zeb_strings.h"

namespace zeb {

// Parsed as a double and then cut towards zero: "12.9" in 0..100 gives 12. "12px", empty text or
// text over 12 characters is refused, and the negated range test also refuses NaN.
bool ZebParamInt(TZebStrings& Params, const std::string& Name, int Min, int Max, int& Value) {
  const std::string Text = Trim(Params.Values(Name));
  if (Text.empty() || Text.size() > 12) return false;
  char* End = nullptr;
  const double Parsed = std::strtod(Text.c_str(), &End);
  if (!End || *End != '\0' || !(Parsed >= Min && Parsed <= Max)) return false;
  Value = static_cast<int>(Parsed);
  return true;
}

bool ZebBrowserSize(TZebStrings& Params, int& Width, int& Height, const char* WName, const char* HName) {
  int W = 0, H = 0;
  // Read into locals first, so a valid width with a bad height leaves both outputs untouched.
  if (!ZebParamInt(Params, WName, 0, kZebMaxBrowserSize, W) || !ZebParamInt(Params, HName, 0, kZebMaxBrowserSize, H))
    return false;
  Width = W;
  Height = H;
  return true;
}

bool ZebBrowserPosition(TZebStrings& Params, int& X, int& Y, const char* XName, const char* YName) {
  int PX = 0, PY = 0;
  if (!ZebParamInt(Params, XName, -kZebMaxBrowserSize, kZebMaxBrowserSize, PX) ||
      !ZebParamInt(Params, YName, -kZebMaxBrowserSize, kZebMaxBrowserSize, PY))
    return false;
  X = PX;
  Y = PY;
  return true;
}

}  // namespace zeb
