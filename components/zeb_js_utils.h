#pragma once
// Small helpers of the component layer's JavaScript writing and of reading
// what the browser sent.

#include <string>
#include <string_view>

#include "js/js_markers.h"  // GetEocMark, RemoveJSDelimeter
#include "platform/charset.h"  // EncodeCharSet, DecodeCharSet
#include "platform/enum_set.h"

namespace zeb {

class TExtObject;

enum TZebShiftStateFlag { ussShift, ussAlt, ussCtrl };
using TZebShiftState = TSet<TZebShiftStateFlag>;

// The quoted event URL of the session for a twin and an event, followed by
// +_S_ID: "<uri>?IsEvent=1&Obj=T[&Root=root]&Evt=event&"+_S_ID.
std::string GetEventUrl(TExtObject* Twin, const std::string& Event, const std::string& Root = "");
// The same for the event "data" (the load URL of data stores).
std::string GetDataEventUrl(TExtObject* Twin, const std::string& Root = "");
// Every "%" with two hexadecimal digits becomes that byte; other "%" stay.
std::string URIDecode(std::string_view Bytes);
// Percent-decoded, converted from the charset (the current request's, else
// utf-8) and stripped of every zero-width space.
std::string DecodeParam(std::string_view Value, const std::string& CharSet = "");
// The first four characters are "text" (any case).
bool IsTextMime(std::string_view Type);
// CR LF, CR and LF each become "<br>".
std::string ConvertCR(std::string_view Text);
// Each character's low byte.
std::string StrToRaw(std::string_view Text);
// Shift for bit 1, Alt for 2, Ctrl for 4; other bits ignored.
TZebShiftState GetShiftState(int Number);

}  // namespace zeb
