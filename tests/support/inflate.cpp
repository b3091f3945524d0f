#include "support/inflate.h"

#include <zlib.h>

namespace zeb::test {

std::string Inflate(const std::string& Data, bool Gzip) {
  z_stream Stream{};
  if (inflateInit2(&Stream, Gzip ? 31 : 15) != Z_OK) return "<inflate failed>";
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  Stream.avail_in = static_cast<uInt>(Data.size());
  std::string Out;
  char Buffer[16384];
  int Result;
  do {
    Stream.next_out = reinterpret_cast<Bytef*>(Buffer);
    Stream.avail_out = sizeof Buffer;
    Result = inflate(&Stream, Z_NO_FLUSH);
    Out.append(Buffer, sizeof Buffer - Stream.avail_out);
  } while (Result == Z_OK);
  inflateEnd(&Stream);
  return Result == Z_STREAM_END ? Out : "<inflate failed>";
}

}  // namespace zeb::test
