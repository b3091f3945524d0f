/*
 * Implements readable byte streams over memory, a regular file and a window onto another stream.
 * All of them share one position model: each keeps its own 64-bit position, resolves Seek through
 * ResolveSeek, and on Read copies from that position and advances it by the bytes actually
 * delivered. ReadAll and CopyFrom are built only on Read and Write, so they work for every kind.
 * Only the memory stream overrides Write; the others keep the throwing default.
 */
#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zeb {

namespace {

// Only a negative result is refused, so a seek past the end is allowed and later reads simply
// return 0. Example: offset -10 from End on a size of 100 gives 90.
int64_t ResolveSeek(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size) {
  int64_t base = origin == TSeekOrigin::Begin ? 0 : origin == TSeekOrigin::Current ? position : size;
  int64_t target = base + offset;
  if (target < 0) throw EStreamError("Seek before the beginning of a stream");
  return target;
}

}  // namespace

size_t TStream::Write(const char*, size_t) {
  throw EStreamError("Stream is read-only");
}

std::string TStream::ReadAll() {
  std::string result;
  int64_t rest = Size() - Position();
  if (rest > 0) result.reserve(static_cast<size_t>(rest));
  char buffer[65536];
  for (;;) {
    size_t got = Read(buffer, sizeof buffer);
    if (got == 0) break;
    result.append(buffer, got);
  }
  return result;
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  char buffer[65536];
  int64_t copied = 0;
  // A negative count copies until the source returns 0. Otherwise each request is capped to what
  // is still missing, so a count of 100000 asks for 65536 and then 34464.
  while (count < 0 || copied < count) {
    size_t want = sizeof buffer;
    if (count >= 0) want = static_cast<size_t>(std::min<int64_t>(want, count - copied));
    size_t got = source.Read(buffer, want);
    if (got == 0) break;
    size_t written = Write(buffer, got);
    copied += static_cast<int64_t>(written);
    if (written < got) break;
  }
  if (count >= 0 && copied < count) throw EStreamError("Stream read error: source ended early");
  return copied;
}

// --- TMemoryStream ---

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = ResolveSeek(offset, origin, FPosition, Size());
  return FPosition;
}

size_t TMemoryStream::Read(char* buffer, size_t count) {
  if (FPosition >= Size()) return 0;
  size_t n = std::min(count, static_cast<size_t>(Size() - FPosition));
  std::memcpy(buffer, FData.data() + FPosition, n);
  FPosition += static_cast<int64_t>(n);
  return n;
}

size_t TMemoryStream::Write(const char* buffer, size_t count) {
  size_t pos = static_cast<size_t>(FPosition);
  if (pos == FData.size()) {
    FData.append(buffer, count);
  } else {
    // Writing past the end grows the string, and any gap is filled with zero bytes. Example: size
    // 4, position 10, two bytes written gives size 12.
    if (pos + count > FData.size()) FData.resize(pos + count);
    std::memcpy(FData.data() + pos, buffer, count);
  }
  FPosition += static_cast<int64_t>(count);
  return count;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Negative stream size");
  FData.resize(static_cast<size_t>(size));
  FPosition = std::min(FPosition, size);
}

// --- TFileStream ---

TFileStream::TFileStream(const std::string& fileName, bool deleteOnClose)
    : TFileStream(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC), fileName) {
  FDeleteOnClose = deleteOnClose;
}

TFileStream::TFileStream(int handle, const std::string& fileName) : FFileName(fileName), FHandle(handle) {
  if (FHandle < 0)
    throw EStreamError("Cannot open file \"" + fileName + "\": " + std::strerror(errno));
  struct stat info {};
  // Directories, pipes and devices are refused. The descriptor is closed here because a
  // constructor that throws never reaches the destructor.
  if (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EStreamError("Cannot open file \"" + fileName + "\": not a regular file");
  }
  FSize = info.st_size;
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
  if (FDeleteOnClose) ::unlink(FFileName.c_str());
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = ResolveSeek(offset, origin, FPosition, FSize);
  return FPosition;
}

size_t TFileStream::Read(char* buffer, size_t count) {
  for (;;) {
    // pread reads at this stream's own position without moving the descriptor's offset. A signal
    // interruption is retried, and 0 means end of file.
    ssize_t got = ::pread(FHandle, buffer, count, FPosition);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EStreamError("Read error in file \"" + FFileName + "\": " + std::strerror(errno));
    }
    FPosition += got;
    return static_cast<size_t>(got);
  }
}

// --- TRangeStream ---

TRangeStream::TRangeStream(std::unique_ptr<TStream> source, int64_t start, int64_t length)
    : FSource(std::move(source)), FStart(start), FLength(length) {
  if (!FSource) throw EStreamError("Range of no stream");
  // The test is written as length > Size() - start so that start + length cannot overflow.
  // Example: size 100, start 90, length 20 fails because 20 > 10.
  if (start < 0 || length < 0 || start > FSource->Size() || length > FSource->Size() - start)
    throw EStreamError("Range lies outside the stream");
}

int64_t TRangeStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = ResolveSeek(offset, origin, FPosition, FLength);
  return FPosition;
}

size_t TRangeStream::Read(char* buffer, size_t count) {
  if (FPosition >= FLength) return 0;
  size_t n = std::min(count, static_cast<size_t>(FLength - FPosition));
  // The source is re-seeked on every read, so only this window's position matters. Example: start
  // 90, length 10, position 4, count 64 reads 6 bytes from source position 94.
  FSource->Seek(FStart + FPosition);
  size_t got = FSource->Read(buffer, n);
  FPosition += static_cast<int64_t>(got);
  return got;
}

}  // namespace zeb
