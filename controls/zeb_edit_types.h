#pragma once
// Value types shared by the text controls (edit, memo, combo box): character
// case, the end-of-line key event, scroll bars, combo styles and item modes.

#include "platform/published_properties.h"

namespace zeb {

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
ZEB_ENUM_NAMES(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")

enum TZebCharEOLEventType { ceKeyPress, ceKeyDown };
ZEB_ENUM_NAMES(TZebCharEOLEventType, "ceKeyPress", "ceKeyDown")

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
ZEB_ENUM_NAMES(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
ZEB_ENUM_NAMES(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")

// umNameValue: the browser's value of a chosen item is its id, not its text.
enum TZebItemMode { umNameOnly, umNameValue };
ZEB_ENUM_NAMES(TZebItemMode, "umNameOnly", "umNameValue")

// urmNotEditable: a read-only field is sent as not editable (its text can
// still be selected and, for a combo box, its list opened) instead of read-only.
enum TZebReadOnlyMode { urmDefault, urmNotEditable };
ZEB_ENUM_NAMES(TZebReadOnlyMode, "urmDefault", "urmNotEditable")

}  // namespace zeb
