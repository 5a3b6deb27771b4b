/*
 * Moves a texture pointer and its ownership flag between holders, and deletes the texture at the
 * end only when it is owned.
 */
#include "widgets/WidgetTexture.h"

#include "render/RectangleTexture.h"

#include <utility>

namespace GUI {

// The moved-from holder is left empty and not owning, so its destructor frees nothing.
WidgetTexture::WidgetTexture(WidgetTexture&& other) noexcept
    : _texture(std::exchange(other._texture, nullptr)), _owned(std::exchange(other._owned, false))
{
}

WidgetTexture& WidgetTexture::operator=(WidgetTexture&& other) noexcept
{
    if (this != &other) {
        // When both holders point to the same texture, it is not deleted, because this holder is
        // about to take it over.
        if (_owned && _texture != other._texture)
            delete _texture;
        _texture = std::exchange(other._texture, nullptr);
        _owned = std::exchange(other._owned, false);
    }
    return *this;
}

WidgetTexture::~WidgetTexture()
{
    if (_owned)
        delete _texture;
}

} // namespace GUI
