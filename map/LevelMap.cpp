/*
 * Reads each country's name layout from an XML file and builds the country tickets shown on the
 * map. LoadTicket copies the layout into the ticket, so layouts must be read first, which the
 * constructor does. UpdateTickets sets each ticket's state from progress, and Appear starts a
 * ticket unfolding. Update turns the appearing ticket's elapsed time into fade, width, tilt and
 * flash values. Draw applies those values with transforms about the ticket's hole. Each ticket
 * owns an EffectList for its bursts.
 */
#include "map/LevelMap.h"

#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

constexpr float kPi = 3.14159265f;

// "%f" truncated to an integer, as the ticket's points are stored.
int TruncatedFloat(const TiXmlElement* element, const char* name)
{
    // The value is truncated toward zero, so 12.9 becomes 12.
    return int(ItemFloat(element, name));
}

int ClampCountry(int number)
{
    // Keeping numbers within 1..kCountryCount keeps ticket indices within 0..kCountryCount-1.
    return std::clamp(number, 1, kCountryCount);
}

} // namespace

CountryTicket::CountryTicket() : effects(EffectList::Create()) {}

void CountryTicket::Appear()
{
    // A zero appearTime makes the next Update play the ticket's sound.
    appearTime = 0.0f;
    state = 1;
    // The burst starts at the hole in map coordinates, position plus hole.
    StartEffect(effects, effectName, float(position.x + hole.x), float(position.y + hole.y));
}

void CountryTicket::Update(float dt)
{
    if (state != 1)
        return;
    if (appearTime == 0.0f)
        PlayWidgetSample(soundId);
    appearTime += dt;
    // u ramps from 0 to 1 over 0.4 s, and the fade is cubic. For example, at 0.2 s u is 0.5 and
    // fade is 0.125.
    const float u = std::min(appearTime / 0.4f, 1.0f);
    fade = u * u * u;
    // Draw scales by 1/widthFactor, which is nearly u, so the width grows from almost zero. The
    // epsilon avoids dividing by zero at the first frame.
    widthFactor = 1.0f / (u + 0.0001f);
    // The tilt is a damped wobble that dies out at one second.
    tilt = appearTime < 1.0f ? (1.0f - appearTime) * 20.0f * std::sin(12.0f * appearTime) : 0.0f;
    // The flash peaks at 0.4 s and returns to 0 at 0.8 s.
    flash = std::sin(kPi * std::min(appearTime / 0.8f, 1.0f));
    if (appearTime >= 1.0f)
        state = 2;
}

void CountryTicket::Draw() const
{
    // A hidden ticket or one without a texture draws nothing, its effects included.
    if (!texture || state == 0)
        return;
    if (state == 2) {
        DrawPicture(texture, position.x, position.y);
        effects->DrawAll();
        return;
    }
    Render::RenderDevice& device = Render::g_RenderDevice;
    SetWhiteAlpha(int(fade * 255.0f));
    device.PushMatrix();
    // Translating to the hole, rotating and translating back makes the ticket tilt about its hole.
    Translate(float(position.x), float(position.y));
    Translate(float(hole.x), float(hole.y));
    RotateZ(tilt);
    Translate(float(-hole.x), float(-hole.y));
    device.Scale(1.0f / widthFactor, 1.0f, 1.0f);
    // A hole in the right half unfolds the picture from its right edge.
    if (float(hole.x) > float(texture->GetWidth()) / 2.0f)
        Translate((1.0f - widthFactor) * float(texture->GetWidth()) * -1.0f, 0.0f);
    // The picture is drawn once normally, then again additively with the flash alpha of up to 150.
    DrawPicture(texture, 0, 0);
    SetAdditive(true);
    SetWhiteAlpha(int(flash * 150.0f));
    DrawPicture(texture, 0, 0);
    SetAdditive(false);
    ResetColor();
    device.PopMatrix();
    effects->DrawAll();
}

LevelMap::LevelMap() : LevelMap("LevelMap.xml") {}

LevelMap::LevelMap(const std::string& file)
{
    TiXmlDocument document;
    // On failure _layouts stays empty, and tickets later receive default layouts.
    if (!LoadXmlFile(document, file) || !document.RootElement()) {
        LogError("Map: cannot read \"" + file + "\" for the country layouts");
        return;
    }
    for (const TiXmlElement* stage = document.RootElement()->FirstChildElement("Stage"); stage;
         stage = stage->NextSiblingElement("Stage")) {
        CountryLayout layout;
        ReadXmlInt(stage, "x_t", &layout.x_t);
        ReadXmlInt(stage, "y_t", &layout.y_t);
        ReadXmlInt(stage, "align", &layout.align);
        ReadAttributeFloat(stage, "angle", &layout.angle);
        ReadAttributeFloat(stage, "scale", &layout.scale);
        std::string name;
        ReadXmlString(stage, "name", &name);
        const int index = CountryIndex(name);
        // Stages whose name matches no country are skipped.
        if (index >= 0)
            _layouts[index] = layout;
    }
}

void LevelMap::LoadTicket(const TiXmlElement& item)
{
    const TiXmlElement* attributes = item.FirstChildElement("attributes");
    const std::string tag = ItemString(attributes, "tag");
    const int index = TicketCountryIndex(tag);
    if (index < 0) {
        LogError("Map ticket: no country \"" + tag + "\"");
        return;
    }
    // operator[] creates the ticket if needed. A repeated tag overwrites the earlier item.
    CountryTicket& ticket = _tickets[index];
    ticket.texture = ItemTexture(&item);
    ticket.effectName = ItemString(attributes, "effect");
    ticket.soundId = ItemString(attributes, "sound");
    const TiXmlElement* pos = item.FirstChildElement("pos");
    const TiXmlElement* hole = item.FirstChildElement("hole");
    ticket.position = GamePoint{TruncatedFloat(pos, "x"), TruncatedFloat(pos, "y")};
    ticket.hole = GamePoint{TruncatedFloat(hole, "x"), TruncatedFloat(hole, "y")};
    ticket.name = TicketName(index);
    // A burst already plays at load time, before any unfolding.
    StartEffect(ticket.effects, ticket.effectName, float(ticket.position.x + ticket.hole.x),
                float(ticket.position.y + ticket.hole.y));
    // operator[] inserts a default layout if none was read for this country.
    ticket.layout = _layouts[index];
}

void LevelMap::UpdateTickets(int maxStage, int maxLevel, bool announce)
{
    const int count = ClampCountry(maxStage);
    // From the second cycle on, every ticket is shown.
    if (ActivePlayer().cycle >= 2) {
        for (int i = 0; i < kCountryCount; ++i)
            _tickets[i].state = 2;
        return;
    }
    // For example, maxStage 3 shows tickets 0..2, and the last loop hides 3..7.
    for (int i = 0; i < count; ++i)
        _tickets[i].state = 2;
    // At level 1 or below, with announce, the newest reached country's ticket unfolds instead of
    // being simply shown.
    if (maxLevel <= 1 && announce)
        _tickets[count - 1].Appear();
    for (int i = count; i < kCountryCount; ++i)
        _tickets[i].state = 0;
}

void LevelMap::RevealTicket(int countryNumber)
{
    // The country number is clamped, so any value picks an existing ticket index.
    CountryTicket& ticket = _tickets[ClampCountry(countryNumber) - 1];
    ticket.state = 0;
    ticket.Appear();
}

void LevelMap::HideTickets()
{
    for (auto& entry : _tickets)
        entry.second.state = 0;
}

void LevelMap::Update(float dt)
{
    // The mouse-motion record is advanced once per frame by the main loop, before any screen reads it.
    for (auto& entry : _tickets)
        entry.second.Update(dt);
}

void LevelMap::Draw()
{
    // Tickets draw in country index order, so later countries draw on top.
    for (const auto& entry : _tickets)
        entry.second.Draw();
}

} // namespace Map
