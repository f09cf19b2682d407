#include "datatool/jpeg_reader.h"

#include <algorithm>

#include "datatool/jpeg_errors.h"

namespace varigon {
namespace {

class Decompressor {
 public:
  Decompressor() {
    info_.err = jump_on_jpeg_error(errors_);
    jpeg_create_decompress(&info_);
  }
  ~Decompressor() { jpeg_destroy_decompress(&info_); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  // The picture is built in `out`, declared by the caller, so that nothing with a destructor
  // lives between the setjmp and a jump back to it.
  void decode(std::string_view bytes, Picture24& out) {
    if (setjmp(errors_.fault) != 0) throw PictureError(std::string("JPEG: ") + errors_.message);
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info_, TRUE);
    // libjpeg-turbo writes blue, green, red itself, from colour and from grey-scale pictures.
    info_.out_color_space = JCS_EXT_BGR;
    // Refuses an absurd size before anything is allocated; no libjpeg frame is on the stack here.
    out = Picture24(static_cast<int>(std::min<JDIMENSION>(info_.image_width, kMaxPictureSide + 1)),
                    static_cast<int>(std::min<JDIMENSION>(info_.image_height, kMaxPictureSide + 1)));
    jpeg_start_decompress(&info_);
    while (info_.output_scanline < info_.output_height) {
      JSAMPROW row = out.row(static_cast<int>(info_.output_scanline));
      jpeg_read_scanlines(&info_, &row, 1);
    }
    jpeg_finish_decompress(&info_);
    // A picture that is still being written ends early; libjpeg only warns and fills the rest
    // with grey, which must not be counted as the picture.
    if (errors_.manager.num_warnings > 0) {
      (*errors_.manager.format_message)(reinterpret_cast<j_common_ptr>(&info_), errors_.message);
      throw PictureError(std::string("JPEG: incomplete or damaged picture (") + errors_.message + ")");
    }
  }

 private:
  jpeg_decompress_struct info_{};
  JpegErrors errors_{};
};

}  // namespace

Picture24 decode_jpeg(std::string_view bytes) {
  Picture24 picture;
  Decompressor decompressor;
  decompressor.decode(bytes, picture);
  return picture;
}

}  // namespace varigon
