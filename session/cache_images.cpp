/*
 * Writes pictures into the cache folders and returns the URLs that serve them. A URL function
 * first picks a name: a hash of the saved bytes with a SHA-256 prefix and a transparency suffix,
 * or a name the cache makes up. It then asks the server's cache folders for a file name and URL in
 * the calling session's cache or the global one, and writes the file under the server's resource
 * lock. PNG output can make one colour of a bitmap transparent, chosen from the corners or fixed
 * to fuchsia. Every write goes through a temporary file that is renamed over the target.
 */
#include "session/cache_images.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "http/cache_folders.h"
#include "js/thread_scope.h"
#include "platform/image_decode.h"
#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"
#include "server/server_module.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

constexpr uint32_t kFuchsia = 0xFF00FF;

// Written beside the target, then renamed over it: a reader never sees half a
// file, and a failed write leaves no file that would pass for a finished one.
void WriteFileAtomically(const std::string& FileName, const std::string& Bytes) {
  // The process id and a random part keep two writers of the same target from sharing a temporary
  // file.
  const std::string Temporary = FileName + ".part" + std::to_string(::getpid()) + "_" + ZebRandomFileName();
  {
    std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    Out.close();
    // Checked after close, so that errors in flushing the last bytes are seen as well.
    if (!Out) {
      std::remove(Temporary.c_str());
      throw std::runtime_error("Cannot write cache file: " + FileName);
    }
  }
  if (std::rename(Temporary.c_str(), FileName.c_str()) != 0) {
    std::remove(Temporary.c_str());
    throw std::runtime_error("Cannot write cache file: " + FileName);
  }
}

uint32_t TransparentColor(const TZebBitmap& Bitmap, TZebTransparentOption Option) {
  // toFuchsia always uses fuchsia, even when no corner has it.
  if (Option == toFuchsia) return kFuchsia;
  const int Right = Bitmap.Width() - 1, Bottom = Bitmap.Height() - 1;
  const uint32_t Corners[4] = {Bitmap.Pixel(0, 0).RGB(), Bitmap.Pixel(Right, 0).RGB(), Bitmap.Pixel(0, Bottom).RGB(),
                               Bitmap.Pixel(Right, Bottom).RGB()};
  // A fuchsia corner wins outright; otherwise the most frequent corner colour wins, and ties go to
  // the earlier corner. For example, white, black, white, red gives white with a count of 2.
  for (uint32_t C : Corners)
    if (C == kFuchsia) return kFuchsia;
  int Best = 0, BestCount = 0;
  for (int I = 0; I < 4; ++I) {
    int Count = 0;
    for (uint32_t C : Corners) Count += C == Corners[I];
    if (Count > BestCount) Best = I, BestCount = Count;
  }
  return Corners[Best];
}

// Hex digits of the SHA-256 of the bytes, as many as asked.
std::string DigestText(const std::string& Bytes, std::size_t Digits) {
  unsigned char Digest[EVP_MAX_MD_SIZE];
  unsigned int Length = 0;
  EVP_Digest(Bytes.data(), Bytes.size(), Digest, &Length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string Text;
  // Each byte gives two uppercase digits, so 16 digits use the first 8 of the 32 digest bytes.
  for (unsigned int I = 0; I < Length && Text.size() < Digits; ++I) {
    Text += kHex[Digest[I] >> 4];
    Text += kHex[Digest[I] & 15];
  }
  return Text.substr(0, Digits);
}

// The calling session's cache folder and URL prefix; none outside a session.
struct TCallingSession {
  TZebCacheSession Value;
  // An empty session id stands for no session and yields a null pointer.
  const TZebCacheSession* Get() const { return Value.SessionId.empty() ? nullptr : &Value; }
  TCallingSession() {
    if (TZebGUISession* Session = ZebSession()) Value = TZebCacheSession{Session->SessionId(), Session->GetURLPath()};
  }
};

}  // namespace

std::string zebImageToHash(const TZebGraphic* Image) {
  // A null or empty picture gets the fixed name "__nil".
  if (!Image || Image->Empty()) return "__nil";
  const std::string Bytes = Image->SavedBytes();
  uint64_t Sum = 0;
  uint32_t Mixed = 0;
  // Each 8-byte block is added to Sum as a little-endian 64-bit number, wrapping on overflow, and
  // its block index is mixed into Mixed. Bytes after the last whole block take no part.
  const std::size_t Blocks = Bytes.size() / 8;
  for (std::size_t I = 0; I < Blocks; ++I) {
    uint32_t Low = 0, High = 0;
    for (int B = 0; B < 4; ++B) {
      Low |= uint32_t(static_cast<unsigned char>(Bytes[I * 8 + B])) << (8 * B);
      High |= uint32_t(static_cast<unsigned char>(Bytes[I * 8 + 4 + B])) << (8 * B);
    }
    Sum += (uint64_t(High) << 32) | Low;
    const uint32_t Index = static_cast<uint32_t>(I);
    Mixed += (Index ^ Low) + (Index ^ High);
  }
  char Text[40];
  // The name is "__" followed by 16 hex digits of Sum and 8 of Mixed: 26 characters, within the
  // 40-byte buffer.
  std::snprintf(Text, sizeof Text, "__%016llX%08X", static_cast<unsigned long long>(Sum), Mixed);
  return Text;
}

void zebCreateCachePNGImage(const std::string& FileName, const TZebGraphic& Image,
                            TZebTransparentOption Transparent) {
  if (Image.Kind() == TZebGraphicKind::PNG) {
    // A PNG is stored as its own bytes, and Transparent does not change it.
    WriteFileAtomically(FileName, Image.Bytes());
    return;
  }
  TZebBitmap Bitmap;
  if (Image.Kind() == TZebGraphicKind::Bitmap) {
    Bitmap = Image.Bitmap();
  } else {
    // Other files are converted through their pixels.
    const TDecodedImage Decoded = DecodeImage(Image.Bytes());
    Bitmap.SetSize(Decoded.Width, Decoded.Height);
    // The decoded pixels are copied as one run starting at the first scan line.
    if (!Decoded.Rgba.empty())
      std::copy(Decoded.Rgba.begin(), Decoded.Rgba.end(), Bitmap.Scanline(0));
  }
  if (!Bitmap.Empty() && Transparent != toNone) {
    const uint32_t Color = TransparentColor(Bitmap, Transparent);
    for (int Y = 0; Y < Bitmap.Height(); ++Y) {
      uint8_t* P = Bitmap.Scanline(Y);
      for (int X = 0; X < Bitmap.Width(); ++X, P += 4)
        if (((uint32_t(P[0]) << 16) | (uint32_t(P[1]) << 8) | P[2]) == Color) P[3] = 0;
    }
  }
  WriteFileAtomically(FileName, ZebEncodePNG(Bitmap));
}

std::string zebLocalResourceURL(const std::string& Name, const std::string& Ext) {
  TZebGUIServerModule* Server = ZebServerInstance();
  const TCallingSession Session;
  // Outside a session, or without a server, the result is empty.
  if (!Server || !Session.Get()) return "";
  return Server->CacheFolders().LocalResourceExists(Name, Ext, Session.Get());
}

void zebCreateImageURL(bool GlobalCache, const TZebGraphic* Image, std::string& Name, std::string& URL,
                       TZebTransparentOption Transparent, bool AsJPEG) {
  URL.clear();
  TZebGUIServerModule* Server = ZebServerInstance();
  if (!Server || !Image || Image->Empty()) return;
  const bool Bitmap = Image->Kind() == TZebGraphicKind::Bitmap;
  // Only bitmaps are re-encoded; other pictures keep their own bytes and extension.
  const std::string Extension = Bitmap ? (AsJPEG ? "jpg" : "png") : Image->FileExtension();
  const TCallingSession Session;
  std::string FileName, FileURL;
  // Name goes in as the wanted name and is replaced by the file name made for it.
  Server->CacheFolders().NewCacheFileUrl(GlobalCache, Extension, FileName, false, FileURL, "", Name, Session.Get());
  Name = FileName;
  // When the lock is not granted, nothing is written here, but the URL is still returned.
  if (Server->ResourceLock(FileName, GlobalCache, false)) {
    try {
      if (Extension == "png")
        zebCreateCachePNGImage(FileName, *Image, Transparent);
      else
        WriteFileAtomically(FileName, Bitmap ? ZebEncodeJPEG(Image->Bitmap()) : Image->Bytes());
    } catch (...) {
      Server->ResourceUnlock(FileName, GlobalCache);
      throw;
    }
    Server->ResourceUnlock(FileName, GlobalCache);
  }
  URL = FileURL;
}

void zebImageToHashURL(bool GlobalCache, const TZebGraphic* Image, std::string& CacheFileName, std::string& URL,
                       TZebTransparentOption Transparent, bool AsJPEG) {
  // The short sums alone are easy to make collide, and colliding pictures
  // would share one file: a strong digest of the same bytes joins them. The
  // transparency made of a bitmap's PNG is part of the file, so of its name.
  std::string Name = zebImageToHash(Image);
  // The first 16 hex digits of the SHA-256 of the same bytes extend the short sums.
  if (Image && !Image->Empty()) Name += "_" + DigestText(Image->SavedBytes(), 16);
  // "_ta" stands for toAuto and "_tf" for toFuchsia, added only for bitmaps written as PNG, so the
  // same bitmap with and without transparency gets different files.
  if (Image && Image->Kind() == TZebGraphicKind::Bitmap && !AsJPEG && Transparent != toNone)
    Name += Transparent == toAuto ? "_ta" : "_tf";
  zebCreateImageURL(GlobalCache, Image, Name, URL, Transparent, AsJPEG);
  // CacheFileName stays empty when no URL was made.
  CacheFileName = URL.empty() ? std::string() : Name;
}

void zebImageToURL(bool GlobalCache, const TZebGraphic* Image, std::string& CacheFileName, std::string& URL,
                   TZebTransparentOption Transparent, bool UseHash, bool AsJPEG) {
  CacheFileName.clear();
  // The global cache always uses hash names, so equal pictures share one file; UseHash asks the
  // same of a session cache.
  if (UseHash || GlobalCache) {
    zebImageToHashURL(GlobalCache, Image, CacheFileName, URL, Transparent, AsJPEG);
    return;
  }
  std::string Name;
  zebCreateImageURL(false, Image, Name, URL, Transparent, AsJPEG);
  // Without a hash, the wanted name is empty and the cache chooses the name.
  CacheFileName = URL.empty() ? std::string() : Name;
}

std::string zebIconToURL(const TZebGraphic* Icon, const std::string& Name) {
  // A given name is used as it stands; otherwise the hash and the digest form it. Icons always go
  // to the global cache with automatic transparency and are never written as JPEG.
  std::string FileName = Name.empty() ? zebImageToHash(Icon) : Name;
  if (Name.empty() && Icon && !Icon->Empty()) FileName += "_" + DigestText(Icon->SavedBytes(), 16);
  std::string URL;
  zebCreateImageURL(true, Icon, FileName, URL, toAuto, false);
  return URL;
}

}  // namespace zeb
