/*
 * Wraps zlib deflate for streamed compression into the output string passed in. Write feeds input,
 * Pump drains output through a fixed buffer, and Finish writes the trailer; ZebCompressBytes runs
 * these three steps for a whole buffer.
 */
#include "http/compression_zlib.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace zeb {

struct TZebZCompressor::State {
  z_stream Stream{};
  std::vector<unsigned char> Buffer = std::vector<unsigned char>(OutputBufferSize);
};

TZebZCompressor::TZebZCompressor(int zlibLevel, bool gzip, std::string& output)
    : FState(std::make_unique<State>()), FOutput(output) {
  // windowBits 15 gives a 32 KB zlib stream; adding 16 asks zlib for a gzip header and trailer
  // instead.
  const int windowBits = gzip ? 15 + 16 : 15;
  const int rc = deflateInit2(&FState->Stream, zlibLevel, Z_DEFLATED, windowBits, 8,
                              Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) throw std::runtime_error("Compression init error: " + std::to_string(rc));
}

TZebZCompressor::~TZebZCompressor() { deflateEnd(&FState->Stream); }

void TZebZCompressor::Pump(int flush) {
  z_stream& zs = FState->Stream;
  for (;;) {
    zs.next_out = FState->Buffer.data();
    zs.avail_out = static_cast<uInt>(FState->Buffer.size());
    const int rc = deflate(&zs, flush);
    if (rc == Z_STREAM_ERROR) throw std::runtime_error("Compression error");
    FOutput.append(reinterpret_cast<const char*>(FState->Buffer.data()),
                   FState->Buffer.size() - zs.avail_out);
    // With Z_FINISH it loops until deflate reports the stream end; otherwise it stops once all
    // input is consumed and the buffer was not filled, meaning no output is pending.
    if (flush == Z_FINISH) {
      if (rc == Z_STREAM_END) return;
    } else if (zs.avail_in == 0 && zs.avail_out != 0) {
      return;
    }
  }
}

void TZebZCompressor::Write(std::string_view data) {
  if (FFinished) throw std::logic_error("Compressor already finished");
  z_stream& zs = FState->Stream;
  // zlib counts in uInt: feed very large inputs in slices.
  while (!data.empty()) {
    // Slices of at most 2^30 bytes keep avail_in within uInt.
    const std::size_t slice = std::min<std::size_t>(data.size(), 1u << 30);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(slice);
    Pump(Z_NO_FLUSH);
    data.remove_prefix(slice);
  }
}

void TZebZCompressor::Finish() {
  if (FFinished) return;
  FState->Stream.next_in = nullptr;
  FState->Stream.avail_in = 0;
  Pump(Z_FINISH);
  FFinished = true;
}

std::string ZebCompressBytes(std::string_view data, int zlibLevel, bool gzip) {
  std::string out;
  TZebZCompressor compressor(zlibLevel, gzip, out);
  compressor.Write(data);
  compressor.Finish();
  return out;
}

}  // namespace zeb
