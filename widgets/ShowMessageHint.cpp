/*
 * Shows a MessageWindow centred on a point of a named layer and fades it through its colour's
 * alpha. It fades in over half a second, holds while shown, and fades out over a quarter second
 * once the owner sets the fading-out state, after which the hint reports finished. The layer owns
 * the window, so each use first checks through LiveWindow that the layer still holds that same
 * window.
 */
#include "widgets/ShowMessageHint.h"

#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "log/HtmlLog.h"
#include "widgets/MessageWindow.h"

#include <memory>

namespace {

constexpr float kFadeIn = 0.5f;
constexpr float kFadeOut = 0.25f;

} // namespace

ShowMessageHint::ShowMessageHint(const std::string& name, int x, int y, const std::string& layerName, int withCheck)
    : _name(name), _layerName(layerName)
{
    Layer* layer = g_GUIManager.getLayer(layerName);
    if (!layer) {
        LogError("Message hint \"" + name + "\": no layer \"" + layerName + "\" to show it in");
        return;
    }
    // Until the layer accepts the window, the unique_ptr owns it, so either early return deletes
    // it and the hint stays windowless.
    auto window = std::make_unique<MessageWindow>(name, withCheck != 0);
    const IntRect& r = window->GetRect();
    // The top-left is placed half the window's size before the point: a window 200 wide shown at x
    // = 400 starts at 300.
    window->PlaceChildWidget(GamePoint{x - r.w / 2, y - r.h / 2});
    if (!layer->AddWidget(window.get())) {
        LogError("Message hint \"" + name + "\": the layer \"" + layerName + "\" already has a widget of that name");
        return;
    }
    _window = window.release();
    g_InputWidgets.Add(_window);
    // Sends the pointer's position now, so the window's hover state is right from its first frame.
    _window->MouseMove(Core::GetGuiHost().GetMousePoint());
}

ShowMessageHint::~ShowMessageHint()
{
    if (!LiveWindow())
        return;
    g_InputWidgets.Remove(_name);
    g_GUIManager.getLayer(_layerName)->RemoveWidget(_name);
}

MessageWindow* ShowMessageHint::LiveWindow()
{
    // The layer may have gone, or removed the window, while the hint lived.
    Layer* layer = _window ? g_GUIManager.getLayer(_layerName) : nullptr;
    if (!layer || layer->getWidget(_name) != _window)
        _window = nullptr;
    return _window;
}

void ShowMessageHint::Update(float seconds)
{
    if (!LiveWindow()) {
        // Nothing is shown, so a fade-out is over at once and the owner can let the hint go.
        _finished = _state == kFadingOut;
        return;
    }
    if (_state == kFadingIn) {
        _time += seconds;
        if (_time < kFadeIn) {
            // Alpha grows as 2·t·255, so t = 0.25 gives 127.
            _window->setColor(Color(255, 255, 255, static_cast<std::uint8_t>(2.0f * _time * 255.0f)));
        } else {
            _window->setColor(Color(255, 255, 255, 255));
            _time = 0.0f;
            _state = kShown;
        }
    } else if (_state == kFadingOut) {
        _time += seconds;
        if (_time < kFadeOut) {
            // Alpha falls as 255 − 4·t·255, so t = 0.125 gives 127; afterwards the else branch
            // keeps the alpha at 0 on every later update.
            _window->setColor(Color(255, 255, 255, static_cast<std::uint8_t>(255.0f - 4.0f * _time * 255.0f)));
        } else {
            _window->setColor(Color(255, 255, 255, 0));
            _finished = true;
        }
    }
}
