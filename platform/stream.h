#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace zeb {

// Raised by streams for I/O failures (file missing, read error, bad seek).
class EStreamError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class TSeekOrigin { Begin, Current, End };

// A readable byte source with a size and a position; responses carry one as
// their content. Writable streams override Write.
class TStream {
public:
  virtual ~TStream() = default;

  virtual int64_t Size() const = 0;
  virtual int64_t Position() const = 0;
  // Returns the new position; throws EStreamError when it would be negative.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin = TSeekOrigin::Begin) = 0;
  // Reads up to count bytes at the position; returns the number read (0 at the end).
  virtual size_t Read(char* buffer, size_t count) = 0;
  // Writes count bytes at the position; read-only streams throw EStreamError.
  virtual size_t Write(const char* buffer, size_t count);

  // Reads from the position to the end.
  std::string ReadAll();
  // Copies count bytes (or everything up to the end when count < 0) from source
  // at its position into this stream; returns the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count = -1);
};

// An in-memory stream, readable and writable; writing past the end grows it.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string data) : FData(std::move(data)) {}

  int64_t Size() const override { return static_cast<int64_t>(FData.size()); }
  int64_t Position() const override { return FPosition; }
  int64_t Seek(int64_t offset, TSeekOrigin origin = TSeekOrigin::Begin) override;
  size_t Read(char* buffer, size_t count) override;
  size_t Write(const char* buffer, size_t count) override;

  void SetSize(int64_t size);
  void Clear() { FData.clear(); FPosition = 0; }
  const std::string& Data() const { return FData; }
  std::string& Data() { return FData; }

private:
  std::string FData;
  int64_t FPosition = 0;
};

// A file opened read-only; read piecewise, never loaded whole. Other readers
// and writers of the file are not locked out.
class TFileStream : public TStream {
public:
  // Throws EStreamError when the file cannot be opened. With deleteOnClose the
  // file is removed when the stream is destroyed (temporary files).
  explicit TFileStream(const std::string& fileName, bool deleteOnClose = false);
  // Takes over an open descriptor (closed by the destructor, also when this
  // throws because it is not a regular file); fileName is for messages.
  TFileStream(int handle, const std::string& fileName);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Size() const override { return FSize; }
  int64_t Position() const override { return FPosition; }
  int64_t Seek(int64_t offset, TSeekOrigin origin = TSeekOrigin::Begin) override;
  size_t Read(char* buffer, size_t count) override;

  const std::string& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

private:
  std::string FFileName;
  int FHandle = -1;
  int64_t FSize = 0;
  int64_t FPosition = 0;
  bool FDeleteOnClose = false;
};

// A window [start, start + length) onto another stream, which it owns; used
// to send a byte range of a file without copying it.
class TRangeStream : public TStream {
public:
  // Throws EStreamError when the window does not lie inside the source.
  TRangeStream(std::unique_ptr<TStream> source, int64_t start, int64_t length);

  int64_t Size() const override { return FLength; }
  int64_t Position() const override { return FPosition; }
  int64_t Seek(int64_t offset, TSeekOrigin origin = TSeekOrigin::Begin) override;
  size_t Read(char* buffer, size_t count) override;

private:
  std::unique_ptr<TStream> FSource;
  int64_t FStart;
  int64_t FLength;
  int64_t FPosition = 0;
};

}  // namespace zeb
