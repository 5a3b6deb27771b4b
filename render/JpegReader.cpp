/*
 * Decodes one JPEG held in memory through libjpeg, so that library errors end the current call
 * with false and a message instead of ending the process. The constructor installs OnError and
 * OnMessage, reads the header, and sets _open only when both sides are within kMaxImageSide. Each
 * decode call first arms setjmp on the shared jump buffer, so OnError's longjmp lands back in that
 * call, where Fail keeps the message and aborts the decompression.
 */
#include "render/JpegReader.h"

#include <jerror.h>

#include <vector>

void JpegReader::OnError(j_common_ptr info)
{
    // info->err points at _error.base, the first member of ErrorManager, so the cast also reaches
    // the jump buffer and the message.
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    error->base.format_message(info, error->message);
    // Returns to the latest setjmp on this buffer: the constructor's, or the running decode
    // call's.
    std::longjmp(error->jump, 1);
}

// Replaces libjpeg's printing: every other warning and trace message is dropped.
void JpegReader::OnMessage(j_common_ptr info, int level)
{
    // A file that ends early is broken, not merely odd: stop instead of padding it grey.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        info->err->error_exit(info);
}

bool JpegReader::Fail()
{
    _errorText = _error.message;
    // Puts the decompressor back to idle without destroying it, so the destructor can still free
    // it.
    jpeg_abort_decompress(&_info);
    return false;
}

JpegReader::JpegReader(ImageBytes in)
{
    _info.err = jpeg_std_error(&_error.base);
    _error.base.error_exit = OnError;
    _error.base.emit_message = OnMessage;
    _error.message[0] = 0;
    jpeg_create_decompress(&_info);
    // Nonzero when an error during header reading jumps back here; _open stays false.
    if (setjmp(_error.jump)) {
        Fail();
        return;
    }
    jpeg_mem_src(&_info, in.data, static_cast<unsigned long>(in.size));
    // TRUE makes a stream holding only tables an error instead of an empty result.
    jpeg_read_header(&_info, TRUE);
    if (_info.image_width > kMaxImageSide || _info.image_height > kMaxImageSide) {
        _errorText = "picture too large";
        return;
    }
    _open = true;
}

JpegReader::~JpegReader()
{
    jpeg_destroy_decompress(&_info);
}

bool JpegReader::DecodeRows(uint8_t* buffer, bool addAlpha)
{
    if (!_open)
        return false;
    const bool grey = IsGray();
    if (!grey && !IsColour()) {
        _errorText = "unsupported colour space";
        return false;
    }
    const size_t width = _info.image_width;
    const size_t height = _info.image_height;
    // Colour with alpha is 4 bytes, so a 100-pixel row takes 400; grey without alpha is 1 byte, so
    // it takes 100.
    const size_t pixelBytes = (grey ? 1 : 3) + (addAlpha ? 1 : 0);
    const size_t rowBytes = width * pixelBytes;
    // Grey rows with alpha are widened from a scanline; everything else lands in place.
    std::vector<uint8_t> scanline(grey && addAlpha ? width : 0);
    // Asked again rather than kept in a local: locals that live across setjmp may be clobbered.
    if (setjmp(_error.jump))
        return Fail();
    _info.out_color_space = IsGray() ? JCS_GRAYSCALE : (addAlpha ? JCS_EXT_BGRA : JCS_EXT_BGR);
    jpeg_start_decompress(&_info);
    while (_info.output_scanline < _info.output_height) {
        // Flips the rows: with height 4, scanline 0 goes to buffer row 3.
        uint8_t* row = buffer + (height - 1 - _info.output_scanline) * rowBytes;
        if (scanline.empty()) {
            jpeg_read_scanlines(&_info, &row, 1);
            continue;
        }
        JSAMPROW source = scanline.data();
        jpeg_read_scanlines(&_info, &source, 1);
        for (size_t x = 0; x < width; ++x) {
            row[x * 2] = source[x];
            row[x * 2 + 1] = 255;
        }
    }
    jpeg_finish_decompress(&_info);
    return true;
}

bool JpegReader::DecodeAlphaRows(uint8_t* buffer)
{
    if (!_open)
        return false;
    const size_t width = _info.image_width;
    const size_t height = _info.image_height;
    std::vector<uint8_t> scanline(width);
    if (setjmp(_error.jump))
        return Fail();
    _info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&_info);
    while (_info.output_scanline < _info.output_height) {
        uint8_t* row = buffer + (height - 1 - _info.output_scanline) * width * 4;
        JSAMPROW source = scanline.data();
        jpeg_read_scanlines(&_info, &source, 1);
        for (size_t x = 0; x < width; ++x)
            row[x * 4 + 3] = source[x];
    }
    jpeg_finish_decompress(&_info);
    return true;
}
