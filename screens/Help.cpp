/*
 * Builds the help screen from the MainHelp element of the help file and plays its script in a
 * loop. Load turns each window into an owned GameField, its sub-windows into viewports onto that
 * field, and every Action into one flat list, with start times that only Sleep actions push
 * forward. A HelpController registered with the controller manager calls Advance each frame while
 * `running` is set. Advance moves the clock, starts actions whose time has come, moves sub-window
 * fields along their splines, fades captions and starts again from 0 after `duration`. Draw paints
 * the captions, and only while the script runs, each sub-window's field and its border frame.
 */
#include "screens/Help.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>

#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"
#include "game/field/GameField.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"

namespace Help {

namespace {

constexpr const char* kHelpFile = "help.xml";

// A duration of 0 (or none) ends its action at once.
float SpeedOf(float duration)
{
    // Turns a duration into a per-second rate for `progress`, so an action ends at start + 1 /
    // speed: duration 2 gives 0.5 and ends 2 s after its start, while 0 gives 1e9 and ends on the
    // first step after it starts.
    return duration > 0.0f ? 1.0f / duration : 1.0e9f;
}

void AddKeys(const TiXmlElement* axis, SplinePath& path)
{
    // A missing axis element adds no keys, which leaves that spline empty.
    for (const TiXmlElement* key = axis ? axis->FirstChildElement("Key") : nullptr; key;
         key = key->NextSiblingElement("Key"))
        path.addKey(XmlFloat(key, "value"));
}

} // namespace

// The layer element is not read; all content comes from the help file.
Help::Help(const std::string& name, const TiXmlElement&) : Help(name) {}

Help::Help(const std::string& name) : Widget(name)
{
    Load();
}

Help::~Help()
{
    // Removes the controller registered under the name HelpController gives itself, so it stops
    // calling Advance on a widget that is going away.
    g_ControllerManager.Kill("HelpController");
    _controller = nullptr;
}

void Help::Load()
{
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (LoadXmlFile(document, kHelpFile))
        root = document.RootElement();
    const TiXmlElement* main = root ? root->FirstChildElement("MainHelp") : nullptr;
    // Returning here leaves `_controller` null, so Time gives 0, IsRunning gives false, Restart
    // and Advance do nothing and Draw has empty lists.
    if (!main) {
        LogError("Help: \"" + std::string(kHelpFile) + "\" cannot be read or has no MainHelp; no help windows");
        return;
    }
    // The length of one loop of the script; Advance restarts once the clock passes it.
    _duration = XmlFloat(main, "duration");

    // k is the zero-based index used for the field's name ("pole1", "pole2", …) and for the
    // "windowN" demonstration that RunHelp starts.
    int k = 0;
    for (const TiXmlElement* window = main->FirstChildElement("Window"); window;
         window = window->NextSiblingElement(), ++k) {
        // Window-level actions take their start from this clock, which only Sleep moves forward;
        // every other action runs alongside whatever follows it.
        float windowClock = 0.0f;
        const int wx = XmlInt(window, "x");
        const int wy = XmlInt(window, "y");

        // The unique_ptr in `_ownedFields` owns the field; moving the pointer into the vector
        // leaves the object in place, so the raw pointer shared with `_fields` and the sub-windows
        // stays valid.
        auto field = std::make_unique<GameField>("pole" + std::to_string(k + 1));
        if (const TiXmlElement* offset = window->FirstChildElement("FieldInFieldPos"))
            field->SetFieldOffset(XmlInt(offset, "x"), XmlInt(offset, "y"));
        if (const TiXmlElement* pointer = window->FirstChildElement("ArtefactPos"))
            field->SetHelpPointer(XmlInt(pointer, "x"), XmlInt(pointer, "y"));
        const TiXmlElement* back = window->FirstChildElement("FieldBackground");
        field->SetBackTexture(XmlText(back, "name"), XmlInt(back, "x"), XmlInt(back, "y"));
        field->SetHelpView(true);
        // Ordinary tree drawing then skips the field; Draw switches drawing on only around its own
        // call inside the sub-window's viewport.
        field->EnableDrawing(false);
        GameField* shown = field.get();
        _fields.push_back(shown);
        _ownedFields.push_back(std::move(field));

        for (const TiXmlElement* sub = window->FirstChildElement("SubWindow"); sub;
             sub = sub->NextSiblingElement("SubWindow")) {
            float subClock = 0.0f;
            HelpSubWindow record;
            // Sub-window rectangles are given relative to their window: a window at x 100 with a
            // sub-window at x 10 puts the viewport at 110.
            record.x = wx + XmlInt(sub, "x");
            record.y = wy + XmlInt(sub, "y");
            record.w = XmlInt(sub, "w");
            record.h = XmlInt(sub, "h");
            record.field = shown;
            const TiXmlElement* position = sub->FirstChildElement("FieldPos");
            record.fieldX = XmlInt(position, "x");
            record.fieldY = XmlInt(position, "y");
            record.scale = XmlFloat(sub, "scale", 1.0f);
            _subWindows.push_back(record);
            // The index of the record just pushed, which Move actions use to find the field offset
            // they change.
            const int subIndex = int(_subWindows.size()) - 1;
            for (const TiXmlElement* element = sub->FirstChildElement("Action"); element;
                 element = element->NextSiblingElement("Action")) {
                HelpAction action;
                action.name = XmlText(element, "name");
                const float duration = XmlFloat(element, "duration");
                // Each sub-window has its own clock starting at 0: Move 1 s, Sleep 2 s, Move 1 s
                // start at 0, 0 and 2.
                action.start = subClock;
                action.speed = SpeedOf(duration);
                action.inSubWindow = true;
                action.subWindowIndex = subIndex;
                action.windowIndex = k;
                if (action.name == "Move") {
                    AddKeys(element->FirstChildElement("X"), action.keysX);
                    AddKeys(element->FirstChildElement("Y"), action.keysY);
                }
                _actions.push_back(action);
                if (action.name == "Sleep")
                    subClock += duration;
            }
        }

        for (const TiXmlElement* element = window->FirstChildElement("Action"); element;
             element = element->NextSiblingElement("Action")) {
            HelpAction action;
            action.name = XmlText(element, "name");
            action.start = windowClock;
            // The last sub-window read so far; RunHelp uses it to find the field to start, and it
            // is -1 only before any sub-window has been read.
            action.subWindowIndex = int(_subWindows.size()) - 1;
            action.windowIndex = k;
            // RunHelp reads no duration and keeps the default speed of 1; Advance marks it
            // finished as soon as it starts.
            if (action.name != "RunHelp") {
                const float duration = XmlFloat(element, "duration");
                action.speed = SpeedOf(duration);
                if (action.name == "Sleep")
                    windowClock += duration;
            }
            if (action.name == "ShowText") {
                // Caption positions are relative to the window, like the sub-windows.
                action.x = wx + XmlInt(element, "x");
                action.y = wy + XmlInt(element, "y");
                const TiXmlElement* text = element->FirstChildElement("Text");
                const std::string id = XmlText(text, "id");
                action.text = FindFormattedText(id);
                if (!action.text)
                    LogError("Help: no text \"" + id + "\" for a caption");
                // A caption fades from alpha1 up to 255 over its first tFade seconds and from 255
                // down to alpha2 over its last tFade seconds.
                action.tFade = XmlFloat(text, "tFade");
                action.alpha1 = XmlFloat(text, "alpha1");
                action.alpha2 = XmlFloat(text, "alpha2");
            }
            _actions.push_back(action);
        }
    }

    _controller = new HelpController(*this);
    g_ControllerManager.addController(_controller);
    // Restart sets `running`, so this one-second step really advances the script: actions starting
    // before 1 s begin, which sets caption alphas and fires RunHelp. The clock is then paused
    // until a "Start" message arrives.
    Restart();
    _controller->Update(1.0f);
    _controller->running = false;
    AcceptMessage(Message("Init"));
}

float Help::Time() const
{
    return _controller ? _controller->Time() : 0.0f;
}

bool Help::IsRunning() const
{
    return _controller && _controller->running;
}

void Help::StopActions()
{
    // Only the per-action state is cleared; the clock is left as it is, which lets "Stop" freeze
    // without rewinding.
    for (HelpAction& action : _actions) {
        action.started = false;
        action.finished = false;
        action.progress = 0.0f;
        action.alpha = 0.0f;
    }
}

void Help::Restart()
{
    StopActions();
    if (_controller) {
        _controller->SetTime(0.0f);
        _controller->running = true;
    }
}

void Help::Advance(float dt)
{
    if (!_controller)
        return;
    // The clock moves first, and every test below uses the new time.
    const float time = _controller->Time() + dt;
    _controller->SetTime(time);
    // Past the end the whole script resets and this step does nothing else: with a duration of 10,
    // a clock at 9.98 plus a step of 0.05 gives 10.03 and a restart.
    if (time > _duration) {
        Restart();
        return;
    }
    std::size_t ended = 0;
    for (HelpAction& action : _actions) {
        // start + duration, since speed is 1 / duration.
        const float end = action.start + 1.0f / action.speed;
        // The strict test means an action starting at 0 begins on the first positive step, not at
        // time 0.
        if (action.start < time && !action.started) {
            action.started = true;
            action.progress = 0.0f;
            if (!action.inSubWindow && action.name == "ShowText")
                action.alpha = action.alpha1;
            // RunHelp fires only once per loop: it is marked finished straight away, so no later
            // step sees it as running.
            if (!action.inSubWindow && action.name == "RunHelp") {
                // A window without a sub-window has no field shown to play on.
                if (action.subWindowIndex >= 0 && action.subWindowIndex < int(_subWindows.size()))
                    _subWindows[std::size_t(action.subWindowIndex)].field->RunHelp(
                        "window" + std::to_string(action.windowIndex + 1));
                action.finished = true;
            }
        }
        // Progress grows on every step but is zeroed when an action starts, so for a started
        // action it is the fraction done: speed 0.5 and dt 0.1 add 0.05.
        action.progress = std::min(1.0f, action.progress + action.speed * dt);
        if (action.started && !action.finished) {
            if (action.inSubWindow && action.name == "Move") {
                HelpSubWindow& sub = _subWindows[std::size_t(action.subWindowIndex)];
                // The splines are sampled at progress 0..1, and the result is truncated to whole
                // pixels.
                sub.fieldX = int(action.keysX.getGlobalFrame(action.progress));
                sub.fieldY = int(action.keysY.getGlobalFrame(action.progress));
            } else if (!action.inSubWindow && action.name == "ShowText" && action.tFade > 0.0f) {
                // Caption with alpha1 0, tFade 1, start 2 and duration 4: at time 2.5 the alpha is
                // 127.5, at 3.5 it is 255, and at 5.5 it lies halfway from 255 to alpha2. With
                // tFade 0 the alpha stays at alpha1 until the end.
                const float elapsed = time - action.start;
                if (elapsed <= action.tFade)
                    action.alpha = action.alpha1 + (255.0f - action.alpha1) * elapsed / action.tFade;
                else if (time <= end - action.tFade)
                    action.alpha = 255.0f;
                if (end - action.tFade <= time && time < end)
                    action.alpha = 255.0f + (action.alpha2 - 255.0f) * (time - (end - action.tFade)) / action.tFade;
            }
        }
        // Once its end has passed, an action is never updated again, and a caption jumps to its
        // final alpha2.
        if (end <= time && !action.finished) {
            ++ended;
            action.finished = true;
            if (!action.inSubWindow && action.name == "ShowText")
                action.alpha = action.alpha2;
        }
    }
    if (ended == _actions.size())
        _controller->running = false;
}

void Help::AcceptMessage(const Message& message)
{
    if (message.is("Start")) {
        // Restart rewinds to 0 and runs; "Stop" clears the actions and the fields' demonstrations
        // and pauses; "Init" fades the fields out and stops their play.
        Restart();
    } else if (message.is("Stop")) {
        StopActions();
        for (GameField* field : _fields)
            field->ClearHelp();
        if (_controller)
            _controller->running = false;
    } else if (message.is("Init")) {
        for (GameField* field : _fields) {
            field->FadeHelp(0.0f);
            field->SetPlaying(false);
        }
    }
}

void Help::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    g_GameInfo.SetPlayBonusLevel(false);
    for (const HelpAction& action : _actions) {
        if (action.inSubWindow || action.name != "ShowText" || !action.text)
            continue;
        // The fading alpha is a float and can step outside the byte range, so it is clamped before
        // use as a colour byte.
        const int alpha = std::clamp(int(action.alpha), 0, 255);
        action.text->SetColor(255, 255, 255, std::uint8_t(alpha));
        action.text->Draw(action.x, action.y, 2);
    }
    // Captions are drawn even while paused, at the alpha they last had; sub-window fields and
    // frames appear only while the script runs.
    if (!IsRunning())
        return;
    for (std::size_t n = 0; n < _subWindows.size(); ++n) {
        const HelpSubWindow& sub = _subWindows[n];
        // The viewport's y is counted from the bottom: with a screen height of 600, y 100 and h
        // 200 give 300.
        device.SetViewportWithOrtho(sub.x, kVirtualScreenHeight - sub.y - sub.h, sub.w, sub.h);
        device.MatrixMode(Render::kWorldMatrix);
        device.PushMatrix();
        // The field is moved by the sub-window's offset first and then scaled, so the scale is
        // applied after the offset.
        const float offset[3] = {float(sub.fieldX), float(sub.fieldY), 0.0f};
        device.Translate(offset);
        device.Scale(sub.scale, sub.scale, sub.scale);
        sub.field->EnableDrawing(true);
        sub.field->DrawTree();
        sub.field->EnableDrawing(false);
        device.PopMatrix();
        device.RestoreWholeViewport();

        // Border textures are numbered 1, 2, … over all sub-windows of all windows, in load order.
        const std::string border = "HELP_WINDOW_BORDER" + std::to_string(n + 1);
        if (!g_ResourceManager._textures.Find(border)) {
            // Each missing border name is logged once per run, and that sub-window is drawn
            // without a frame.
            static std::set<std::string> reported;
            if (reported.insert(border).second)
                LogError("Help: no texture \"#" + border + "\"");
            continue;
        }
        RectangleTexture* frame = g_ResourceManager.GetTexture("#" + border);
        // The frame fades with the field's help fade (0..1 mapped to 0..255), placed in the top
        // byte of an ARGB colour with white RGB.
        const int alpha = std::clamp(int(sub.field->HelpFade() * 255.0f), 0, 255);
        frame->Bind();
        device.SetVertexColor((D3DCOLOR(alpha) << 24) | 0x00FFFFFFu);
        device.DrawTexture(sub.x - 7, sub.y - 11, frame->GetWidth(), frame->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
        // Opaque white is restored so that later drawing is not tinted by the frame's alpha.
        device.SetVertexColor(0xFFFFFFFF);
    }
}

HelpController::HelpController(Help& help) : IController("HelpController"), _help(help)
{
    Watch(&help);
}

void HelpController::Update(float dt)
{
    // While `running` is false the clock stands still.
    if (!running)
        return;
    _help.Advance(dt);
}

} // namespace Help
