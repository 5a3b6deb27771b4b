/*
 * Loads a picture into g_ImageBuffer, copies it to g_WorkBuffer, fills the transparent pixels of
 * the copy from the untouched image and saves through SavePng. The copy must come first: the fill
 * writes only the pixels it changes.
 */
#include "tools/crimplet/FixTransparentPixels.h"

#include "tools/crimplet/AlphaFill.h"
#include "tools/crimplet/ImageBuffers.h"
#include "tools/crimplet/ImageLoader.h"
#include "tools/crimplet/SavePng.h"

#include <cstring>

namespace Crimplet {

std::string FixTransparentPixels(const std::string& source, const std::string& target,
                                 PngByteWriter writer)
{
    ImageInfo info;
    LoadImage(info, source);
    if (info.width == 0 || info.height == 0)
        return info.problem.empty() ? "nothing was loaded" : info.problem;
    // Only the image's own bytes: nothing beyond them is read or written.
    std::memcpy(g_WorkBuffer.data, g_ImageBuffer.data, std::size_t(info.width) * info.height * 4);
    FillTransparentPixels(g_ImageBuffer.data, g_WorkBuffer.data, info.width, info.height);
    // Same path means the existing file is only replaced.
    const SaveMode mode = source == target ? SaveMode::ReplaceExisting : SaveMode::CreateOrReplace;
    std::string problem;
    SavePng(target, info.width, info.height, writer, mode, &problem);
    return problem;
}

} // namespace Crimplet
