#include "platform/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace zeb {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the encoder with the library's message.
struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr Info) {
  TJpegError* Error = reinterpret_cast<TJpegError*>(Info->err);
  (*Info->err->format_message)(Info, Error->Message);
  std::longjmp(Error->Jump, 1);
}

// No C++ object lives in this frame: longjmp may leave it at any point.
bool Compress(const TZebBitmap& Bitmap, int Quality, unsigned char** Out, unsigned long* OutSize,
              TJpegError& Error) {
  jpeg_compress_struct Info;
  Info.err = jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = OnJpegError;
  Error.Message[0] = '\0';
  if (setjmp(Error.Jump)) {
    jpeg_destroy_compress(&Info);
    return false;
  }
  jpeg_create_compress(&Info);
  jpeg_mem_dest(&Info, Out, OutSize);
  Info.image_width = static_cast<JDIMENSION>(Bitmap.Width());
  Info.image_height = static_cast<JDIMENSION>(Bitmap.Height());
  Info.input_components = 4;
  Info.in_color_space = JCS_EXT_RGBA;  // the fourth byte is skipped
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, Quality, TRUE);
  jpeg_start_compress(&Info, TRUE);
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW Row = const_cast<JSAMPROW>(Bitmap.Scanline(static_cast<int>(Info.next_scanline)));
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  return true;
}

}  // namespace

std::string ZebEncodeJPEG(const TZebBitmap& Bitmap, int Quality) {
  if (Bitmap.Empty()) throw EZebBitmapError("An empty picture has no JPEG form");
  Quality = Quality < 1 ? 1 : Quality > 100 ? 100 : Quality;
  unsigned char* Out = nullptr;
  unsigned long OutSize = 0;
  TJpegError Error;
  const bool Done = Compress(Bitmap, Quality, &Out, &OutSize, Error);
  std::string File;
  if (Done && Out) File.assign(reinterpret_cast<const char*>(Out), OutSize);
  std::free(Out);
  if (!Done) throw EZebBitmapError(std::string("JPEG encoding failed: ") + Error.Message);
  return File;
}

}  // namespace zeb
