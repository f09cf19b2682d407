#include "analyser/common/image_file.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>
#include <string>
#include <system_error>

#include "analyser/common/string_compare.h"
#include "analyser/common/window_text.h"
#include "platform/files/shared_file.h"

namespace {

enum class T_ImageKind { kNone, kBitmap, kPng, kJpeg, kUnknown };

// The kind of picture a path names by its extension; `extension` receives the extension.
T_ImageKind KindOfPath(const char* path, const char** extension)
{
  *extension = path ? std::strrchr(path, '.') : nullptr;
  if (!*extension) return T_ImageKind::kNone;
  if (StrICompare(*extension, ".bmp") == 0) return T_ImageKind::kBitmap;
  if (StrICompare(*extension, ".png") == 0) return T_ImageKind::kPng;
  if (StrICompare(*extension, ".jpg") == 0 || StrICompare(*extension, ".jpeg") == 0) {
    return T_ImageKind::kJpeg;
  }
  return T_ImageKind::kUnknown;
}

int ReportPathKind(T_ImageKind kind, const char* path, const char* extension)
{
  if (kind == T_ImageKind::kNone) {
    IMG_SetStatusText("Error: No extension in \"%s\"", path ? path : "");
  } else {
    IMG_SetStatusText("Error encoding image: Extension \"%s\" unknown !", extension);
  }
  return 0;
}

// The bytes of the picture in the file format `format` ("bmp", "png"); empty when Qt cannot
// encode it.
QByteArray Encoded(const QImage& picture, const char* format)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!QImageWriter(&buffer, format).write(picture)) bytes.clear();
  return bytes;
}

// Writes the file whole, under a temporary name that is then renamed; false when it cannot.
bool WriteWhole(const char* path, const QByteArray& bytes)
{
  try {
    platform::files::write_file_atomically(AnalyserTextToQString(path).toStdString(),
                                           std::string_view(bytes.constData(), bytes.size()));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool SaveWindowsBitmap(const char* path, const T_Bitmap& bitmap)
{
  if (bitmap.isNull()) return false;
  QByteArray bytes = Encoded(bitmap, "bmp");
  return !bytes.isEmpty() && WriteWhole(path, bytes);
}

// The red, green and blue of a 32-, 16- or 15-bit bitmap as a 32-bit picture without alpha; a
// null picture when the memory cannot be had.
QImage RgbPicture(const T_Bitmap& bitmap)
{
  // 15- and 16-bit rows are widened by Qt, each colour's top bits repeated into its low bits; of
  // 32-bit rows the colour bytes are taken as they are, whatever the fourth byte holds.
  if (bitmap.format() == BITMAP_FORMAT) return bitmap;
  if (Bitmap_BitsPerPixel(bitmap) != 32) return bitmap.convertToFormat(BITMAP_FORMAT);
  QImage rows = bitmap.copy();
  if (!rows.isNull()) rows.reinterpretAsFormat(BITMAP_FORMAT);
  return rows;
}

int FailPng(const char* reason)
{
  IMG_SetStatusText("Error saving PNG file : %s", reason);
  return 0;
}

bool LoadWindowsBitmap(const QString& path, T_Bitmap* bitmap)
{
  QImageReader reader(path, "bmp");
  QSize size = reader.size();
  if (!size.isValid() || size.width() > IMG_MAX_SIDE || size.height() > IMG_MAX_SIDE ||
      static_cast<long long>(size.width()) * size.height() > IMG_MAX_PIXELS) {
    return false;
  }
  QImage picture = reader.read();
  if (picture.isNull()) return false;
  *bitmap = picture.convertToFormat(BITMAP_FORMAT);
  return !bitmap->isNull();
}

}  // namespace

int IMG_SaveBitmapToFile(const char* path, int jpegQuality, const T_Bitmap* bitmap)
{
  const char* extension = nullptr;
  T_ImageKind kind = KindOfPath(path, &extension);
  switch (kind) {
    case T_ImageKind::kBitmap:
      if (!bitmap || !SaveWindowsBitmap(path, *bitmap)) {
        IMG_SetStatusText("Error saving Windoze bitmap file");
        return 0;
      }
      IMG_SetStatusText("saved as Windoze bitmap");
      return 1;
    case T_ImageKind::kPng:
      return IMG_SavePngFile(path, jpegQuality, bitmap);
    case T_ImageKind::kJpeg:
      return IMG_SaveJpegFile(path, jpegQuality, bitmap);
    default:
      return ReportPathKind(kind, path, extension);
  }
}

int IMG_LoadBitmapFromFile(const char* path, T_Bitmap* bitmap)
{
  const char* extension = nullptr;
  T_ImageKind kind = KindOfPath(path, &extension);
  if (kind == T_ImageKind::kJpeg) return IMG_LoadJpegFile(path, bitmap);
  if (kind != T_ImageKind::kBitmap) return ReportPathKind(kind, path, extension);
  QString name = AnalyserTextToQString(path);
  struct stat status;
  if (stat(name.toStdString().c_str(), &status) != 0) {
    IMG_SetStatusText("File \"%s\" not found", path);
    return 0;
  }
  if (!bitmap || !LoadWindowsBitmap(name, bitmap)) {
    IMG_SetStatusText("Error loading Windoze bitmap file");
    return 0;
  }
  IMG_SetStatusText("loaded Windoze bitmap");
  return 1;
}

int IMG_SavePngFile(const char* path, int /*quality*/, const T_Bitmap* bitmap)
{
  if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return FailPng("bad size");
  int bits = Bitmap_BitsPerPixel(*bitmap);
  if (bits != 32 && bits != 16 && bits != 15) return FailPng("pixel format not supported");
  QImage rgb = RgbPicture(*bitmap);
  if (rgb.isNull()) return FailPng("low memory");
  QByteArray bytes = Encoded(rgb, "png");  // 8-bit RGB: Qt writes no alpha for this format
  if (bytes.isEmpty()) return FailPng("encoder failed");
  if (!WriteWhole(path, bytes)) return FailPng("cannot write the file");
  IMG_SetStatusText("saved as PNG file");
  return 1;
}
