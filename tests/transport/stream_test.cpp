/*
 * Exercises the stream classes: an in-memory stream, a read-only file stream, a range window over
 * another stream, and CopyFrom between streams. The file tests share a fixture that writes the ten
 * bytes 0123456789 into a per-process temporary folder and removes the folder after each test.
 * Every refused call here is expected to throw EStreamError.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/stream.h"

namespace zeb {
namespace {

TEST(MemoryStream, WritesSeeksAndReads) {
  TMemoryStream stream;
  stream.Write("hello world", 11);
  EXPECT_EQ(stream.Size(), 11);
  EXPECT_EQ(stream.Position(), 11);
  stream.Seek(6);
  stream.Write("WORLD!", 6);  // overwrites and grows
  EXPECT_EQ(stream.Data(), "hello WORLD!");
  // Seeking -6 from the end of 12 bytes lands at 6; ReadAll then leaves the position at the end,
  // so the following Read returns 0.
  stream.Seek(-6, TSeekOrigin::End);
  EXPECT_EQ(stream.ReadAll(), "WORLD!");
  char buffer[4];
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
  // A negative absolute position throws, while a position past the end is accepted and simply
  // reads nothing.
  EXPECT_THROW(stream.Seek(-1), EStreamError);
  stream.Seek(100);  // past the end: reads nothing
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
}

class FileStreamTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // files.
    Folder = std::filesystem::temp_directory_path() / ("zeb_stream_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    FileName = (Folder / "data.txt").string();
    std::ofstream(FileName, std::ios::binary) << "0123456789";
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::filesystem::path Folder;
  std::string FileName;
};

TEST_F(FileStreamTest, ReadsPiecewiseFromThePosition) {
  TFileStream stream(FileName);
  EXPECT_EQ(stream.Size(), 10);
  char buffer[4];
  ASSERT_EQ(stream.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // The relative seek from position 4 skips bytes 4 and 5, so "6789" remains.
  stream.Seek(2, TSeekOrigin::Current);
  EXPECT_EQ(stream.ReadAll(), "6789");
  // The file stream is read-only: a write throws.
  EXPECT_THROW(stream.Write("x", 1), EStreamError);
}

TEST_F(FileStreamTest, MissingFilesAndFoldersAreRefused) {
  EXPECT_THROW(TFileStream((Folder / "missing").string()), EStreamError);
  EXPECT_THROW(TFileStream(Folder.string()), EStreamError);
}

TEST_F(FileStreamTest, TemporaryFileGoesWithTheStream) {
  { TFileStream stream(FileName, true); }
  EXPECT_FALSE(std::filesystem::exists(FileName));
}

TEST_F(FileStreamTest, RangeIsAWindowThatMustLieInsideTheSource) {
  // The window starts at source offset 3 and is 4 bytes long; its positions count from 0, so
  // Seek(2) reaches source byte 5. Start plus length must not pass the source's 10 bytes: start 10
  // with length 0 is allowed, while 5+6, start 11 and a negative start throw.
  TRangeStream range(std::make_unique<TFileStream>(FileName), 3, 4);
  EXPECT_EQ(range.Size(), 4);
  EXPECT_EQ(range.ReadAll(), "3456");
  range.Seek(2);
  EXPECT_EQ(range.ReadAll(), "56");
  EXPECT_NO_THROW(TRangeStream(std::make_unique<TFileStream>(FileName), 10, 0));
  EXPECT_THROW(TRangeStream(std::make_unique<TFileStream>(FileName), 5, 6), EStreamError);
  EXPECT_THROW(TRangeStream(std::make_unique<TFileStream>(FileName), -1, 2), EStreamError);
  EXPECT_THROW(TRangeStream(std::make_unique<TFileStream>(FileName), 11, 0), EStreamError);
}

TEST(StreamCopy, CopiesACountOrEverything) {
  TMemoryStream source(std::string("abcdef"));
  TMemoryStream target;
  // CopyFrom advances the source, so the count-less call copies the remaining 4 bytes and returns
  // 4. Asking for 10 when 6 are left throws instead of copying short.
  EXPECT_EQ(target.CopyFrom(source, 2), 2);
  EXPECT_EQ(target.CopyFrom(source), 4);
  EXPECT_EQ(target.Data(), "abcdef");
  source.Seek(0);
  EXPECT_THROW(target.CopyFrom(source, 10), EStreamError);
}

}  // namespace
}  // namespace zeb
