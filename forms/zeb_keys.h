#pragma once
// Session-wide and per-form keyboard settings: the navigation keys (moving
// between fields, submit and cancel) and the monitored keys (key ranges the
// browser reports). Both are written to the page as small JSON objects that
// the client script reads (zebVars.gNavigate / zebVars.mKeys, or the form
// panel's gNavigate / mKeys).

#include <string>

#include "components/zeb_js_utils.h"
#include "platform/collection.h"
#include "platform/published_properties.h"

namespace zeb {

ZEB_ENUM_NAMES(TZebShiftStateFlag, "ssShift", "ssAlt", "ssCtrl")

// One navigation key: its code (0: none), whether the browser also handles
// it, and the shift state.
class TZebNavigateKey : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebNavigateKey)
 public:
  TZebNavigateKey() = default;
  TZebNavigateKey(int Key, TZebShiftState Shift) : Key(Key), Shift(Shift) {}
  int Key = 0;
  bool HandleBrowser = false;
  TZebShiftState Shift;
  // "{k:13,h:true,s:0}" (k left out when 0).
  std::string ToJSON() const;
};

class TZebNavigateKeys : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebNavigateKeys)
 public:
  explicit TZebNavigateKeys(bool EnabledByDefault = true) : Enabled(EnabledByDefault) {}
  bool Enabled;
  bool SelectText = false;
  bool HandleTabs = true;
  bool Cycle = true;
  TZebNavigateKey Next{13, {}};
  TZebNavigateKey Prior{13, {ussShift}};
  TZebNavigateKey KeySubmit;
  TZebNavigateKey KeyCancel;
  // "{}" when disabled, else "{e:true,...,gn:{..},gp:{..},gs:{..},gc:{..}}".
  std::string ToJSON() const;
};

// The form's own navigation keys: disabled unless the form enables them.
class TZebFormNavigateKeys : public TZebNavigateKeys {
  ZEB_PUBLISHED_CLASS(TZebFormNavigateKeys)
 public:
  TZebFormNavigateKeys() : TZebNavigateKeys(false) {}
};

class TZebMonitoredKey : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TZebMonitoredKey)
 public:
  int KeyStart = 0;
  int KeyEnd = 0;
  std::string CharStart;
  std::string CharEnd;
  bool HandleBrowser = true;
  std::string ToJSON() const;
};

class TZebMonitoredKeys : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebMonitoredKeys)
 public:
  TZebMonitoredKeys();
  bool Enabled = false;
  bool KeyHandleAll = true;
  bool KeyEnableAll = false;
  TCollection& Keys() { return FKeys; }
  const TCollection& Keys() const { return FKeys; }
  TZebMonitoredKey& AddKey(int KeyStart, int KeyEnd = 0);
  // "{e:true,ea:true,ha:false,a:[...]}" (members only when they differ from false/true).
  std::string ToJSON() const;

 private:
  TCollection FKeys;
};

}  // namespace zeb
