#pragma once

#include <memory>
#include <string>

#include "platform/stream.h"

namespace zeb {

// A read-only stream over bytes that several responses may share (a cached
// compressed file): each response reads with its own position, nobody copies.
class TZebSharedBytesStream : public TStream {
 public:
  explicit TZebSharedBytesStream(std::shared_ptr<const std::string> bytes)
      : FBytes(bytes ? std::move(bytes) : std::make_shared<const std::string>()) {}

  int64_t Size() const override { return static_cast<int64_t>(FBytes->size()); }
  int64_t Position() const override { return FPosition; }
  int64_t Seek(int64_t offset, TSeekOrigin origin = TSeekOrigin::Begin) override {
    int64_t base = origin == TSeekOrigin::Begin ? 0 : origin == TSeekOrigin::Current ? FPosition : Size();
    if (base + offset < 0) throw EStreamError("Invalid stream position");
    FPosition = base + offset;
    return FPosition;
  }
  size_t Read(char* buffer, size_t count) override {
    if (FPosition >= Size()) return 0;
    const size_t n = std::min<size_t>(count, static_cast<size_t>(Size() - FPosition));
    FBytes->copy(buffer, n, static_cast<size_t>(FPosition));
    FPosition += static_cast<int64_t>(n);
    return n;
  }
  const std::string& Bytes() const { return *FBytes; }

 private:
  std::shared_ptr<const std::string> FBytes;
  int64_t FPosition = 0;
};

}  // namespace zeb
