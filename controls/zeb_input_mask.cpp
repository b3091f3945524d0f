/*
 * Turns the text a masked edit shows into the text the application reads, and registers the mask's
 * settings for stored descriptions. All the work is done on code points, so a multi-byte UTF-8
 * mask character counts as one position. Unmask applies its steps in a fixed order, so blanks made
 * from mask characters are then dropped by RemoveWhiteSpace.
 */
#include "controls/zeb_input_mask.h"

#include <vector>

#include "platform/utf8.h"

namespace zeb {

namespace {

// Splits UTF-8 text into code points; NextUtf8CodePoint moves Pos past each code point it reads,
// which ends the loop.
std::vector<uint32_t> CodePoints(const std::string& Text) {
  std::vector<uint32_t> Out;
  for (std::size_t Pos = 0; Pos < Text.size();) Out.push_back(NextUtf8CodePoint(Text, Pos));
  return Out;
}

bool IsMaskPosition(uint32_t C) { return C == '9' || C == 'a' || C == '*'; }

}  // namespace

const TPublishedClass& TZebInputMask::StaticPublished() {
  using C = TZebInputMask;
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Str("Mask", &C::Mask, &C::SetMask)
                                           .Str("MaskChar", &C::MaskChar, &C::SetMaskChar)
                                           .Bool("UnmaskText", &C::UnmaskText, &C::SetUnmaskText)
                                           .Bool("RemoveWhiteSpace", &C::RemoveWhiteSpace, &C::SetRemoveWhiteSpace)
                                           .Bool("RemoveMaskChar", &C::RemoveMaskChar, &C::SetRemoveMaskChar)
                                           .Build();
  return Table;
}

void TZebInputMask::SetMaskChar(const std::string& Value) {
  // One character: the first of the text, "_" for none.
  if (Value.empty()) {
    FMaskChar = "_";
    return;
  }
  std::size_t Pos = 0;
  FMaskChar = Utf8Of(NextUtf8CodePoint(Value, Pos));
}

std::string TZebInputMask::Unmask(const std::string& Text) const {
  if (!Active()) return Text;
  std::vector<uint32_t> Chars = CodePoints(Text);
  if (FUnmaskText) {
    const std::vector<uint32_t> Mask = CodePoints(FMask);
    std::vector<uint32_t> Kept;
    for (std::size_t I = 0; I < Chars.size(); ++I)
      if (I >= Mask.size() || IsMaskPosition(Mask[I])) Kept.push_back(Chars[I]);
    Chars.swap(Kept);
  }
  if (FRemoveMaskChar) {
    std::size_t Pos = 0;
    const uint32_t MaskChar = NextUtf8CodePoint(FMaskChar, Pos);
    for (uint32_t& C : Chars)
      if (C == MaskChar) C = ' ';
  }
  std::string Out;
  for (uint32_t C : Chars)
    if (!(FRemoveWhiteSpace && C == ' ')) AppendUtf8(Out, C);
  return Out;
}

}  // namespace zeb
