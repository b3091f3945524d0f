#pragma once
// The fourteen-digit date-time text ("yyyymmddhhnnss") that carries dates
// between the browser and the server.

#include <string>

#include "platform/date_time.h"

namespace zeb {

std::string zebDateTimeToString(TDateTime Value);
// Exactly 14 characters, else 0. Year, month and day must parse (else 0);
// the time of day is added when hour, minute and second all parse. An
// impossible date or time raises EConvertError.
TDateTime zebStringToDateTime(const std::string& Text);

}  // namespace zeb
