// GIF through giflib, record by record (not the slurp call that keeps every
// frame): the first image is drawn onto the logical screen, transparent where
// it does not cover the screen or where its transparent colour is used.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/image_codecs.h"

namespace zeb::image_detail {

namespace {

struct TGifSource {
  std::string_view Bytes;
  size_t Pos = 0;
};

// giflib's read callback copies at most the bytes that remain, so at the end of the data it
// returns fewer bytes than asked instead of reading past the buffer.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int size) {
  auto* src = static_cast<TGifSource*>(gif->UserData);
  if (size <= 0) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(size), src->Bytes.size() - src->Pos);
  std::memcpy(buffer, src->Bytes.data() + src->Pos, n);
  src->Pos += n;
  return static_cast<int>(n);
}

// Closes the handle on every exit, including the exceptions below; the close error code is
// ignored.
struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

[[noreturn]] void Fail(int code) {
  const char* text = GifErrorString(code);
  throw EImageError(std::string("Corrupt GIF image: ") + (text ? text : "unknown error"));
}

}  // namespace

TDecodedImage DecodeGif(std::string_view bytes, const TImageLimits& limits, bool headerOnly) {
  TGifSource source{bytes};
  int error = 0;
  // source is declared before gif, so it outlives the handle whose callback reads from it.
  std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&source, ReadFromMemory, &error));
  if (!gif) Fail(error);
  // Only the logical screen size is checked and kept; frames are drawn onto it.
  CheckSize(gif->SWidth, gif->SHeight, limits);
  TDecodedImage out;
  out.Width = gif->SWidth;
  out.Height = gif->SHeight;
  if (headerOnly) return out;
  // Zero fill leaves every screen pixel that the frame does not cover transparent.
  out.Rgba.assign(size_t(out.Width) * size_t(out.Height) * 4, 0);

  // Set by a graphics control extension seen before the image; -1 matches no palette index.
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) Fail(gif->Error);
    // Reaching the end before any image descriptor means there is nothing to draw.
    if (record == TERMINATE_RECORD_TYPE) throw EImageError("Corrupt GIF image: no picture in the file");
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) Fail(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // The remaining sub-blocks are read through so the next record type is read from the right
      // place.
      while (block) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) Fail(gif->Error);
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) Fail(gif->Error);
    const GifImageDesc& d = gif->Image;
    // A local colour table takes precedence over the global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0) throw EImageError("Corrupt GIF image: no colour table");
    // Frame sides get the same cap as images, which bounds the line buffer before it is allocated.
    if (d.Width <= 0 || d.Height <= 0 || d.Width > limits.MaxDimension || d.Height > limits.MaxDimension)
      throw EImageError("Corrupt GIF image: invalid frame size");
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    // Interlaced rows arrive in four passes.
    std::vector<int> rows;
    if (d.Interlace) {
      // Passes start at rows 0, 4, 2, 1 with steps 8, 8, 4, 2; a 5-row frame arrives as rows 0, 4,
      // 2, 1, 3.
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < d.Height; y += step[pass]) rows.push_back(y);
    } else {
      for (int y = 0; y < d.Height; ++y) rows.push_back(y);
    }
    for (int y : rows) {
      if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) Fail(gif->Error);
      const int64_t sy = int64_t{d.Top} + y;
      if (sy < 0 || sy >= out.Height) continue;  // a frame may reach past the screen: clip it
      for (int x = 0; x < d.Width; ++x) {
        const int64_t sx = int64_t{d.Left} + x;
        if (sx < 0 || sx >= out.Width) continue;
        const int index = line[x];
        // Transparent indexes and indexes past the colour table leave the pixel transparent.
        if (index == transparent || index >= map->ColorCount) continue;
        uint8_t* p = &out.Rgba[(size_t(sy) * size_t(out.Width) + size_t(sx)) * 4];
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
        p[3] = 255;
      }
    }
    // Only the first image is decoded; later frames are never read.
    return out;
  }
}

}  // namespace zeb::image_detail
