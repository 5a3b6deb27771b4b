#pragma once

#include <cstdio>
#include <csetjmp>
#include <cstdint>
#include <string>

#include <jpeglib.h>

#include "render/ImageCodecs.h"

// A libjpeg decompressor over one file's bytes with its header read. libjpeg's
// errors end the current call with false and a message instead of exit().
class JpegReader {
public:
    explicit JpegReader(ImageBytes in);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    bool IsOpen() const { return _open; }
    int GetWidth() const { return static_cast<int>(_info.image_width); }
    int GetHeight() const { return static_cast<int>(_info.image_height); }
    bool IsGray() const { return _info.jpeg_color_space == JCS_GRAYSCALE; }
    bool IsColour() const { return _info.num_components == 3; }
    const std::string& GetError() const { return _errorText; }

    // Rows bottom-up into a buffer of width x height pixels: colour as B,G,R(,255),
    // grey as grey(,255); addAlpha adds the 255.
    bool DecodeRows(uint8_t* buffer, bool addAlpha);
    // This file's grey values into byte 3 of each 4-byte pixel of a buffer of the same size.
    bool DecodeAlphaRows(uint8_t* buffer);

private:
    struct ErrorManager {
        jpeg_error_mgr base;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    static void OnError(j_common_ptr info);
    static void OnMessage(j_common_ptr info, int level);
    bool Fail();

    jpeg_decompress_struct _info;
    ErrorManager _error;
    bool _open = false;
    std::string _errorText;
};
