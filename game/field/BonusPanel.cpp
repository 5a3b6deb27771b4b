/*
 * Keeps the state of the four bonus buttons: their places, counts, hover and pressed looks, the
 * armed button, and the fading tip picture of the armed bonus. Place sets the layout, BeginLevel
 * sets the counts, and the counts then change through SetBonusCount, AddBonus and UseBonus. Button
 * indices pass through Index, which keeps only the low two bits, so any int reaches one of the
 * four buttons; BonusCount, Disarm and DisarmAtEnd check the range instead. FadeArmedBonusIcon
 * must be called every frame: a new tip waits until the shown one has faded out.
 */
#include "game/field/BonusPanel.h"

#include <algorithm>

void BonusPanel::Place(int cellSize)
{
    // Flash, time, swap, bomb.
    const float positions[BUTTONS][2] = {{192.0f, 145.0f}, {34.0f, 41.0f}, {32.0f, 145.0f}, {195.0f, 41.0f}};
    // number picks each button's picture, so the picture order differs from the button order.
    const int numbers[BUTTONS] = {0, 3, 2, 1};
    for (std::size_t i = 0; i < BUTTONS; ++i) {
        _bonusButtons[i].x = positions[i][0];
        _bonusButtons[i].y = positions[i][1];
        _bonusButtons[i].size = cellSize;
        _bonusButtons[i].number = numbers[i];
    }
}

void BonusPanel::BeginLevel(const int (&counts)[BUTTONS])
{
    for (std::size_t k = 0; k < BUTTONS; ++k) {
        _bonusButtons[k].count = counts[k];
        // The counts are stored twice: the copy in _bonusCountsAtStart never changes during the
        // level.
        _bonusCountsAtStart[k] = counts[k];
    }
}

int BonusPanel::BonusCount(int i) const
{
    // Unlike the other accessors, an index out of range reads 0 here instead of wrapping.
    return i >= 0 && i < BUTTONS ? _bonusButtons[std::size_t(i)].count : 0;
}

bool BonusPanel::Inside(int i, const GamePoint& point) const
{
    const BonusButton& button = Button(i);
    return button.x <= float(point.x) && float(point.x) < button.x + float(button.size) && button.y <= float(point.y) &&
           float(point.y) < button.y + float(button.size);
}

void BonusPanel::SetBonusCount(int i, int count)
{
    _bonusButtons[Index(i)].count = count;
}

int BonusPanel::AddBonus(int i)
{
    return ++_bonusButtons[Index(i)].count;
}

int BonusPanel::UseBonus(int i)
{
    BonusButton& button = _bonusButtons[Index(i)];
    // Using a bonus with none left keeps the count at 0.
    button.count = std::max(0, button.count - 1);
    return button.count;
}

void BonusPanel::Disarm()
{
    // An armed button with nothing left keeps its current look; the armed index is cleared either
    // way.
    if (_armedBonus >= 0 && _armedBonus < BUTTONS && _bonusButtons[Index(_armedBonus)].count > 0)
        _bonusButtons[Index(_armedBonus)].state = 0;
    _armedBonus = -1;
}

void BonusPanel::DisarmAtEnd()
{
    if (_armedBonus >= 0 && _armedBonus < BUTTONS) {
        BonusButton& button = _bonusButtons[Index(_armedBonus)];
        // Only a pressed look is reset; a hovered look stays.
        if (button.state == 2)
            button.state = 0;
        ClearArmedBonusIcon();
    }
    _armedBonus = -1;
}

void BonusPanel::Hover(int i, bool over)
{
    BonusButton& button = _bonusButtons[Index(i)];
    _bonusHover[Index(i)] = over;
    // The hover flag is always recorded, but an empty button, or a pressed one, keeps its look.
    if (button.count >= 1 && button.state != 2)
        button.state = over ? 1 : 0;
}

void BonusPanel::SetArmedBonusIcon(const std::string& texture)
{
    // With no tip shown, the new one fades in at once from alpha 0. Otherwise the shown tip fades
    // out and the new texture waits, replacing any texture already waiting.
    if (_armedIcon.empty()) {
        _armedIcon = texture;
        _armedIconAlpha = 0.0f;
        _armedIconFadingOut = false;
        _armedIconQueued.clear();
    } else {
        _armedIconFadingOut = true;
        _armedIconQueued = texture;
    }
}

void BonusPanel::ClearArmedBonusIcon()
{
    if (_armedIcon.empty())
        return;
    _armedIconFadingOut = true;
    // Emptying the queue makes the fade-out end with no tip.
    _armedIconQueued.clear();
}

void BonusPanel::FadeArmedBonusIcon(float dt)
{
    if (_armedIcon.empty())
        return;
    if (!_armedIconFadingOut) {
        // Fading in at 1024 alpha a second reaches 255 in about 0.25 s.
        _armedIconAlpha = std::min(255.0f, _armedIconAlpha + 1024.0f * dt);
        return;
    }
    _armedIconAlpha -= 1024.0f * dt;
    if (_armedIconAlpha > 0.0f)
        return;
    _armedIconAlpha = 0.0f;
    // At alpha 0 the waiting tip becomes the shown one and fades in from 0 on later frames. If
    // nothing was waiting, the tip becomes empty and fading stops.
    _armedIcon = _armedIconQueued;
    _armedIconQueued.clear();
    _armedIconFadingOut = false;
}
