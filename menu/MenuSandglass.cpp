/*
 * Builds the sandglass and waterfall scenes from an effects file and from scene items. Each
 * constructor reads named, positioned effects from its file and starts them in its EffectList,
 * leaving the list empty if the file fails. Load routes each item by its part name to a Sprite, or
 * for the sandglass's "stream" part creates scrolling stream quads. Update advances the streams'
 * texture coordinates and fades in a looping track once; Draw layers sprites, streams and effects
 * in a fixed order.
 */
#include "menu/MenuSandglass.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "foundation/XmlDocumentFile.h"
#include "widgets/WidgetSounds.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <cstdlib>

using Render::g_RenderDevice;

namespace MainMenu {

bool LoadMenuEffectsFile(TiXmlDocument& document, const std::string& path)
{
    // Fails when the file cannot be loaded and also when it parses with no root element. The
    // logged reason is the parser's error text, or "no root element" when the parser reports none.
    if (LoadXmlDocument(document, path) && document.RootElement())
        return true;
    LogError("Main menu: the effects file \"" + path + "\" cannot be read: " +
             (document.Error() ? std::string(document.ErrorDesc()) : std::string("no root element")));
    return false;
}

MenuSandglass::MenuSandglass(const std::string& effectsFile) : _effects(EffectList::Create())
{
    TiXmlDocument document;
    if (!LoadMenuEffectsFile(document, effectsFile))
        return;
    // Each "effect" takes its name and an optional "pos" child; without a position the effect
    // starts at (0, 0).
    for (const TiXmlElement* effect = document.RootElement()->FirstChildElement("effect"); effect;
         effect = effect->NextSiblingElement("effect")) {
        std::string name;
        std::int32_t x = 0, y = 0;
        ReadXmlString(effect, "name", &name);
        if (const TiXmlElement* pos = effect->FirstChildElement("pos")) {
            ReadXmlInt(pos, "x", &x);
            ReadXmlInt(pos, "y", &y);
        }
        StartEffect(*_effects, name, float(x), float(y));
    }
}

void MenuSandglass::Load(const TiXmlElement& item)
{
    const std::string part = ItemPart(item);
    if (part == "front") {
        _front.Load(item);
    } else if (part == "back") {
        _back.Load(item);
    } else if (part == "sand") {
        _sand.Load(item);
    } else if (part == "decole") {
        _decoration.Load(item);
    } else if (part == "stream") {
        // A missing "count" reads as "0" and creates no streams; all streams of one item share its
        // texture and rectangle.
        const int count = std::atoi(ItemAttribute(item, "count", "0").c_str());
        RectangleTexture* texture = ItemTexture(item);
        int x = 0, y = 0;
        ItemPoint(item, "pos", x, y);
        const int w = ItemChildInt(item, "rect", "w");
        const int h = ItemChildInt(item, "rect", "h");
        // A picture without height repeats nothing (instead of dividing by zero).
        const int textureHeight = texture ? texture->GetHeight() : 0;
        // Integer division happens before the conversion: a rect 300 high over a texture 128 high
        // gives 2 repeats, not 2.34.
        const float repeat = textureHeight > 0 ? float(std::abs(h / textureHeight)) : 0.0f;
        for (int i = 0; i < count; ++i) {
            Stream stream;
            stream.texture = texture;
            stream.repeat = repeat;
            // Each stream gets its own random speed from 0.2 and alpha from 0.4, so the copies
            // drift apart.
            stream.speed = 0.2f + float(GameRand()) / 32767.0f * 0.199f;
            stream.alpha = 0.4f + float(GameRand()) / 32767.0f * 0.399f;
            stream.x0 = float(x);
            stream.x1 = float(x + w);
            stream.y0 = float(y);
            stream.y1 = float(y + h);
            _streams.push_back(stream);
        }
    }
}

void MenuSandglass::Update(float dt)
{
    // The sandglass track fades in on the first update only.
    if (_firstUpdate) {
        GUI::FadeInWidgetTrack("SandglassFlow", 1.0f, true);
        _firstUpdate = false;
    }
    for (Stream& stream : _streams) {
        stream.time += dt;
        // v starts at 1 and falls by speed per second without bound. For example, speed 0.25 after
        // 2 s gives vStart 0.5 and, with repeat 2, vEnd 2.5.
        stream.vStart = 1.0f - stream.time * stream.speed;
        stream.vEnd = stream.vStart + stream.repeat;
        stream.uStart = 0.0f;
        stream.uEnd = 1.0f;
    }
}

void MenuSandglass::Draw() const
{
    // Back first, then streams, sand, front and effects, with the decoration last; each layer is
    // drawn over the ones before it.
    _back.Draw();
    for (const Stream& stream : _streams) {
        if (!stream.active || !stream.texture)
            continue;
        // Each stream's alpha applies to its own quad only and is reset afterwards; alpha 0.5
        // becomes 127.
        GUI::SetDrawColor(Color(255, 255, 255, static_cast<std::uint8_t>(stream.alpha * 255.0f)));
        stream.texture->_clampMode = 0;
        stream.texture->Bind();
        g_RenderDevice.DrawTextureRect(Render::FloatRect{stream.x0, stream.x1, stream.y0, stream.y1},
                                       Render::TexRect{stream.uStart, stream.uEnd, stream.vStart, stream.vEnd});
        GUI::ResetDrawColor();
    }
    _sand.Draw();
    _front.Draw();
    _effects->DrawAll();
    _decoration.Draw();
}

MenuWaterfall::MenuWaterfall(const std::string& effectsFile)
    : _under(EffectList::Create()), _above(EffectList::Create())
{
    TiXmlDocument document;
    if (!LoadMenuEffectsFile(document, effectsFile))
        return;
    const TiXmlElement* root = document.RootElement();
    // Waterfall effects carry x and y as attributes of the effect element itself, not in a "pos"
    // child; each tag fills its own list.
    const auto start = [&](const char* tag, EffectList& list) {
        for (const TiXmlElement* effect = root->FirstChildElement(tag); effect;
             effect = effect->NextSiblingElement(tag)) {
            std::string name;
            std::int32_t x = 0, y = 0;
            ReadXmlString(effect, "name", &name);
            ReadXmlInt(effect, "x", &x);
            ReadXmlInt(effect, "y", &y);
            StartEffect(list, name, float(x), float(y));
        }
    };
    start("undereffect", *_under);
    start("aboveeffect", *_above);
}

void MenuWaterfall::Load(const TiXmlElement& item)
{
    const std::string part = ItemPart(item);
    if (part == "stonemask")
        _stoneMask.Load(item);
    else if (part == "frontborder")
        _frontBorder.Load(item);
}

// dt is unused; the only work here is the one-time fade-in of the waterfall track.
void MenuWaterfall::Update(float /*dt*/)
{
    if (_firstUpdate) {
        GUI::FadeInWidgetTrack("waterfallNoise", 1.0f, true);
        _firstUpdate = false;
    }
}

void MenuWaterfall::Draw() const
{
    // Without a stone-mask texture neither effect list is drawn; the front border is drawn either
    // way.
    if (_stoneMask.texture) {
        _under->DrawAll();
        _stoneMask.Draw();
        _above->DrawAll();
    }
    _frontBorder.Draw();
}

} // namespace MainMenu
