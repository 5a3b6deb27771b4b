/*
 * Animates named text strings: each waits out its delay, then appears over its appear time and
 * then stays shown. A string appears either by a burning reveal, with flame effects moving along
 * the glyphs, or by a fade with a start effect and a sound. TextWithEffects reads the strings from
 * a String element each, or from the lines of a formatted text resource adjusted by SetEffect
 * ranges, and drives Update and Draw over its name-ordered map. Effects start in an effect list
 * held only weakly, so each flame is looked up through that list every time and is skipped once
 * the list is gone or no longer holds it. Reveals recolor the render device's built text vertices,
 * six per glyph, just before drawing them.
 */
#include "widgets/TextWithEffects.h"

#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/ParticleEffectRunner.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

namespace {

using Render::g_RenderDevice;

constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

// The share becomes the alpha byte over white: 0.5 gives 127 after truncation, so 0x7FFFFFFF, and
// shares outside 0..1 clamp to 0 or 255.
D3DCOLOR WhiteWithAlpha(float share)
{
    return D3DCOLOR(std::clamp(TruncateToInt(share * 255.0f), 0, 255)) << 24 | 0x00FFFFFFu;
}

// Each glyph's quad is six vertices, so glyph 3 covers vertices 18 to 23; the size check leaves
// indices past the built buffer untouched.
void SetGlyphColor(int glyph, D3DCOLOR color)
{
    auto& vertices = g_RenderDevice._textVertices;
    const std::size_t first = std::size_t(glyph) * 6;
    for (std::size_t i = first; i < first + 6 && i < vertices.size(); ++i)
        vertices[i].color = color;
}

// Left and right x of a built glyph's quad.
float GlyphLeft(int glyph)
{
    return g_RenderDevice._textVertices[std::size_t(glyph) * 6].x;
}

float GlyphRight(int glyph)
{
    return g_RenderDevice._textVertices[std::size_t(glyph) * 6 + 1].x;
}

int BuiltGlyphs()
{
    // Never more than the buffer holds, whatever the count says.
    return std::min(g_RenderDevice._textGlyphCount, int(g_RenderDevice._textVertices.size() / 6));
}

// The string's height comes from this, so the flames ride at mid-line.
int LineHeightOf(const std::string& font)
{
    g_RenderDevice.GetTextWidth(std::string(), font); // logs a font that was never loaded
    return g_RenderDevice._fonts[font]._lineHeight;
}

// An empty or unknown name keeps the fallback, which LoadStrings passes as the string's current
// mode.
int ModeOf(const std::string& name, int fallback)
{
    if (name == "CenterBurn")
        return TextEffectString::kCenterBurn;
    if (name == "RightBurn")
        return TextEffectString::kRightBurn;
    if (name == "StringBoom")
        return TextEffectString::kStringBoom;
    return fallback;
}

// A missing attribute reads as empty, so callers can compare it without a null check.
std::string Attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

} // namespace

// Any spread left by an earlier SetTextJustified is cleared, so the width matches unspread glyphs.
void TextEffectString::SetText(const std::string& text)
{
    _text = text;
    _width = static_cast<float>(g_RenderDevice.GetTextWidth(text, _font));
    _height = static_cast<float>(LineHeightOf(_font));
    _extraSpace = 0.0f;
}

void TextEffectString::SetTextJustified(const std::string& text, int width)
{
    SetText(text);
    // Justified text is always laid out left-aligned from _x.
    _align = 0;
    _requestedWidth = static_cast<float>(width);
    if (width < 0)
        return;
    const int gaps = static_cast<int>(SplitString(text, ' ', false).size()) - 1;
    // One word has no gap to spread.
    if (gaps <= 0)
        return;
    // Width 300, measured 260, 2 gaps gives 20 pixels after each space; the text is then measured
    // again with that spacing so _width matches the spaced layout, and a smaller width gives a
    // negative spread that tightens the words.
    _extraSpace = (float(width) - _width) / float(gaps);
    _width = static_cast<float>(g_RenderDevice.GetTextWidthSpaced(text, _font, _extraSpace));
}

// The weak list is locked for each call, so a flame the list has ended or dropped reads as null.
IEffect* TextEffectString::Running(const EffectRef& effect) const
{
    const std::shared_ptr<EffectList> list = _effects.lock();
    return list ? list->Find(effect) : nullptr;
}

// Particle effects are placed through their emitter and reset so they start there; other effects
// are only moved. The result is null when the list is gone or the name starts nothing.
IEffect* TextEffectString::StartEffect(const std::string& name, float x, float y)
{
    const std::shared_ptr<EffectList> list = _effects.lock();
    if (!list)
        return nullptr;
    IEffect* effect = list->AddEffect(name);
    if (auto* runner = dynamic_cast<ParticleEffectRunner*>(effect)) {
        runner->Effect().posX = x;
        runner->Effect().posY = y;
        runner->Effect().Reset();
    } else if (effect) {
        effect->SetPosition(x, y);
    }
    return effect;
}

void TextEffectString::MoveFlame(const EffectRef& flame, float x, float y) const
{
    if (IEffect* running = Running(flame))
        running->SetPosition(x, y);
}

// Only flames the string has and still remembers are stopped; one the list already dropped is just
// forgotten.
void TextEffectString::StopFlames()
{
    for (auto [has, flame] : {std::pair{_hasRightFlame, &_rightFlameEffect}, std::pair{_hasLeftFlame, &_leftFlameEffect}}) {
        if (!has || !*flame)
            continue;
        if (auto* runner = dynamic_cast<ParticleEffectRunner*>(Running(*flame)))
            runner->Effect().Stop();
        *flame = nullptr;
    }
}

void TextEffectString::DropFlames()
{
    for (EffectRef* flame : {&_rightFlameEffect, &_leftFlameEffect}) {
        if (auto* runner = dynamic_cast<ParticleEffectRunner*>(Running(*flame)))
            runner->Effect().Finish();
        *flame = nullptr;
    }
}

// An inactive or already shown string does nothing; otherwise the timer carries it from waiting to
// appearing to shown.
void TextEffectString::Update(float dt)
{
    if (!_active || _shown)
        return;
    _timer += dt;
    if (_state == kWaiting) {
        if (_timer < _delay)
            return;
        _timer = 0.0f;
        _state = kAppearing;
        // Effect center by alignment: with _x 100 and width 40, left gives 120, right gives 80 and
        // center keeps 100.
        float cx = _x;
        if (_align == 0)
            cx = _x + _width / 2.0f;
        else if (_align == 1)
            cx = _x - _width / 2.0f;
        const float cy = _y + _height / 2.0f;
        if (_hasStartEffect)
            StartEffect(_startEffect, cx, cy);
        if (_hasStartSound)
            PlayWidgetSample(_startSound);
        // Only the burn modes light flames; both start at the text's center, and the burn drawing
        // then moves them to the revealing front.
        if (_mode == kCenterBurn || _mode == kRightBurn) {
            if (_hasRightFlame)
                _rightFlameEffect = StartEffect(_rightFlame, cx, cy);
            if (_hasLeftFlame)
                _leftFlameEffect = StartEffect(_leftFlame, cx, cy);
        }
    } else if (_state == kAppearing && _timer >= _appearTime) {
        // When the appear time is over, the flames stop emitting, and _shown makes later Updates
        // return at once.
        _timer = 0.0f;
        if (_mode == kCenterBurn || _mode == kRightBurn)
            StopFlames();
        _state = kShown;
        _shown = true;
    }
}

float TextEffectString::LeftEdge() const
{
    if (_align == 1)
        return _x - _width;
    if (_align == 2)
        return _x - _width / 2.0f;
    return _x;
}

void TextEffectString::Draw()
{
    if (!_active || _state == kWaiting)
        return;
    g_RenderDevice.SetFont(_font);
    // The glyphs are rebuilt every frame because the reveal recolors the built vertices in place.
    g_RenderDevice.BuildTextVertices(_text, _extraSpace);
    if (_state == kShown) {
        g_RenderDevice.DrawBuiltText(TruncateToInt(_x), TruncateToInt(_y), 1.0f, _align, false);
        return;
    }
    // A zero appear time counts as complete, avoiding a division by zero; timer 0.3 of 0.6 gives
    // 0.5.
    const float progress = _appearTime > 0.0f ? std::clamp(_timer / _appearTime, 0.0f, 1.0f) : 1.0f;
    if (_mode == kRightBurn)
        DrawRightBurn(progress);
    else if (_mode == kCenterBurn)
        DrawCenterBurn(progress);
    else if (_mode == kStringBoom)
        DrawFade(progress);
}

// Reveals left to right: with 4 glyphs each takes a quarter of the progress, so at 0.6 glyphs 0
// and 1 are opaque, glyph 2 is 40% in, and later glyphs stay invisible.
void TextEffectString::DrawRightBurn(float progress)
{
    const int n = BuiltGlyphs();
    if (n > 0) {
        const float share = 1.0f / float(n);
        // Rounding may not carry the front past the last glyph.
        const int revealed = std::clamp(TruncateToInt(progress / share), 0, n);
        for (int i = 0; i < n; ++i)
            SetGlyphColor(i, i < revealed ? kOpaqueWhite : WhiteWithAlpha(0.0f));
        if (revealed < n) {
            const float front = (progress - float(revealed) * share) / share;
            SetGlyphColor(revealed, WhiteWithAlpha(front));
            const float left = GlyphLeft(revealed), right = GlyphRight(revealed);
            // Glyph x values are relative to the built text, so the aligned left edge turns them
            // into string coordinates; the flame sits at the same fraction across the glyph as its
            // alpha.
            MoveFlame(_rightFlameEffect, LeftEdge() + left + front * (right - left), _y + _height / 2.0f);
        }
    }
    g_RenderDevice.DrawBuiltText(TruncateToInt(_x), TruncateToInt(_y), 1.0f, _align, false);
}

void TextEffectString::DrawCenterBurn(float progress)
{
    const int n = BuiltGlyphs();
    if (n < 2) {
        // No middle to burn from: the text comes in as a whole.
        for (int i = 0; i < n; ++i)
            SetGlyphColor(i, WhiteWithAlpha(progress));
    } else {
        // Reveals from the middle out: 6 glyphs give half 3 and a third of progress per step, so
        // at 0.5 glyphs 2 and 3 are opaque while glyphs 1 and 4 fade in at 50%.
        const int half = n / 2;
        const float step = 1.0f / float(half);
        const int t = std::clamp(TruncateToInt(progress / step), 0, half);
        const float front = (progress - float(t) * step) / step;
        const float flameY = _y + _height / 2.0f;
        for (int i = 0; i < n; ++i)
            SetGlyphColor(i, i >= half - t && i < half + t ? kOpaqueWhite : WhiteWithAlpha(0.0f));
        if (half + t < n) {
            const int glyph = half + t;
            SetGlyphColor(glyph, WhiteWithAlpha(front));
            const float left = GlyphLeft(glyph), right = GlyphRight(glyph);
            MoveFlame(_rightFlameEffect, LeftEdge() + left + front * (right - left), flameY);
        }
        if (half - t - 1 >= 0) {
            const int glyph = half - t - 1;
            SetGlyphColor(glyph, WhiteWithAlpha(front));
            const float left = GlyphLeft(glyph), right = GlyphRight(glyph);
            // The left flame runs leftward, from the glyph's right x toward its left x.
            MoveFlame(_leftFlameEffect, LeftEdge() + right + front * (left - right), flameY);
        }
    }
    g_RenderDevice.DrawBuiltText(TruncateToInt(_x), TruncateToInt(_y), 1.0f, _align, false);
}

void TextEffectString::DrawFade(float progress)
{
    // The color applies when glyphs are built, so they are built again under it; restoring opaque
    // white keeps later text from fading.
    g_RenderDevice.SetVertexColor(WhiteWithAlpha(progress));
    g_RenderDevice.BuildTextVertices(_text, _extraSpace);
    g_RenderDevice.DrawBuiltText(TruncateToInt(_x), TruncateToInt(_y), 1.0f, _align, false);
    g_RenderDevice.SetVertexColor(kOpaqueWhite);
}

TextWithEffects::~TextWithEffects()
{
    KillEffects();
}

// A FromText child takes the strings from a formatted text resource; otherwise each String child
// becomes one string.
void TextWithEffects::Load(const TiXmlElement& element)
{
    if (const TiXmlElement* fromText = element.FirstChildElement("FromText"))
        LoadFromText(*fromText, element);
    else
        LoadStrings(element);
}

bool TextWithEffects::LoadFile(const std::string& file)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, file)) {
        LogError("Text effects file " + file + " cannot be read: " + document.ErrorDesc());
        return false;
    }
    // A missing root and a root without Text both end in the same logged failure.
    const TiXmlElement* text = document.RootElement() ? document.RootElement()->FirstChildElement("Text") : nullptr;
    if (!text) {
        LogError("Text effects file " + file + " has no Text element");
        return false;
    }
    Load(*text);
    return true;
}

void TextWithEffects::AddString(const std::string& name, TextEffectString item)
{
    item._effects = _owner;
    // The string picks up the current owner list; emplace leaves an existing entry in place, so
    // the first string of a name wins.
    _items.emplace(name, std::move(item));
}

void TextWithEffects::LoadFromText(const TiXmlElement& fromText, const TiXmlElement& element)
{
    const std::string textName = Attribute(fromText, "textName");
    const FormattedText* text = FindFormattedText(textName);
    if (!text) {
        LogError("Text effects: no formatted text resource " + textName);
        return;
    }
    int top = 0;
    for (int i = 0; i < text->GetLineCount(); ++i) {
        const TextLine& line = text->GetLines()[std::size_t(i)];
        // top decreases by each line's scaled height before the line is placed, so lines of height
        // 20 at scale 1 sit at -20, -40 and -60.
        top -= TruncateToInt(float(line._lineHeight) * line._scale);
        TextEffectString item;
        item._font = line._font;
        item.SetText(line._text);
        item._align = 2;
        item._x = 0.0f;
        item._y = float(top);
        // Names count from 1, the first line being "String1", and SetEffect's from and to count
        // the same way.
        AddString("String" + IntToString(i + 1), item);
    }

    // Numbers left out of an element keep the previous element's; the first starts from 0.
    int from = 0, to = 0;
    float showTime = 0.0f, startFactor = 0.0f, startTime = 0.0f;
    for (const TiXmlElement* effect = element.FirstChildElement("SetEffect"); effect;
         effect = effect->NextSiblingElement("SetEffect")) {
        ReadXmlInt(effect, "from", &from);
        ReadXmlInt(effect, "to", &to);
        ReadAttributeFloat(effect, "showTime", &showTime);
        ReadAttributeFloat(effect, "startFactor", &startFactor);
        ReadAttributeFloat(effect, "startTime", &startTime);
        const std::string mode = Attribute(*effect, "startMode");
        std::string sound;
        const bool hasSound = ReadXmlString(effect, "startSound", &sound);
        // The counter is long long, so a to of the largest int cannot wrap. Each string waits
        // showTime plus startFactor per earlier string of the range: from 2 to 4 with showTime 1
        // and startFactor 0.5 gives delays 1, 1.5 and 2.
        for (long long number = from, k = 0; number <= to; ++number, ++k) {
            const auto found = _items.find("String" + std::to_string(number));
            if (found == _items.end())
                return; // a range past the last string ends the reading
            TextEffectString& item = found->second;
            item._delay = showTime + float(k) * startFactor;
            item._appearTime = startTime;
            if (hasSound) {
                item._hasStartSound = true;
                item._startSound = sound;
            }
            // An empty or unknown startMode leaves the mode and effect settings of the strings as
            // they were.
            if (mode == "CenterBurn") {
                item._mode = TextEffectString::kCenterBurn;
                item._hasStartEffect = false;
                item._hasLeftFlame = item._hasRightFlame = true;
                item._leftFlame = Attribute(*effect, "leftFlame");
                item._rightFlame = Attribute(*effect, "rightFlame");
            } else if (mode == "RightBurn") {
                item._mode = TextEffectString::kRightBurn;
                item._hasRightFlame = true;
                item._rightFlame = Attribute(*effect, "rightFlame");
                item._hasLeftFlame = item._hasStartEffect = false;
            } else if (mode == "StringBoom") {
                item._mode = TextEffectString::kStringBoom;
                item._hasRightFlame = item._hasLeftFlame = false;
                item._hasStartEffect = true;
                item._startEffect = Attribute(*effect, "startEffect");
            }
        }
    }
}

void TextWithEffects::LoadStrings(const TiXmlElement& element)
{
    for (const TiXmlElement* string = element.FirstChildElement("String"); string;
         string = string->NextSiblingElement("String")) {
        std::string name;
        // A String without a name, or with a name already read, is skipped.
        if (!ReadXmlString(string, "name", &name) || _items.count(name))
            continue;
        TextEffectString item;
        ReadAttributeFloat(string, "x", &item._x);
        ReadAttributeFloat(string, "y", &item._y);
        // The font is read before the value so that SetText measures the text in it.
        ReadXmlString(string, "font", &item._font);
        std::string value;
        if (ReadXmlString(string, "value", &value))
            item.SetText(value);
        ReadAttributeFloat(string, "startTime", &item._appearTime);
        ReadAttributeFloat(string, "showTime", &item._delay);
        item._hasLeftFlame = ReadXmlString(string, "leftFlame", &item._leftFlame);
        item._hasRightFlame = ReadXmlString(string, "rightFlame", &item._rightFlame);
        item._hasStartEffect = ReadXmlString(string, "startEffect", &item._startEffect);
        item._hasStartSound = ReadXmlString(string, "startSound", &item._startSound);
        const std::string mode = Attribute(*string, "startMode");
        item._mode = ModeOf(mode, item._mode);
        // Modes switch off flames they never draw: RightBurn drops the left one, StringBoom both,
        // and CenterBurn keeps whatever the file names.
        if (mode == "RightBurn")
            item._hasLeftFlame = false;
        else if (mode == "StringBoom")
            item._hasRightFlame = item._hasLeftFlame = false;
        const std::string align = Attribute(*string, "align");
        // Alignment values follow LeftEdge: 0 left, 1 right, 2 center; any other value keeps left.
        if (align == "Center")
            item._align = 2;
        else if (align == "Right")
            item._align = 1;
        else if (align == "Left")
            item._align = 0;
        AddString(name, item);
    }
}

void TextWithEffects::SetOwner(const std::shared_ptr<EffectList>& effects)
{
    // Strings loaded later take their list from _owner in AddString, so they follow this change
    // too.
    _owner = effects;
    for (auto& entry : _items)
        entry.second._effects = effects;
}

void TextWithEffects::Update(float dt)
{
    // _allShown is recomputed each frame, and an inactive string never holds it back.
    _allShown = true;
    for (auto& entry : _items) {
        TextEffectString& item = entry.second;
        item.Update(dt);
        if (item._active && !item._shown)
            _allShown = false;
    }
}

void TextWithEffects::Draw(int x, int y)
{
    g_RenderDevice.PushMatrix();
    const float offset[3] = {float(x), float(y), 0.0f};
    // Strings keep their file coordinates under the translation; the pop restores the device's
    // matrix for whatever draws next.
    g_RenderDevice.Translate(offset);
    DrawItems();
    g_RenderDevice.PopMatrix();
}

void TextWithEffects::DrawItems()
{
    for (auto& entry : _items)
        entry.second.Draw();
}

// Skips the rest of every string's animation, inactive ones included: flames stop emitting and
// each string is shown at once.
void TextWithEffects::Finish()
{
    _allShown = true;
    for (auto& entry : _items) {
        TextEffectString& item = entry.second;
        item.StopFlames();
        item._timer = 0.0f;
        item._state = TextEffectString::kShown;
        item._shown = true;
    }
}

void TextWithEffects::KillEffects()
{
    for (auto& entry : _items)
        entry.second.StopFlames();
}

// Sends every string back to waiting with its timer at zero; unlike Finish, the flames are
// finished outright so none linger into the replay.
void TextWithEffects::Reset()
{
    _allShown = false;
    for (auto& entry : _items) {
        TextEffectString& item = entry.second;
        item._timer = 0.0f;
        item._state = TextEffectString::kWaiting;
        item._shown = false;
        item.DropFlames();
    }
}

// Inactive strings neither update nor draw, and they don't count toward _allShown.
void TextWithEffects::SetCounted(bool counted)
{
    for (auto& entry : _items)
        entry.second._active = counted;
}
