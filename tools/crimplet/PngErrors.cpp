/*
 * Routes libpng errors and warnings through the PngMessages set as the error pointer: an error's
 * text is stored before the longjmp, and a warning is printed with the file's path.
 */
#include "tools/crimplet/PngErrors.h"

#include <cstdio>

namespace Crimplet {

void RecordPngError(png_structp png, png_const_charp message)
{
    auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
    if (messages)
        std::snprintf(messages->error, sizeof messages->error, "libpng error: %s", message ? message : "");
    // Jumps even without a PngMessages, so this handler never returns into libpng.
    png_longjmp(png, 1);
}

void NamePngWarning(png_structp png, png_const_charp message)
{
    const auto* messages = static_cast<const PngMessages*>(png_get_error_ptr(png));
    if (messages && messages->path)
        std::fprintf(stderr, "Crimplet: %s: libpng warning: %s\n", messages->path, message ? message : "");
}

} // namespace Crimplet
