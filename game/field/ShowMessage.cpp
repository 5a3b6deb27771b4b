/*
 * Runs one tutorial window on the field. The constructor builds the window transparent, places it,
 * hands it to the field's layer or keeps it itself, registers it for input and pauses the held
 * controllers by name. While the field reports the window open, Update fades it in over half a
 * second. In the first update after the field reports it closed, it takes the window out of input
 * and resumes part of the held controllers, then fades it out. The destructor removes or deletes
 * the window and resumes every held controller.
 */
#include "game/field/ShowMessage.h"

#include "game/field/GameField.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "render/VirtualScreen.h"
#include "widgets/CheckButton.h"
#include "widgets/MessageWindow.h"

namespace {

constexpr float FADE_OUT = 0.25f;
constexpr float FADE_IN = 0.5f;

// What an open window holds, and what its close gives back at once (the rest when the fade-out ends).
const char* const kHeld[] = {"SquareMover",   "BonusMover", "MusorDestroyer", "BonusDownMover",
                             "CheckMatchRunner", "FallingRunner", "ArtefactMover", "SquareFall",
                             "ChipSunEnergy", "WonderBonus", "TimeBonus"};
// The held names not listed here stay paused until the destructor.
const char* const kFreedAtClose[] = {"SquareMover",      "BonusMover",    "MusorDestroyer",
                                     "CheckMatchRunner", "FallingRunner", "ArtefactMover"};

Layer* FieldLayer(const GameField& field)
{
    // A field with no layer name has no layer, and then the controller owns the window.
    return field.GetLayerName().empty() ? nullptr : g_GUIManager.getLayer(field.GetLayerName());
}

} // namespace

// The default is a window centred on (x, y). For example, with autoPlace a window 200 wide asked
// for at x 700 that crosses the right edge gets left = 700 - 40 - 200 = 460, so it ends 40 short
// of the point.
GamePoint ShowMessage::Place(int x, int y, int w, int h, bool autoPlace, int tipX)
{
    int left = x - w / 2;
    int bottom = y - h / 2;
    if (autoPlace) {
        if (x + w / 2 < kVirtualScreenWidth && x - w / 2 > 35)
            left = x - w / 2;
        else if (x + w / 2 >= kVirtualScreenWidth)
            left = x - 40 - w;
        else if (x - w / 2 < 35)
            left = 40;
        else
            left = x;
        // A window that fits under 560 with 40 to spare sits 80 past the point: y 300 and h 150
        // give 490, so bottom is 380. Otherwise it goes 120 plus its height the other way, or it
        // is centred on y as the last choice.
        if (h + y + 40 < 560) {
            bottom = y + 80;
        } else if (h + y + 60 >= 560 && y - h >= 40) {
            bottom = y - h - 120;
        } else {
            bottom = y - h / 2;
            // The last choice only moves a window whose centre falls on the tip point, shifting it
            // to the side that has room.
            if (left + w / 2 == tipX) {
                if (left + w / 2 >= kVirtualScreenWidth)
                    left = left - 40 - w;
                else if (left - w / 2 < 35)
                    left = left - w / 2 + 35;
            }
        }
    }
    // Whatever was chosen, a window reaching 546 in height and past 570 across is pulled in so
    // that its right edge is 570.
    if (h + bottom >= 546 && left + w > 570)
        left = 570 - w;
    return GamePoint{left, bottom};
}

ShowMessage::ShowMessage(const std::string& key, int x, int y, GameField& field, bool autoPlace)
    : FieldController(field, "ShowMessage"), _key(key)
{
    auto* window = new MessageWindow(key, true);
    const IntRect& rect = window->GetRect();
    const GamePoint corner = Place(x, y, rect.w, rect.h, autoPlace, field.Tutor().TipX());
    window->PlaceChildWidget(corner);
    // It starts fully transparent; Update fades it in.
    window->SetColorBytes(255, 255, 255, 0);
    Layer* layer = FieldLayer(field);
    if (layer && layer->AddChildWidget(&field, window)) {
        g_InputWidgets.Add(window);
    } else {
        _ownedWindow = window;
    }
    _window = WidgetHandle(window);
    // The window gets the current mouse point at once, before the player moves the mouse.
    window->MouseMove(Core::GetGuiHost().GetMousePoint());
    field.MessageShown(window->GetCheckButton());
    // What was started just now must be listed before it can be held.
    g_ControllerManager.AcceptNew();
    for (const char* base : kHeld)
        field.PauseController(base);
}

ShowMessage::~ShowMessage()
{
    GameField* field = Field();
    // An owned window is deleted directly. A layered one is removed from input and from its layer
    // by key, and only while the handle still yields it.
    if (_ownedWindow) {
        delete _ownedWindow;
    } else if (field && Window()) {
        g_InputWidgets.Remove(_key);
        if (Layer* layer = FieldLayer(*field))
            layer->RemoveWidget(_key);
    }
    if (!field)
        return;
    field->MessageGone();
    for (const char* base : kHeld)
        field->ResumeController(base);
}

MessageWindow* ShowMessage::Window() const
{
    return static_cast<MessageWindow*>(_window.Get());
}

void ShowMessage::Update(float dt)
{
    GameField* field = Field();
    if (!field)
        return;
    MessageWindow* window = Window();
    if (window)
        window->Update(dt);
    if (field->MessageClosed()) {
        // The close work runs once. _progress restarts at 0 so that it measures the fade-out.
        if (_opening) {
            _opening = false;
            _progress = 0.0f;
            g_InputWidgets.Remove(_key);
            for (const char* base : kFreedAtClose)
                field->ResumeController(base);
            field->Tutor().HidePointer();
        }
        if (window) {
            window->SetActive(false);
            // p 0.1 gives 255 - 102 = 153. From 0.25 on it is 0, and the max keeps the byte from
            // wrapping.
            const int alpha = _progress <= FADE_OUT ? int(255.0f - 255.0f * 4.0f * _progress) : 0;
            window->SetColorBytes(255, 255, 255, std::uint8_t(std::max(alpha, 0)));
        }
    } else if (window) {
        window->SetActive(true);
        // p 0.25 gives 127; from 0.5 on it stays at 255.
        const int alpha = _progress <= FADE_IN ? int(255.0f * 2.0f * _progress) : 255;
        window->SetColorBytes(255, 255, 255, std::uint8_t(std::min(alpha, 255)));
    }
    _progress += dt;
    field->MessageAged(_progress);
}

bool ShowMessage::IsFinished()
{
    GameField* field = Field();
    // It ends only after the close and a full fade-out; a lost field ends it at once.
    return !field || (_progress > FADE_OUT && field->MessageClosed() && !_opening);
}
