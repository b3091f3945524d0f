#pragma once
// Pictures as URLs: controls that show a picture write it into the cache and
// hand the browser its URL. Files go into the calling session's cache folder,
// or into the shared folder "res" of the global cache (global), where equal
// pictures share one file and the global file list keeps two threads from
// writing the same one.
//
// Kinds: an icon is written as ".ico", a PNG as ".png", a GIF as ".gif", a
// JPEG as ".jpg", each as it is; a bitmap as ".jpg" (as JPEG) or ".png".

#include <string>

#include "platform/graphic.h"

namespace zeb {

// How a picture written as PNG gets its transparent colour.
enum TZebTransparentOption { toNone, toAuto, toFuchsia };

// "__" + the 64-bit sum of the picture's 8-byte blocks (16 hex digits) + the
// 32-bit sum of (index xor low half) + (index xor high half) of every block
// (8 hex digits), over the picture saved to memory; "__nil" for none.
std::string zebImageToHash(const TZebGraphic* Image);

// Writes the picture as a PNG file (replacing it atomically): a PNG as it is,
// a bitmap encoded, with a transparent colour unless Transparent is toNone:
// fuchsia (0xFF00FF) for toFuchsia; for toAuto fuchsia when a corner pixel is
// fuchsia, else the colour most corners share (ties: the first of top-left,
// top-right, bottom-left, bottom-right). Other files are decoded first; a
// damaged one throws EImageError.
void zebCreateCachePNGImage(const std::string& FileName, const TZebGraphic& Image, TZebTransparentOption Transparent);

// Writes Image into the cache under Name (a random name when empty) unless
// the file is there already, and returns its URL in URL; Name becomes the
// file's full path. URL stays empty without a server module or picture.
void zebCreateImageURL(bool GlobalCache, const TZebGraphic* Image, std::string& Name, std::string& URL,
                       TZebTransparentOption Transparent = toNone, bool AsJPEG = false);
// The same under a name made from the picture's content, so equal pictures
// share one file; CacheFileName receives its path.
void zebImageToHashURL(bool GlobalCache, const TZebGraphic* Image, std::string& CacheFileName, std::string& URL,
                       TZebTransparentOption Transparent = toNone, bool AsJPEG = false);
// zebImageToHashURL with UseHash or GlobalCache, else a randomly named file
// in the session's cache.
void zebImageToURL(bool GlobalCache, const TZebGraphic* Image, std::string& CacheFileName, std::string& URL,
                   TZebTransparentOption Transparent = toNone, bool UseHash = false, bool AsJPEG = false);
// The URL of the calling session's cache file Name + "." + Ext when it
// exists, else empty (also outside a session).
std::string zebLocalResourceURL(const std::string& Name, const std::string& Ext);
// An icon in the shared cache under Name (its content name when empty).
std::string zebIconToURL(const TZebGraphic* Icon, const std::string& Name = "");

}  // namespace zeb
