#pragma once
// Value objects of the main module's settings: background pictures, the
// viewport meta settings of the start-up page, the large-toolkit modes and
// the data-module options.

#include <string>

#include "platform/graphic.h"
#include "platform/published_properties.h"
#include "session/zeb_app_base.h"

namespace zeb {

class TZebGUISession;

// A background: a URL, or a picture written to the cache and served by URL.
class TZebPicture : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebPicture)
 public:
  TZebGraphic Picture;
  std::string Url;
  bool Fit = false;
  bool Empty() const { return Url.empty() && Picture.Empty(); }
  // Url when set, else the picture written to the session's cache and turned
  // into a URL, else empty. Throws when the picture cannot be written.
  std::string ImageUrl() const;
};

// The viewport meta settings. The values live in a TZebViewportSettings (the
// main module's own record for the desktop, which the start-up page reads).
class TZebCustomViewport : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebCustomViewport)
 public:
  explicit TZebCustomViewport(TZebViewportSettings* Target);
  TZebViewportSettings& Values() { return *FTarget; }
  const TZebViewportSettings& Values() const { return *FTarget; }
  // Copies the four scale and scroll values (not MaskScrollable).
  void Assign(const TZebCustomViewport& Source);

 protected:
  TZebViewportSettings FOwn;
  TZebViewportSettings* FTarget;
};

class TZebDesktopViewport : public TZebCustomViewport {
  ZEB_PUBLISHED_CLASS(TZebDesktopViewport)
 public:
  explicit TZebDesktopViewport(TZebViewportSettings* Target);
};

// Publishes only InitialScale, MaximumScale and UserScalable.
class TZebMobileViewport : public TZebCustomViewport {
  ZEB_PUBLISHED_CLASS(TZebMobileViewport)
 public:
  TZebMobileViewport();
};

enum TZebModernToolkitMode { mtNormal, mtBig };
ZEB_ENUM_NAMES(TZebModernToolkitMode, "mtNormal", "mtBig")

class TZebModernToolkitModes : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebModernToolkitModes)
 public:
  TZebModernToolkitMode Desktop = mtNormal;
  TZebModernToolkitMode Table = mtNormal;
  TZebModernToolkitMode Phone = mtBig;
};

class TZebDataModuleConfig : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebDataModuleConfig)
 public:
  // Data modules are made on their first lookup by name instead of with the session.
  bool CreateOnDemand = false;
};

}  // namespace zeb
