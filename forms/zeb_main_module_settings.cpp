/*
 * Builds the published-property tables through which the main module's settings objects are read
 * and written by name, and gives the viewport classes their defaults. Each StaticPublished builds
 * its table once, on its first call, on top of its base class's table. The viewport properties
 * store nothing in the objects themselves: every getter and setter goes through Values(). With a
 * target given, the table therefore reads and writes that external record, otherwise the object's
 * own FOwn. The desktop viewport publishes the three scale properties plus Scrollable and
 * MaskScrollable; the mobile viewport publishes only the scale ones.
 */
#include "forms/zeb_main_module_settings.h"

#include "session/cache_images.h"

namespace zeb {

const TPublishedClass& TZebPicture::StaticPublished() {
  using C = TZebPicture;
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Str("Url", &C::Url)
                                           .Bool("Fit", &C::Fit)
                                           .Build();
  return Table;
}

// A set Url wins over the picture, and an empty picture with no Url gives "". Only the URL filled
// by zebImageToURL is returned; the File it fills is dropped.
std::string TZebPicture::ImageUrl() const {
  if (!Url.empty()) return Url;
  if (Picture.Empty()) return "";
  std::string File, Result;
  zebImageToURL(false, &Picture, File, Result, toNone, true);
  return Result;
}

// FTarget is only set here and never null: with no target given it points at FOwn.
TZebCustomViewport::TZebCustomViewport(TZebViewportSettings* Target) : FTarget(Target ? Target : &FOwn) {}

// Reads through Source.Values() and writes through FTarget, so either side may be an external
// record rather than the object's own.
void TZebCustomViewport::Assign(const TZebCustomViewport& Source) {
  FTarget->InitialScale = Source.Values().InitialScale;
  FTarget->MaximumScale = Source.Values().MaximumScale;
  FTarget->Scrollable = Source.Values().Scrollable;
  FTarget->UserScalable = Source.Values().UserScalable;
}

namespace {
// Shared by the desktop and mobile tables. The getters cast to float for the Float property kind,
// and the setters write back through Values().
template <class C>
TPublishedBuilder<C>& ScaleProperties(TPublishedBuilder<C>& B) {
  return B
      .Float("InitialScale", [](const C& S) { return static_cast<float>(S.Values().InitialScale); },
             [](C& S, float V) { S.Values().InitialScale = V; })
      .Float("MaximumScale", [](const C& S) { return static_cast<float>(S.Values().MaximumScale); },
             [](C& S, float V) { S.Values().MaximumScale = V; })
      .Bool("UserScalable", [](const C& S) { return S.Values().UserScalable; },
            [](C& S, bool V) { S.Values().UserScalable = V; });
}
}  // namespace

const TPublishedClass& TZebCustomViewport::StaticPublished() {
  // Adds nothing to TPersistent's table, so a plain TZebCustomViewport publishes no viewport
  // values; the subclasses add them.
  static const TPublishedClass Table = TPublishedBuilder<TZebCustomViewport>(TPersistent::StaticPublished()).Build();
  return Table;
}

// The defaults are written into the target, so building a desktop viewport over an existing record
// overwrites its four values (MaskScrollable is left as it was).
TZebDesktopViewport::TZebDesktopViewport(TZebViewportSettings* Target) : TZebCustomViewport(Target) {
  FTarget->InitialScale = 1.0;
  FTarget->MaximumScale = 10.0;
  FTarget->Scrollable = true;
  FTarget->UserScalable = true;
}

const TPublishedClass& TZebDesktopViewport::StaticPublished() {
  using C = TZebDesktopViewport;
  // Built in a lambda because ScaleProperties needs a named builder to take by reference before
  // the desktop-only properties are chained on.
  static const TPublishedClass Table = [] {
    TPublishedBuilder<C> B(TZebCustomViewport::StaticPublished());
    ScaleProperties(B)
        .Bool("Scrollable", [](const C& S) { return S.Values().Scrollable; },
              [](C& S, bool V) { S.Values().Scrollable = V; })
        .Bool("MaskScrollable", [](const C& S) { return S.Values().MaskScrollable; },
              [](C& S, bool V) { S.Values().MaskScrollable = V; });
    return B.Build();
  }();
  return Table;
}

// Always uses FOwn. The fixed values are scale 1 to 1, with no scrolling and no user zoom.
TZebMobileViewport::TZebMobileViewport() : TZebCustomViewport(nullptr) {
  FTarget->InitialScale = 1.0;
  FTarget->MaximumScale = 1.0;
  FTarget->Scrollable = false;
  FTarget->UserScalable = false;
}

const TPublishedClass& TZebMobileViewport::StaticPublished() {
  static const TPublishedClass Table = [] {
    TPublishedBuilder<TZebMobileViewport> B(TZebCustomViewport::StaticPublished());
    ScaleProperties(B);
    return B.Build();
  }();
  return Table;
}

const TPublishedClass& TZebModernToolkitModes::StaticPublished() {
  using C = TZebModernToolkitModes;
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Enum("Desktop", &C::Desktop)
                                           .Enum("Table", &C::Table)
                                           .Enum("Phone", &C::Phone)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebDataModuleConfig::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebDataModuleConfig>(TPersistent::StaticPublished())
                                           .Bool("CreateOnDemand", &TZebDataModuleConfig::CreateOnDemand)
                                           .Build();
  return Table;
}

}  // namespace zeb
