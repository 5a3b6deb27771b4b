#pragma once

#include <cstddef>

class RectangleTexture;

namespace GUI {

// A texture a widget draws with: a shared one of the resource manager, or one made for the widget (a file
// path, a sheet frame), which goes with the widget.
class WidgetTexture {
public:
    WidgetTexture() = default;
    WidgetTexture(std::nullptr_t) {}
    WidgetTexture(RectangleTexture* texture, bool owned) : _texture(texture), _owned(texture && owned) {}
    WidgetTexture(WidgetTexture&& other) noexcept;
    WidgetTexture& operator=(WidgetTexture&& other) noexcept;
    WidgetTexture(const WidgetTexture&) = delete;
    WidgetTexture& operator=(const WidgetTexture&) = delete;
    ~WidgetTexture();

    RectangleTexture* get() const { return _texture; }
    RectangleTexture* operator->() const { return _texture; }
    RectangleTexture& operator*() const { return *_texture; }
    // Only a held texture hands out its pointer: a temporary one would free it at the end of the statement.
    operator RectangleTexture*() const& { return _texture; }
    operator RectangleTexture*() const&& = delete;
    bool IsOwned() const { return _owned; }

private:
    RectangleTexture* _texture = nullptr;
    bool _owned = false;
};

} // namespace GUI
