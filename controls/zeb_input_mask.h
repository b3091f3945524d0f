#pragma once
// TZebInputMask: the input mask of an edit. The browser's mask plug-in reads
// the twin member zebInpMaskObj ({mask, placeholder}); the mask positions
// are "9" (digit), "a" (letter) and "*" (any character), every other mask
// character is a literal that the plug-in writes itself.
//
// The server keeps the text as the browser shows it; Unmask gives what the
// application reads as Text: literals removed (UnmaskText), mask characters
// as blanks (RemoveMaskChar), blanks removed (RemoveWhiteSpace), in that order.

#include <string>

#include "platform/published_properties.h"

namespace zeb {

class TZebInputMask : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebInputMask)
 public:
  const std::string& Mask() const { return FMask; }
  void SetMask(const std::string& Value) { FMask = Value; }
  // One character (UTF-8); "_" by default.
  const std::string& MaskChar() const { return FMaskChar; }
  void SetMaskChar(const std::string& Value);
  bool UnmaskText() const { return FUnmaskText; }
  void SetUnmaskText(bool Value) { FUnmaskText = Value; }
  bool RemoveWhiteSpace() const { return FRemoveWhiteSpace; }
  void SetRemoveWhiteSpace(bool Value) { FRemoveWhiteSpace = Value; }
  bool RemoveMaskChar() const { return FRemoveMaskChar; }
  void SetRemoveMaskChar(bool Value) { FRemoveMaskChar = Value; }

  bool Active() const { return !FMask.empty(); }
  // The text the application reads for a masked text (see the top).
  std::string Unmask(const std::string& Text) const;

 private:
  std::string FMask;
  std::string FMaskChar = "_";
  bool FUnmaskText = false;
  bool FRemoveWhiteSpace = false;
  bool FRemoveMaskChar = true;
};

}  // namespace zeb
