#pragma once
// What the component layer needs of image lists, without knowing their kind:
// an icon class or an image URL per index, the owner of an image list, and a
// control with an ImageIndex property (which an action's image index reaches).

#include <string>

namespace zeb {

// An image list of the framework.
class IZebImageList {
 public:
  // The icon CSS class of the image at Index; empty when it has none or the
  // index is not in the list.
  virtual std::string ImageIconCls(int Index) = 0;
  // The URL of the image file at Index; empty when there is none.
  virtual std::string ImageUrl(int Index) = 0;

 protected:
  ~IZebImageList() = default;
};

// An object that shows images of an image list (its Images property).
class IZebImageHolder {
 public:
  // The image list, or nullptr.
  virtual IZebImageList* GetImageList() = 0;

 protected:
  ~IZebImageHolder() = default;
};

// A control with an ImageIndex property.
class IZebImageIndex {
 public:
  virtual int GetImageIndex() const = 0;
  virtual void SetImageIndex(int Value) = 0;

 protected:
  ~IZebImageIndex() = default;
};

}  // namespace zeb
