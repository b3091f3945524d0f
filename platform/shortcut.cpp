/*
 * Turns a stored shortcut into display text. KeyName names the key in the low byte, and
 * ShortCutToText puts the modifiers in front in the fixed order Ctrl, Shift, Alt.
 */
#include "platform/shortcut.h"

namespace zeb {

namespace {

std::string KeyName(unsigned Key) {
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return std::string(1, static_cast<char>(Key));
  // Covers F1 to F24: for example, 0x74 - 0x6F = 5 gives "F5".
  if (Key >= 0x70 && Key <= 0x87) return "F" + std::to_string(Key - 0x6F);
  // For example, 0x63 gives "Num 3".
  if (Key >= 0x60 && Key <= 0x69) return "Num " + std::to_string(Key - 0x60);
  switch (Key) {
    case 0x08: return "BkSp";
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x21: return "PgUp";
    case 0x22: return "PgDn";
    case 0x23: return "End";
    case 0x24: return "Home";
    case 0x25: return "Left";
    case 0x26: return "Up";
    case 0x27: return "Right";
    case 0x28: return "Down";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    default: return "";
  }
}

}  // namespace

std::string ShortCutToText(TShortCut ShortCut) {
  const std::string Key = KeyName(ShortCut & 0xFFu);
  // A key without a name yields empty text even when modifier bits are set, so 0x4000 alone gives
  // "".
  if (Key.empty()) return "";
  std::string Text;
  if (ShortCut & scCtrl) Text += "Ctrl+";
  if (ShortCut & scShift) Text += "Shift+";
  if (ShortCut & scAlt) Text += "Alt+";
  return Text + Key;
}

}  // namespace zeb
