#pragma once

#include <array>
#include <string>

#include "foundation/GamePoint.h"

// The four bonus buttons beside the board (flash 0, time 1, swap 2, bomb 3), the one armed among them and
// the tip that follows the pointer while one is armed. The field owns it; the counts are the player's.
class BonusPanel {
public:
    struct BonusButton {
        float x = 0.0f;
        float y = 0.0f;
        int size = 40;
        int state = 0;  // 0 idle, 1 under the mouse, 2 pressed
        int count = 0;
        int number = 0;  // the button's picture in the bonus sheets
    };
    static constexpr int BUTTONS = 4;

    // Where each button sits and which picture it shows; a button is as large as a board cell.
    void Place(int cellSize);
    // A level starts with the player's counts; the counts at its start stay for the bookkeeping.
    void BeginLevel(const int (&counts)[BUTTONS]);

    const BonusButton& Button(int i) const { return _bonusButtons[Index(i)]; }
    // The count of uses left; none for an index outside the panel.
    int BonusCount(int i) const;
    int CountAtStart(int i) const { return _bonusCountsAtStart[Index(i)]; }
    // Whether the player owns as many as at the start of the level (the first use of a kind is counted).
    bool NoneUsedYet(int i) const { return Button(i).count == CountAtStart(i); }
    bool Inside(int i, const GamePoint& point) const;
    void SetBonusCount(int i, int count);
    // A collected bonus square lands on its button; returns the new count.
    int AddBonus(int i);
    // One use: the count falls by one, never below 0; returns the count left.
    int UseBonus(int i);

    int ArmedBonus() const { return _armedBonus; }
    bool Armed() const { return _armedBonus != -1; }
    float ArmTime() const { return _armTime; }
    // A button held down shows pressed; let go, it idles.
    void Press(int i) { _bonusButtons[Index(i)].state = 2; }
    void Release(int i) { _bonusButtons[Index(i)].state = 0; }
    void Arm(int i) { _armedBonus = i; }
    // From the click that armed a button its picture pulses.
    void SetArmTime(float clock) { _armTime = clock; }
    // Nothing stays armed; the armed button idles unless it is empty.
    void Disarm();
    // The level is over: the pressed armed button is let go, its tip fades and nothing stays armed.
    void DisarmAtEnd();
    // The pointer over button i (`over`); a button in use keeps its pressed look.
    void Hover(int i, bool over);
    bool BonusHover(int i) const { return _bonusHover[Index(i)]; }
    // No tip for the button, whatever its look (a button the level does not offer).
    void ClearHover(int i) { _bonusHover[Index(i)] = false; }
    void ClearHover() { _bonusHover = {}; }
    bool AnyHover() const { return _bonusHover[0] || _bonusHover[1] || _bonusHover[2] || _bonusHover[3]; }

    // The tip of an armed bonus: a new one waits until the shown one has faded out.
    void SetArmedBonusIcon(const std::string& texture);
    void ClearArmedBonusIcon();
    // Once a frame: the tip fades in or out, 1024 alpha a second.
    void FadeArmedBonusIcon(float dt);
    const std::string& ArmedIcon() const { return _armedIcon; }
    float ArmedIconAlpha() const { return _armedIconAlpha; }

private:
    static std::size_t Index(int i) { return std::size_t(i & 3); }

    std::array<BonusButton, BUTTONS> _bonusButtons{};
    std::array<int, BUTTONS> _bonusCountsAtStart{};
    int _armedBonus = -1;
    float _armTime = 0.0f;
    std::array<bool, BUTTONS> _bonusHover{};
    std::string _armedIcon;
    std::string _armedIconQueued;
    float _armedIconAlpha = 0.0f;
    bool _armedIconFadingOut = false;
};
