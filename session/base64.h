#pragma once
// Base64 (RFC 4648, standard alphabet with padding) for the callback URLs of
// external windows and Base64-wrapped replies.

#include <optional>
#include <string>
#include <string_view>

namespace zeb {

std::string ZebBase64Encode(std::string_view Data);
// Blanks and line ends are skipped; "-" and "_" are read as "+" and "/";
// missing padding is accepted. nullopt on any other character.
std::optional<std::string> ZebBase64Decode(std::string_view Text);

}  // namespace zeb
