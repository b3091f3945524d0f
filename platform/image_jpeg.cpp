// JPEG through libjpeg(-turbo). Its errors leave by a long jump, so the
// decoding runs in a function whose frame holds nothing that needs a
// destructor; the pixel buffer belongs to the caller.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/image_codecs.h"

namespace zeb::image_detail {

namespace {

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->Message);
  std::longjmp(e->Jump, 1);
}

// A file that ends early is corrupt, not a grey-padded picture; other
// warnings (stray bytes between markers) are tolerated as browsers do.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnError(cinfo);
}

// Progressive files can hold scans without end; more than this is an attack.
constexpr int kMaxScans = 1000;
void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    auto* e = reinterpret_cast<TJpegError*>(cinfo->err);
    std::snprintf(e->Message, sizeof e->Message, "too many scans");
    std::longjmp(e->Jump, 1);
  }
}

struct TJpegJob {
  jpeg_decompress_struct Info;
  TJpegError Error;
  jpeg_progress_mgr Progress;
  const TImageLimits* Limits;
  bool HeaderOnly;
  TDecodedImage* Out;
  const char* Failure;  // set when the size check failed
};

// Returns false with Error.Message / Failure filled on failure.
bool RunJpeg(TJpegJob& job, const unsigned char* data, unsigned long size) {
  jpeg_decompress_struct& cinfo = job.Info;
  cinfo.err = jpeg_std_error(&job.Error.Manager);
  job.Error.Manager.error_exit = OnError;
  job.Error.Manager.emit_message = OnMessage;
  job.Error.Message[0] = 0;
  if (setjmp(job.Error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  job.Progress.progress_monitor = OnProgress;
  cinfo.progress = &job.Progress;
  cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  const int64_t w = cinfo.image_width, h = cinfo.image_height;
  job.Out->Width = static_cast<int>(w);
  job.Out->Height = static_cast<int>(h);
  if (w <= 0 || h <= 0 || w > job.Limits->MaxDimension || h > job.Limits->MaxDimension ||
      w * h > job.Limits->MaxPixels) {
    job.Failure = "size";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (job.HeaderOnly) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != w || cinfo.output_height != h || cinfo.output_components != 4) {
    job.Failure = "layout";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  uint8_t* pixels = job.Out->Rgba.data();
  const bool inverted = cinfo.saw_Adobe_marker;  // Adobe writes CMYK inverted
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t* line = pixels + size_t(cinfo.output_scanline) * size_t(w) * 4;
    JSAMPROW row = line;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      job.Failure = "scanline";
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    if (cmyk) {
      for (int64_t x = 0; x < w; ++x) {
        uint8_t* p = line + x * 4;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        p[0] = static_cast<uint8_t>(c * k / 255);
        p[1] = static_cast<uint8_t>(m * k / 255);
        p[2] = static_cast<uint8_t>(y * k / 255);
        p[3] = 255;
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

TDecodedImage DecodeJpeg(std::string_view bytes, const TImageLimits& limits, bool headerOnly) {
  TDecodedImage out;
  // The header is read twice: once for the size, so the pixel memory is
  // taken here, outside the function that may jump.
  TJpegJob probe{};
  probe.Limits = &limits;
  probe.HeaderOnly = true;
  probe.Out = &out;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (!RunJpeg(probe, data, bytes.size())) {
    if (probe.Failure) CheckSize(out.Width, out.Height, limits);
    throw EImageError(std::string("Corrupt JPEG image: ") + probe.Error.Message);
  }
  if (headerOnly) return out;
  out.Rgba.resize(size_t(out.Width) * size_t(out.Height) * 4);
  TJpegJob job{};
  job.Limits = &limits;
  job.Out = &out;
  if (!RunJpeg(job, data, bytes.size()))
    throw EImageError(std::string("Corrupt JPEG image: ") + (job.Failure ? job.Failure : job.Error.Message));
  return out;
}

}  // namespace zeb::image_detail
