#pragma once
// The size of an image list's images, for controls that lay out icons from
// it (the combo box's list). An image list implements it beside IZebImageList.

namespace zeb {

class IZebImageListSize {
 public:
  virtual int ImageWidth() const = 0;
  virtual int ImageHeight() const = 0;

 protected:
  ~IZebImageListSize() = default;
};

}  // namespace zeb
