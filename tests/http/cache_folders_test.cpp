/*
 * Tests how TZebCacheFolders builds cache URLs and paths, creates files and folders, and finds
 * local resources. Also tests how TZebGlobalFileList's resource lock lets one thread create a
 * shared file. The fixture makes a separate temporary tree for each process and test, holding
 * cache/zebserver. Global() returns that folder with a trailing slash, and each test passes it as
 * the global cache path. Session supplies a session id, which becomes the local folder name, and
 * the URL root "/". Expectations compare paths under Global() with URLs under that root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "http/cache_folders.h"
#include "http/cache_resource_lock.h"
#include "platform/critical_section.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;

class CacheFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and test name keep concurrent runs and different tests from sharing a folder.
    // remove_all first clears whatever an earlier interrupted run left behind.
    Base = fs::temp_directory_path() / ("zeb_cache_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Base);
    fs::create_directories(Base / "cache" / "zebserver");
  }
  void TearDown() override { fs::remove_all(Base); }

  std::string Global() const { return (Base / "cache" / "zebserver").string() + "/"; }

  fs::path Base;
  TZebCacheSession Session{"AbCdEfGhIj18C4F2A1B", "/"};
};

TEST_F(CacheFoldersTest, UrlsAndPaths) {
  TZebCacheFolders folders(Global(), "zebserver", "/ext-6.2.0/");
  // Without a session the URL is relative, with no leading slash. With Session it gains the
  // session's "/" root.
  EXPECT_EQ(folders.GetGlobalCacheURL(nullptr), "cache/zebserver/");
  EXPECT_EQ(folders.GetGlobalCacheURL(&Session), "/cache/zebserver/");
  EXPECT_EQ(folders.GetGlobalResourceCacheURL(&Session), "/cache/zebserver/res/");
  EXPECT_EQ(folders.GetGlobalResourceCachePath(), Global() + "res/");
  EXPECT_EQ(folders.GetLocalCacheURL(&Session), "/cache/zebserver/AbCdEfGhIj18C4F2A1B/");
  EXPECT_EQ(folders.GetLocalCachePath(&Session), Global() + "AbCdEfGhIj18C4F2A1B/");
  // A null session falls back to the global cache path itself.
  EXPECT_EQ(folders.GetLocalCachePath(nullptr), Global());
  EXPECT_EQ(folders.GetFilesFolderURL(&Session), "/files/");
  EXPECT_EQ(folders.GetBlankImage(&Session), "/ext-6.2.0/build/classic/theme-classic/resources/images/tree/s.gif");
  TZebCacheSession app{"S1", "/app/"};
  // A session rooted at "/app/" gets that root in front of the same cache URL.
  EXPECT_EQ(folders.GetLocalCacheURL(&app), "/app/cache/zebserver/S1/");
}

TEST_F(CacheFoldersTest, RandomFileNameFormat) {
  // Six uppercase letters followed by fifteen digits.
  const std::regex format("[A-Z]{6}[0-9]{15}");
  std::set<std::string> names;
  for (int i = 0; i < 200; ++i) {
    const std::string name = ZebRandomFileName();
    EXPECT_TRUE(std::regex_match(name, format)) << name;
    names.insert(name);
  }
  // Up to ten repeats among 200 names are allowed, so the names must be mostly distinct but not
  // all.
  EXPECT_GT(names.size(), 190u);
}

TEST_F(CacheFoldersTest, NewCacheFileUrl) {
  TZebCacheFolders folders(Global(), "zebserver", "/ext-6.2.0/");
  std::string fileName, url;
  // Compared with the call below, passing true as the fourth argument puts the file under a
  // "$z$z$z" folder inside the session folder. The "img" subfolder is created on disk.
  folders.NewCacheFileUrl(false, ".png", fileName, true, url, "img", "logo", &Session);
  EXPECT_EQ(fileName, Global() + "AbCdEfGhIj18C4F2A1B/$z$z$z/img/logo.png");
  EXPECT_EQ(url, "/cache/zebserver/AbCdEfGhIj18C4F2A1B/$z$z$z/img/logo.png");
  EXPECT_TRUE(fs::is_directory(Global() + "AbCdEfGhIj18C4F2A1B/$z$z$z/img"));

  // The session's own folder is made with its first file.
  fs::remove_all(Global() + "AbCdEfGhIj18C4F2A1B");
  // The extension given without its dot yields the same ".png" as with the dot.
  folders.NewCacheFileUrl(false, "png", fileName, false, url, "", "pic", &Session);
  EXPECT_EQ(fileName, Global() + "AbCdEfGhIj18C4F2A1B/pic.png");
  EXPECT_TRUE(fs::is_directory(Global() + "AbCdEfGhIj18C4F2A1B"));

  // With true first the file goes to the global res folder. Because no name is given, only the
  // prefix and the ".css" ending are checked.
  folders.NewCacheFileUrl(true, "css", fileName, false, url, "", "", &Session);
  EXPECT_EQ(url.rfind("/cache/zebserver/res/", 0), 0u);
  EXPECT_EQ(fileName.rfind(Global() + "res/", 0), 0u);
  EXPECT_EQ(fileName.substr(fileName.size() - 4), ".css");

  // The returned URL is relative, like GetGlobalCacheURL(nullptr), because no session is involved.
  const std::string globalUrl = folders.NewGlobalCacheFile("ico", "favicon", fileName, false, "");
  EXPECT_EQ(fileName, Global() + "res/favicon.ico");
  EXPECT_EQ(globalUrl, "cache/zebserver/res/favicon.ico");

  // Names that would leave the cache folder are refused.
  EXPECT_ANY_THROW(folders.NewCacheFileUrl(false, "js", fileName, false, url, "../..", "", &Session));
  // A ".." in either the folder argument or the name argument must throw rather than produce a
  // path.
  EXPECT_ANY_THROW(folders.NewCacheFileUrl(false, "js", fileName, false, url, "", "../x", &Session));
}

TEST_F(CacheFoldersTest, NewCacheFolderAndLocalResource) {
  TZebCacheFolders folders(Global(), "zebserver", "/ext-6.2.0/");
  std::string url1, url2;
  const std::string path1 = folders.NewCacheFolder("", url1, &Session);
  const std::string path2 = folders.NewCacheFolder("inner", url2, &Session);
  // Two calls on the same session yield distinct folders. Each path ends in "/" and is created on
  // disk.
  EXPECT_NE(path1, path2);
  EXPECT_TRUE(fs::is_directory(path1));
  EXPECT_TRUE(fs::is_directory(path2));
  EXPECT_EQ(path1.back(), '/');
  EXPECT_EQ(path2.substr(path2.size() - 6), "inner/");
  EXPECT_EQ(url2.substr(url2.size() - 6), "inner/");
  EXPECT_EQ(url1.rfind("/cache/zebserver/AbCdEfGhIj18C4F2A1B/", 0), 0u);

  // An empty name and a file not yet written both give "" rather than a URL.
  EXPECT_EQ(folders.LocalResourceExists("", "png", &Session), "");
  EXPECT_EQ(folders.LocalResourceExists("pic", "png", &Session), "");
  // The file is written straight into the session's local path, after which the same lookup
  // returns its URL.
  std::ofstream(folders.GetLocalCachePath(&Session) + "pic.png") << "x";
  EXPECT_EQ(folders.LocalResourceExists("pic", "png", &Session), "/cache/zebserver/AbCdEfGhIj18C4F2A1B/pic.png");
}

TEST_F(CacheFoldersTest, ResourceLockLetsOneThreadCreateAGlobalFile) {
  TZebCriticalSection lock;
  TZebGlobalFileList list(lock);
  const std::string file = Global() + "res/shared.png";
  fs::create_directories(Global() + "res");
  std::atomic<int> creators{0};
  std::atomic<int> written{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each loser checks fs::exists right after this returns false, and the test expects all four
      // to count a write. So a losing call must not return before the creator has written and
      // unlocked.
      if (list.ResourceLock(file, true, false)) {
        ++creators;
        // The sleep keeps the creator holding the lock while the other threads call ResourceLock.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        std::ofstream(file) << "png";
        ++written;
        list.ResourceUnlock(file, true);
      } else {
        // Whoever did not create it finds it written.
        if (fs::exists(file)) ++written;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(creators.load(), 1);
  EXPECT_EQ(written.load(), 4);
  // Unlocking with the global flag removes the file from the list.
  EXPECT_FALSE(list.IsListed(file));
}

TEST_F(CacheFoldersTest, ResourceLockRules) {
  TZebCriticalSection lock;
  TZebGlobalFileList list(lock);
  const std::string local = Global() + "local.png";
  // For a local file (second argument false) the lock succeeds while the file is absent and fails
  // once it exists, unless the third argument is true.
  EXPECT_TRUE(list.ResourceLock(local, false, false));
  std::ofstream(local) << "x";
  EXPECT_FALSE(list.ResourceLock(local, false, false));
  EXPECT_TRUE(list.ResourceLock(local, false, true));  // ignore the existing file
  EXPECT_FALSE(list.IsListed(local));                  // local files are never listed
  // A global file that exists: false (recent or settled alike).
  EXPECT_FALSE(list.ResourceLock(local, true, false));
  // Aging the file by ten minutes shows that an older existing global file is refused as well.
  fs::last_write_time(local, fs::file_time_type::clock::now() - std::chrono::minutes(10));
  EXPECT_FALSE(list.ResourceLock(local, true, false));
}

}  // namespace
}  // namespace zeb
