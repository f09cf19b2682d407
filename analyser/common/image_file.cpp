/*
 * Chooses the picture format by the path's extension, handles Windows bitmaps here with Qt's "bmp"
 * reader and writer, and passes JPEG files and the writing of PNG files on. The local helpers
 * answer with true or false, and the two public functions turn that into 1 or 0 and a status text.
 */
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

// kNone is a path without a ".", kUnknown one with an extension that is not listed; they lead to
// different status texts.
enum class T_ImageKind { kNone, kBitmap, kPng, kJpeg, kUnknown };

// The kind of picture a path names by its extension; `extension` receives the extension.
T_ImageKind KindOfPath(const char* path, const char** extension) {
  *extension = path ? std::strrchr(path, '.') : nullptr;
  // The extension points into the path and is valid only as long as the path is.
  if (!*extension) return T_ImageKind::kNone;
  if (StrICompare(*extension, ".bmp") == 0) return T_ImageKind::kBitmap;
  if (StrICompare(*extension, ".png") == 0) return T_ImageKind::kPng;
  if (StrICompare(*extension, ".jpg") == 0 || StrICompare(*extension, ".jpeg") == 0) {
    return T_ImageKind::kJpeg;
  }
  return T_ImageKind::kUnknown;
}

// Gives 0 so that callers can return its result directly. Any kind but kNone gets the "unknown"
// text, which is also the answer to loading a ".png", a format that is only written.
int ReportPathKind(T_ImageKind kind, const char* path, const char* extension) {
  if (kind == T_ImageKind::kNone) {
    IMG_SetStatusText("Error: No extension in \"%s\"", path ? path : "");
  } else {
    IMG_SetStatusText("Error encoding image: Extension \"%s\" unknown !", extension);
  }
  return 0;
}

bool SaveWindowsBitmap(const char* path, const T_Bitmap& bitmap) {
  if (bitmap.isNull()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encodes into memory first, so a picture that cannot be encoded leaves an existing file
  // untouched.
  if (!QImageWriter(&buffer, "bmp").write(bitmap)) return false;
  try {
    platform::files::write_file_atomically(AnalyserTextToQString(path).toStdString(),
                                           std::string_view(bytes.constData(), bytes.size()));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool LoadWindowsBitmap(const QString& path, T_Bitmap* bitmap) {
  QImageReader reader(path, "bmp");
  // Asks for the size before the pixels are decoded, so an oversized picture is refused before
  // read() needs memory for it. 10000 x 10000 passes the limit on the sides but exceeds the
  // 67108864 pixels allowed.
  QSize size = reader.size();
  if (!size.isValid() || size.width() > IMG_MAX_SIDE || size.height() > IMG_MAX_SIDE ||
      static_cast<long long>(size.width()) * size.height() > IMG_MAX_PIXELS) {
    return false;
  }
  QImage picture = reader.read();
  // Returns before the assignment, so a file that cannot be decoded leaves the caller's bitmap as
  // it was.
  if (picture.isNull()) return false;
  *bitmap = picture.convertToFormat(BITMAP_FORMAT);
  return !bitmap->isNull();
}

}  // namespace

int IMG_SaveBitmapToFile(const char* path, int jpegQuality, const T_Bitmap* bitmap) {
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
    // Takes both kNone and kUnknown.
    default:
      return ReportPathKind(kind, path, extension);
  }
}

int IMG_LoadBitmapFromFile(const char* path, T_Bitmap* bitmap) {
  const char* extension = nullptr;
  T_ImageKind kind = KindOfPath(path, &extension);
  if (kind == T_ImageKind::kJpeg) return IMG_LoadJpegFile(path, bitmap);
  if (kind != T_ImageKind::kBitmap) return ReportPathKind(kind, path, extension);
  QString name = AnalyserTextToQString(path);
  struct stat status;
  // Tested separately only to give a missing file its own status text; the path is not null here,
  // as it had an extension.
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
