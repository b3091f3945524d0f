/*
 * Turns a terminate reason into its log text, and a user agent string into platform bits by
 * searching it for device names.
 */
#include "session/session_types.h"

namespace zeb {

const char* ZebTerminateReasonText(TZebTerminateReason Reason) {
  switch (Reason) {
    case trSessionTimedOut: return "Session Timed Out.";
    case trShadowSession: return "Shadow Session Terminated.";
    case trUserTerminated: return "Terminated By User.";
    case trServerTerminated: return "Server Shutdown.";
    case trBrowserClosed: return "Browser Window Closed.";
    case trLimitPerIP: return "Limitation: One Session Per IP.";
    case trLimitPerPC: return "Limitation: One Session Per PC.";
    // trUnknown, and any value outside the enum, gives "Unknown".
    case trUnknown: break;
  }
  return "Unknown";
}

TZebPlatform ZebPlatformOf(const std::string& UserAgent) {
  auto Has = [&UserAgent](const char* Text) { return UserAgent.find(Text) != std::string::npos; };
  TZebPlatform Bits = 0;
  // iPad is tested first, so an agent naming both iPad and iPhone counts as a tablet.
  if (Has("iPad")) {
    Bits |= upTablet | upiPad;
  } else if (Has("iPhone") || Has("iPod")) {
    Bits |= upPhone | upiPhone;
    if (Has("iPod")) Bits |= upiPod;
  } else if (Has("Android") || Has("Silk")) {
    // Android or Silk counts as a phone only when "Mobile" appears, otherwise as a tablet.
    Bits |= Has("Mobile") ? upPhone : upTablet;
  } else if (Has("Windows Phone") || Has("IEMobile")) {
    Bits |= upPhone;
  }
  // E.g. an Android agent with "Mobile" gives upPhone, upMobile and upAndroid, 22; anything
  // without phone or tablet bits is exactly upDesktop, 1.
  if (Bits & (upPhone | upTablet)) {
    Bits |= upMobile;
    if (Has("Android") || Has("Silk")) Bits |= upAndroid;
    if (Bits & (upiPhone | upiPad | upiPod)) Bits |= upiOS;
  } else {
    Bits = upDesktop;
  }
  return Bits;
}

}  // namespace zeb
