#include "screens/Credits.h"

#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <cmath>

using Render::g_RenderDevice;

CreditsController* g_CreditsController = nullptr;

namespace {

void ReadPoint(const TiXmlElement* element, GamePoint& point)
{
    point = GamePoint{0, 0};
    GUI::ReadScreenInt(*element, "x", &point.x);
    GUI::ReadScreenInt(*element, "y", &point.y);
}

} // namespace

Credits::Credits(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    for (const char* key : {"width", "height", "from", "to"})
        if (!element.Attribute(key))
            LogError("Credits \"" + name + "\": no attribute \"" + key + "\"");
    // Held near the screen: the window becomes a viewport and the roll sums offsets.
    GUI::ReadScreenInt(element, "width", &_width);
    GUI::ReadScreenInt(element, "height", &_height);
    GUI::ReadScreenInt(element, "from", &_from);
    GUI::ReadScreenInt(element, "to", &_to);
    if (!ReadAttributeFloat(&element, "time", &_time) || !(_time > 0.0f))
        LogError("Credits \"" + name + "\": no positive \"time\"; the roll stands at \"from\"");
    if (const TiXmlElement* position = element.FirstChildElement("position")) {
        // Kept as read: the window's top edge, counted from the bottom of the screen.
        ReadPoint(position, _position);
        SyncRect();
    }
    if (const TiXmlElement* textPosition = element.FirstChildElement("textPosition"))
        ReadPoint(textPosition, _textPosition);
    for (const TiXmlElement* logo = element.FirstChildElement("Logo"); logo; logo = logo->NextSiblingElement("Logo")) {
        std::string path;
        ReadXmlString(logo, "tex", &path);
        Logo record;
        record.texture = std::make_unique<RectangleTexture>(path);
        if (record.texture->GetWidth() <= 0 || record.texture->GetHeight() <= 0) {
            LogError("Credits \"" + name + "\": no logo picture \"" + path + "\"");
            continue;
        }
        record.texture->Upload(true);
        GamePoint at;
        ReadPoint(logo, at);
        record.x = at.x;
        record.y = at.y;
        _logos.push_back(std::move(record));
    }
    _text = FindFormattedText("Credits");
    if (!_text)
        LogError("Credits \"" + name + "\": no text \"Credits\"; only the logos roll");
    g_CreditsController = new CreditsController(this);
    AddController(g_CreditsController);
}

// The controller goes with the widget (the manager drops it); the logos are ours.
Credits::~Credits() = default;

void Credits::AcceptMessage(const Message& message)
{
    // Each widget rewinds its own roll, so a second credits widget cannot rewind the first.
    if (message.is("Reset"))
        _rollTime = 0.0f;
}

void Credits::Advance(float seconds)
{
    _rollTime += seconds;
    if (_rollTime >= _time)
        _rollTime = 0.0f;
}

int Credits::GetOffset() const
{
    if (!(_time > 0.0f))
        return _from;
    return _from + static_cast<int>(std::trunc(_rollTime / _time * static_cast<float>(_to - _from)));
}

void Credits::Draw()
{
    g_RenderDevice.SetFog(false);
    g_RenderDevice.SetBlendMode(0);
    GUI::ResetDrawColor();
    // Inside the window the origin is its lower-left corner.
    g_RenderDevice.SetViewportWithOrtho(_position.x, kVirtualScreenHeight - _position.y, _width, _height);

    const int offset = GetOffset();
    if (_text) {
        _text->SetColor(_color);
        _text->Draw(_textPosition.x, _textPosition.y + offset, 2);
    }
    GUI::SetDrawColor(_color);
    for (const Logo& logo : _logos) {
        logo.texture->Bind();
        g_RenderDevice.DrawTexture(logo.x, logo.y + offset, logo.texture->GetWidth(), logo.texture->GetHeight(), 0.0f,
                                   1.0f, 0.0f, 1.0f);
    }

    g_RenderDevice.RestoreWholeViewport();
    GUI::ResetDrawColor();
    // Blending goes back to normal, as every additive drawing leaves it: the widgets drawn after the roll
    // in the same frame (its screen's Back button) would otherwise come out additive.
    g_RenderDevice.SetBlendMode(0);
}

CreditsController::CreditsController(Credits* credits) : _credits(credits)
{
    Watch(credits);
}

CreditsController::~CreditsController()
{
    if (g_CreditsController == this)
        g_CreditsController = nullptr;
}

void CreditsController::Update(float seconds)
{
    if (IsOrphaned())
        return;
    _progress += seconds;
    _credits->Advance(seconds);
}
