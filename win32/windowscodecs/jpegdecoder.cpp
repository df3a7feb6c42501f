// JPEG through libjpeg (libjpeg-turbo): baseline and progressive, greyscale
// and YCbCr, decoded straight to BGRA. libjpeg reports a fatal error through
// error_exit, which here jumps back out of the decoder; data that ends before
// the image does is only a warning to libjpeg (it fills the rest with grey),
// and here it makes the file Malformed. CMYK data is Unsupported.
#include "windowscodecs/codecs.h"

#include <setjmp.h>
#include <stdio.h>

// INT16 and INT32 are the layer's (basetsd.h): libjpeg must not define them
// again, which it skips where X11's headers have.
#define XMD_H
#include <jerror.h>
#include <jpeglib.h>

namespace w32::codecs {

namespace {

struct ErrorHandler {
    jpeg_error_mgr manager;  // first, so that the decompressor's err pointer is this
    jmp_buf exit;
    bool cutShort = false;
};

void ExitOnError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorHandler*>(info->err)->exit, 1); }

void NoteMessage(j_common_ptr info, int level) {
    auto* handler = reinterpret_cast<ErrorHandler*>(info->err);
    if (level < 0) {
        ++handler->manager.num_warnings;
        if (handler->manager.msg_code == JWRN_JPEG_EOF) handler->cutShort = true;
    }
}

void PrintNothing(j_common_ptr) {}

}  // namespace

DecodeResult DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image) {
    jpeg_decompress_struct info{};
    ErrorHandler errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ExitOnError;
    errors.manager.emit_message = NoteMessage;
    errors.manager.output_message = PrintNothing;
    // Made before the jump target, so that a jump back leaves it whole.
    Frame frame;
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::Malformed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::Unsupported;
    }
    if (uint64_t(info.image_width) * info.image_height > kMostPixels) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::TooLarge;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    frame.width = LONG(info.output_width);
    frame.height = LONG(info.output_height);
    frame.pixels.resize(size_t(info.output_width) * info.output_height);
    while (info.output_scanline < info.output_height && !errors.cutShort) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(frame.pixels.data() + size_t(info.output_scanline) * info.output_width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (errors.cutShort) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::Malformed;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.cutShort) return DecodeResult::Malformed;
    for (uint32_t& pixel : frame.pixels) pixel |= 0xFF000000u;
    return StillImage(ImageFormat::Jpeg, std::move(frame), image);
}

}  // namespace w32::codecs
