/*
 * Builds pictures either from an in-memory bitmap or from file bytes whose leading signature must
 * match the stated kind. DetectKind recognises the PNG, GIF, JPEG and icon signatures. SavedBytes
 * gives the stored form: file bytes as they are, or a bitmap as a width and height header followed
 * by its pixel data.
 */
#include "platform/graphic.h"

namespace zeb {

namespace {

bool StartsWith(std::string_view Bytes, std::string_view Prefix) {
  return Bytes.size() >= Prefix.size() && Bytes.substr(0, Prefix.size()) == Prefix;
}

const char* KindName(TZebGraphicKind Kind) {
  switch (Kind) {
    case TZebGraphicKind::PNG: return "PNG";
    case TZebGraphicKind::GIF: return "GIF";
    case TZebGraphicKind::JPEG: return "JPEG";
    case TZebGraphicKind::Icon: return "icon";
    // Bitmap, and any value outside the enumerators, falls out of the switch to "bitmap".
    case TZebGraphicKind::Bitmap: break;
  }
  return "bitmap";
}

// Lowest byte first: 0x01020304 becomes 04 03 02 01.
void PutLE32(std::string& Out, uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out += static_cast<char>((Value >> (8 * I)) & 0xFF);
}

}  // namespace

TZebGraphic TZebGraphic::FromBitmap(TZebBitmap Bitmap) {
  TZebGraphic G;
  G.FKind = TZebGraphicKind::Bitmap;
  G.FBitmap = std::move(Bitmap);
  return G;
}

TZebGraphic TZebGraphic::FromFile(TZebGraphicKind Kind, std::string Bytes) {
  if (Kind == TZebGraphicKind::Bitmap) throw EZebBitmapError("A bitmap is not a file kind");
  // The signature must match: PNG bytes passed as JPEG throw "The data is not a JPEG file".
  if (DetectKind(Bytes) != Kind) throw EZebBitmapError(std::string("The data is not a ") + KindName(Kind) + " file");
  TZebGraphic G;
  G.FKind = Kind;
  G.FBytes = std::move(Bytes);
  return G;
}

std::optional<TZebGraphicKind> TZebGraphic::DetectKind(std::string_view Bytes) {
  if (StartsWith(Bytes, "\x89PNG\r\n\x1A\n")) return TZebGraphicKind::PNG;
  if (StartsWith(Bytes, "GIF87a") || StartsWith(Bytes, "GIF89a")) return TZebGraphicKind::GIF;
  if (StartsWith(Bytes, "\xFF\xD8\xFF")) return TZebGraphicKind::JPEG;
  // An icon directory: reserved 0, type 1, at least one image.
  if (Bytes.size() >= 6 && StartsWith(Bytes, std::string_view("\0\0\1\0", 4)) && (Bytes[4] != 0 || Bytes[5] != 0))
    return TZebGraphicKind::Icon;
  return std::nullopt;
}

std::string TZebGraphic::SavedBytes() const {
  // A copy of the stored file bytes, unchanged.
  if (FKind != TZebGraphicKind::Bitmap) return FBytes;
  std::string Out;
  Out.reserve(8 + FBitmap.Data().size());
  PutLE32(Out, static_cast<uint32_t>(FBitmap.Width()));
  PutLE32(Out, static_cast<uint32_t>(FBitmap.Height()));
  // The pixel data follows the eight header bytes as it is.
  Out.append(reinterpret_cast<const char*>(FBitmap.Data().data()), FBitmap.Data().size());
  return Out;
}

std::string TZebGraphic::FileExtension() const {
  switch (FKind) {
    case TZebGraphicKind::PNG: return "png";
    case TZebGraphicKind::GIF: return "gif";
    case TZebGraphicKind::JPEG: return "jpg";
    case TZebGraphicKind::Icon: return "ico";
    case TZebGraphicKind::Bitmap: break;
  }
  // A bitmap has no file form, so there is no extension.
  return "";
}

}  // namespace zeb
