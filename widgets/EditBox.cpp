#include "widgets/EditBox.h"

#include "foundation/MathHelpers.h"
#include "foundation/TextEncoding.h"
#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "gui/MessageQueue.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <cmath>

namespace GUI {

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kCursorWidth = 4;

// Numbers that name no character (surrogate halves, past U+10FFFF) only reach here from scripts; they
// would leave invalid UTF-8 in a name that ends up in the profile.
bool IsAllowed(int codePoint)
{
    const bool character = codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    return (codePoint >= 'A' && codePoint <= 'Z') || (codePoint >= 'a' && codePoint <= 'z') ||
           (codePoint >= '0' && codePoint <= '9') || (codePoint > 128 && codePoint != 189 && character);
}

// Bytes minus half the bytes with the top bit set: a two-byte letter counts once.
int CountedLength(const std::string& text)
{
    int high = 0;
    for (const char c : text)
        if (static_cast<unsigned char>(c) & 0x80)
            ++high;
    return int(text.size()) - high / 2;
}

} // namespace

CursorColorController::CursorColorController(EditBox* box) : _box(box)
{
    // The controller lives while its edit box does and goes with it.
    Watch(box);
}

void CursorColorController::Update(float seconds)
{
    _phase += 2.0f * seconds;
    if (_phase > 1.0f) {
        _phase -= 1.0f;
        _rising = !_rising;
    }
    const int v = int(std::trunc(255.0f * ease(_phase, 0.3f, 0.3f)));
    _cursorAlpha = _rising ? v : 255 - v;
    if (_cursorAlpha < 0)
        _cursorAlpha = 0;
    if (_cursorAlpha > 255)
        _cursorAlpha = 255;
    _box->SetCursorAlpha(_cursorAlpha);
}

EditBox::EditBox(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _freeze = true;
    std::int32_t limit = _limit;
    ReadXmlInt(&element, "limit", &limit);
    _limit = limit;
    if (const TiXmlElement* position = element.FirstChildElement("position"))
        SetPosition(ReadTopPosition(*position));
    if (const TiXmlElement* font = element.FirstChildElement("font"))
        ReadXmlString(font, "name", &_fontName);
    if (const TiXmlElement* maxWidth = element.FirstChildElement("maxWidth")) {
        std::int32_t pixels = _maxWidth;
        ReadXmlInt(maxWidth, "pixels", &pixels);
        _maxWidth = pixels;
    }
    AddController(new CursorColorController(this));
}

void EditBox::Append(int codePoint)
{
    if (!IsAllowed(codePoint))
        return;
    // A letter the field's font has no picture for would show as nothing and still be saved in the name.
    const Render::Font* font = Render::g_RenderDevice.FindFont(_fontName);
    if (codePoint > 128 && font != nullptr && !font->GetGlyph(static_cast<std::uint32_t>(codePoint)).defined)
        return;
    // Checked before appending, so the text may end one character past the width.
    if (_maxWidth >= 0 && Render::g_RenderDevice.GetTextWidth(_input, _fontName) >= _maxWidth)
        return;
    if (CountedLength(_input) >= _limit)
        return;
    _input += CodePointToUtf8(static_cast<std::uint32_t>(codePoint));
}

void EditBox::AcceptMessage(const Message& message)
{
    if (message.is("CharInput")) {
        const int n = message.getIntegerParam();
        if (n == kBackspace && !_input.empty())
            _input = Utf8Substr(_input, 0, Utf8Length(_input) - 1);
        if (n == kEnter)
            g_MessageQueue.Post(Message("Ok", "press"));
        Append(n);
    }
    if (message.is("Clear"))
        _input.clear();
}

Message EditBox::QueryState(const Message& message)
{
    if (message.is("Text"))
        return Message(_name, _input);
    return Message();
}

void EditBox::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    SetDrawColor(_color);
    device.SetFont(_fontName);
    device.DrawText(_position.x, _position.y, _input, 1.0f, 0, false);
    const int width = device.GetTextWidth(_input, _fontName);
    const auto font = device._fonts.find(_fontName);
    const int height = font == device._fonts.end() ? 0 : font->second._height;
    DrawPlainRect(float(_position.x + width + 2), float(_position.y), float(kCursorWidth), float(height),
                  Color(255, 255, 255, static_cast<std::uint8_t>(_cursorAlpha)));
    ResetDrawColor();
}

} // namespace GUI
