/*
 * Tracks which earned calendar stone lies under the mouse and makes it glow. The overlay widget
 * feeds each "item" to LoadItem at construction and calls Update every frame to pick the hovered
 * stone from the shared mouse record. Draw then glows that stone additively with a pulsing alpha.
 * Only stones with an index below the earned count react, and every message the widget receives
 * recounts them from the active player.
 */
#include "menu/StoneSet.h"

#include "menu/MouseMotion.h"
#include "menu/SceneItem.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace MainMenu {

namespace {

// "stone0" .. "stone7" to 0 .. 7, anything else to -1.
int StoneIndex(const std::string& name)
{
    // The length check rejects names like "stone10", and the digit range rejects "stone8".
    if (name.size() == 6 && name.compare(0, 5, "stone") == 0 && name[5] >= '0' && name[5] <= '7')
        return name[5] - '0';
    return -1;
}

} // namespace

int StonePart::Width() const
{
    return texture ? texture->GetWidth() : 0;
}

int StonePart::Height() const
{
    return texture ? texture->GetHeight() : 0;
}

bool StonePart::Contains(int px, int py) const
{
    // Both bounds are included, so a 40-wide stone at x = 100 answers for 100 to 140. Without a
    // texture it matches only its position point.
    return x <= px && px <= x + Width() && y <= py && py <= y + Height();
}

StoneSet::StoneSet()
{
    // The count reflects whichever player is active when the widget is built.
    RefreshCount();
}

void StoneSet::RefreshCount()
{
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    // From the second cycle on, all 8 stones. Otherwise the furthest stage minus one, so maxStage
    // 5 gives stones 0 to 3.
    _count = player.cycle > 1 ? 8 : player.maxStage - 1;
}

void StoneSet::LoadItem(const TiXmlElement& item)
{
    const std::string name = ItemPart(item);
    if (name == "alpha") {
        // An "alpha" item sets the glow's peak. Without "value" it is 100, and text atoi cannot
        // read gives 0.
        _glowAlpha = std::atoi(ItemAttribute(item, "value", "100").c_str());
        return;
    }
    const int index = StoneIndex(name);
    if (index < 0)
        return;
    StonePart stone;
    stone.sound = ItemAttribute(item, "sound");
    stone.texture = ItemTexture(item);
    ItemPoint(item, "pos", stone.x, stone.y);
    // A repeated name replaces the earlier stone.
    _stones[index] = stone;
}

void StoneSet::Update(float dt)
{
    const MouseMotion& mouse = MouseMotion::Instance();
    UpdateAt(dt, mouse._currentX, mouse._currentY);
}

void StoneSet::UpdateAt(float dt, int mouseX, int mouseY)
{
    _time += dt;
    const int previous = _current;
    // The map runs in index order, so the break stops at the first unearned stone. With
    // overlapping boxes, the lower index wins.
    for (const auto& [index, stone] : _stones) {
        if (index >= _count)
            break;
        if (stone.Contains(mouseX, mouseY)) {
            _current = index;
            // Plays only when the hover moves onto a different stone. Staying on it is silent, and
            // leaving to empty space resets to -1, so coming back plays again.
            if (index != previous && !muted && !stone.sound.empty())
                PlayWidgetSample(stone.sound);
            return;
        }
    }
    _current = -1;
}

int StoneSet::PulseAlpha() const
{
    // Swings between 0 and the glow alpha every 2π/3 ≈ 2.1 s. With the default 100 it starts at
    // 50.
    return int((std::sin(3.0f * _time) * 0.5f + 0.5f) * float(_glowAlpha));
}

void StoneSet::Draw()
{
    // Rechecked against the count, which RefreshCount can lower after Update picked the stone.
    if (_current < 0 || _current >= _count)
        return;
    const auto found = _stones.find(_current);
    if (found == _stones.end() || !found->second.texture)
        return;
    const StonePart& stone = found->second;
    GUI::SetAdditiveBlending(true);
    // Clamped because an authored alpha above 255 would wrap in the byte.
    GUI::SetDrawColor(Color(255, 255, 255, std::uint8_t(std::clamp(PulseAlpha(), 0, 255))));
    stone.texture->Bind();
    Render::g_RenderDevice.DrawTexture(stone.x, stone.y, stone.Width(), stone.Height(), 0.0f, 1.0f, 0.0f, 1.0f);
    GUI::ResetDrawColor();
    GUI::SetAdditiveBlending(false);
}

MainMenuStoneOverlay::MainMenuStoneOverlay(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    if (const TiXmlElement* items = element.FirstChildElement("Items")) {
        for (const TiXmlElement* item = items->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item"))
            _stones.LoadItem(*item);
    }
}

void MainMenuStoneOverlay::Update(float dt)
{
    _stones.Update(dt);
}

void MainMenuStoneOverlay::Draw()
{
    _stones.Draw();
}

void MainMenuStoneOverlay::AcceptMessage(const Message& message)
{
    if (message.is("mute"))
        _stones.muted = true;
    else if (message.is("voiced"))
        _stones.muted = false;
    // Runs for every message, not only the two sound ones, so any message picks up a change in the
    // player's progress.
    _stones.RefreshCount();
}

} // namespace MainMenu
