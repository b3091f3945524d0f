#pragma once
// TZebJSForm: the web twin of a TZebForm. It adds to TZebBaseJSForm what a
// form shown as a window needs: border style, position and centring, window
// state, stay-on-top, border icons, the page viewport of the main form, the
// keyboard settings, the window's resize, move, maximise and restore events
// (server alignment), the form icon and the client size from the theme.

#include <array>
#include <memory>
#include <string>

#include "components/zeb_images.h"
#include "controls/zeb_image_list_ref.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_keys.h"
#include "platform/graphic.h"
#include "platform/icon.h"

namespace zeb {

class TZebForm;

class TZebJSForm : public TZebBaseJSForm, public IZebImageHolder {
  ZEB_PUBLISHED_CLASS(TZebJSForm)
 public:
  TZebJSForm(TZebBaseForm* AOwner, TZebFormModes Mode);
  ~TZebJSForm() override;

  TFormBorderStyle BorderStyle() const { return FFormBorderStyle; }
  void SetFormBorderStyle(TFormBorderStyle Value) { FFormBorderStyle = Value; }
  TPosition Position() const { return FPosition; }
  // poScreenCenter and poDesktopCenter centre the form at once.
  void SetPosition(TPosition Value);
  TWindowState WindowState() const { return FWindowState; }
  // wsMaximized after the first show maximises the window.
  void SetWindowState(TWindowState Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  bool MenusOnTop() const override { return FFormStyle == fsStayOnTop; }
  void SetFormStyle(TFormStyle Value) { FFormStyle = Value; }
  bool MonitorScreenResize() const { return FMonitorScreenResize; }
  void SetMonitorScreenResize(bool Value) { FMonitorScreenResize = Value; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  bool Maximized() const { return FMaximized; }
  bool RTL() const { return FRTL; }
  void SetRTL(bool Value) { FRTL = Value; }
  // The browser moved the window: takes the place without sending it back.
  void BrowserMoved(int X, int Y);
  // Made on first use: most forms leave the keys to the main module.
  TZebFormNavigateKeys& NavigateKeys();
  bool NavigateKeysEnabled() const { return FNavigateKeys && FNavigateKeys->Enabled; }
  TZebMonitoredKeys& MonitoredKeys() { return FMonitoredKeys; }
  TZebGraphic& Icon() { return FIcon; }
  void SetIcon(const TZebGraphic& Value);
  // The icon as descriptions give it (Icon.Data); made on first use. A change
  // after the first show reaches the window with the next response.
  TZebIcon& IconData();
  // The image list of the window's icon (ImageIndex of the form) and of its
  // tool buttons: a framework image list, or nullptr.
  TComponent* Images() const { return FImages.Get(); }
  void SetImages(TComponent* Value);
  IZebImageList* GetImageList() override { return FImages.Images(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Caption: config "title" (setTitle later); "&#160;" when blank.
  void InternalSetCaption(const std::string& Value) override;
  void SetAutoScroll(bool Value) override;
  // Centres the form when the browser's screen size is known.
  void CenterForm();
  // Client area by the theme's title band and borders (the base subtracts nothing).
  int ClientWidth();
  int ClientHeight();
  int GetEffectiveWidth() override { return ClientWidth(); }
  int GetEffectiveHeight() override { return ClientHeight(); }
  bool RenderXY(TPoint P) override;
  // Key handlers of the form object were set or cleared.
  void KeyHandlersChanged();
  // Limits of the window's outer size, the size Width and Height give (and the
  // one Ext's minWidth... options limit); 0 = no limit. The first render sends
  // them as options, a later change reaches the open window with the next
  // response. A form that is the page has no window: its size follows the
  // browser's and the limits do not apply.
  TZebSizeConstraints& WindowConstraints() { return FWindowConstraints; }
  void ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  void WebCreate() override;
  void PreLoadCompleted() override;
  void DoShowWindow() override;
  void NotifyAjax() override;
  // Clamps the bounds to the limits and notes the limits the window now has.
  void ApplySizeConstraints();
  void SetKeyHandling();
  void SendIcon(bool Refresh);
  void RefreshIcon();
  // A digest of what decides the icon (picture, image list, index).
  std::size_t IconInputs() const;
  bool ThemeShowsIcon() const;

  void H_Resize(TExtObject*, const std::string&, TZebStrings& Params);
  void H_Move(TExtObject*, const std::string&, TZebStrings& Params);
  void H_Maximize(TExtObject*, const std::string&, TZebStrings&);
  void H_Restore(TExtObject*, const std::string&, TZebStrings&);
  void H_KeyDown(TExtObject*, const std::string&, TZebStrings& Params);
  void H_KeyUp(TExtObject*, const std::string&, TZebStrings& Params);
  void H_KeyPress(TExtObject*, const std::string&, TZebStrings& Params);
  void H_Submit(TExtObject*, const std::string&, TZebStrings&);
  void H_Cancel(TExtObject*, const std::string&, TZebStrings&);

  TFormBorderStyle FFormBorderStyle = bsSizeable;
  TPosition FPosition = poScreenCenter;
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  bool FMonitorScreenResize = true;
  bool FKeyPreview = false;
  bool FMaximized = false;
  bool FAlignPending = false;
  TPoint FPrevSize;
  std::unique_ptr<TZebFormNavigateKeys> FNavigateKeys;
  TZebMonitoredKeys FMonitoredKeys;
  TZebGraphic FIcon;
  bool FIconAssigned = false;
  std::unique_ptr<TZebIcon> FIconData;
  // What the window last received as its icon (0: nothing yet).
  std::size_t FSentIcon = 0;
  bool FIconShown = false;
  TZebImageListRef FImages{this};
  bool FRTL = false;
  TZebSizeConstraints FWindowConstraints;
  // MinWidth, MaxWidth, MinHeight, MaxHeight as the window last received them.
  std::array<int, 4> FSentLimits{};
};

}  // namespace zeb
