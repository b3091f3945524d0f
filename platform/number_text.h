#pragma once
// Numbers as a user types them into a cell: an optional sign, digits, and for
// fractions one decimal separator (the session's) and an optional exponent.
// Nothing else is read: no thousands separators and no other decimal
// separator (in a "." locale "3,5" would otherwise become 35 or 3), no
// "Infinity" or "NaN", no hexadecimal. Blanks around the number are ignored.
// A text that does not read gives the reason instead, in words for the user.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zeb {

// The number, or why the text is none (""3,5" is not a number").
using TTypedInteger = std::variant<int64_t, std::string>;
using TTypedDecimal = std::variant<double, std::string>;

// Whole numbers only: "12.5" (or "12,5" where "," separates decimals) is
// refused as "not a whole number", never rounded.
TTypedInteger ReadTypedInteger(std::string_view text, char decimalSeparator);
// A finite number; out-of-range results (1e999) are refused.
TTypedDecimal ReadTypedDecimal(std::string_view text, char decimalSeparator);

}  // namespace zeb
