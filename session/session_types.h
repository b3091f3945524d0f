#pragma once
// Small value types of the session layer: why a session ended, the platform
// bits of a user agent and the client flags of the application object.

#include <cstdint>
#include <string>

namespace zeb {

enum TZebTerminateReason : uint8_t {
  trUnknown,
  trSessionTimedOut,
  trShadowSession,
  trUserTerminated,
  trServerTerminated,
  trBrowserClosed,
  trLimitPerIP,
  trLimitPerPC
};

// The text written to the log when a session with this reason is destroyed.
const char* ZebTerminateReasonText(TZebTerminateReason Reason);

// Platform bits of a user agent.
enum TZebPlatformBit : uint32_t {
  upDesktop = 1,
  upMobile = 2,
  upPhone = 4,
  upTablet = 8,
  upAndroid = 16,
  upiPhone = 32,
  upiPad = 64,
  upiPod = 128,
  upiOS = 256
};
using TZebPlatform = uint32_t;

// Bits of the user agent: phones and tablets also get upMobile, Android or
// Silk adds upAndroid, any iOS device adds upiOS; everything else is upDesktop.
TZebPlatform ZebPlatformOf(const std::string& UserAgent);

// Client flags of the application object (SetClientInfo).
enum TZebClientInfoFlag : uint32_t {
  ciIE = 0x1,
  ciIE6 = 0x2,
  ciIE7 = 0x4,
  ciIE8 = 0x8,
  ciIE9 = 0x10,
  ciIE10 = 0x20,
  ciIE11 = 0x40,
  ciFireFox = 0x80,
  ciFireFox2 = 0x100,
  ciFireFox3 = 0x200,
  ciOpera = 0x400,
  ciChrome = 0x800,
  ciSafari = 0x1000,
  ciSafari2 = 0x2000,
  ciSafari3 = 0x4000,
  ciSafari4 = 0x8000,
  ciWebKit = 0x10000,
  ciLinux = 0x20000,
  ciWindows = 0x40000,
  ciMac = 0x80000
};
using TZebClientInfo = uint32_t;

struct TZebClientInfoRec {
  std::string BrowserType;
  int BrowserVersion = 0;
  std::string OSType;
};

}  // namespace zeb
