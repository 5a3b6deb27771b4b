#pragma once

#include <png.h>

namespace Crimplet {

// What libpng had to say about one file. libpng's own handlers print lines that name no file and
// stop nothing; these keep an error's text for the caller, who names the file, and put the file's
// name before a warning.
struct PngMessages
{
    // The file the warnings are about; no warning is printed when null.
    const char* path = nullptr;
    // The last error's text ("libpng error: " and libpng's words), empty when there was none.
    char error[256] = {};
};

// Handlers for png_create_read_struct and png_create_write_struct, with a PngMessages as the
// error pointer. The error handler records the text and longjmps back to the caller's setjmp.
void RecordPngError(png_structp png, png_const_charp message);
void NamePngWarning(png_structp png, png_const_charp message);

} // namespace Crimplet
