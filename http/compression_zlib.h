#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zeb {

// One zlib deflate stream writing into a byte string. gzip uses the gzip
// wrapper (window bits 15 + 16), deflate the zlib wrapper (window bits 15);
// output goes through a 64 KiB buffer. Finish() writes the final block; the
// destructor releases the stream without finishing when Finish() was skipped
// (the output is then incomplete and must be discarded).
class TZebZCompressor {
 public:
  static constexpr std::size_t OutputBufferSize = 65536;

  TZebZCompressor(int zlibLevel, bool gzip, std::string& output);
  ~TZebZCompressor();
  TZebZCompressor(const TZebZCompressor&) = delete;
  TZebZCompressor& operator=(const TZebZCompressor&) = delete;

  void Write(std::string_view data);
  void Finish();

 private:
  void Pump(int flush);

  struct State;
  std::unique_ptr<State> FState;
  std::string& FOutput;
  bool FFinished = false;
};

// Convenience: the whole input through one compressor.
std::string ZebCompressBytes(std::string_view data, int zlibLevel, bool gzip);

}  // namespace zeb
