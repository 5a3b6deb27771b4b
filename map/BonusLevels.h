#pragma once

#include "foundation/GamePoint.h"
#include "foundation/KeyTrack.h"
#include "gui/EffectList.h"
#include "gui/Widget.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class IEffect;
class ListItemBonusLevel;
class RectangleTexture;
class ShowMessageHint;
class TiXmlElement;

namespace GUI {

// A star of an idol's opening: it flies from the idol's number into the head with a particle tail and
// squashes as it lands.
class BonusLevelStar {
public:
    // The tail runs in the list of effects given.
    BonusLevelStar(RectangleTexture* texture, const std::shared_ptr<EffectList>& effects, IEffect* tail, float delay,
                   float duration, int spin, KeyTrack x, KeyTrack y);
    ~BonusLevelStar();
    BonusLevelStar(const BonusLevelStar&) = delete;
    BonusLevelStar& operator=(const BonusLevelStar&) = delete;

    void Update(float dt);
    void Draw() const;
    bool IsFinished() const { return _delay + _duration + 0.2f <= _time; }
    float Delay() const { return _delay; }
    float Duration() const { return _duration; }
    int Spin() const { return _spin; }
    const KeyTrack& PathX() const { return _x; }

private:
    // Where the star (and its tail) is at flight time u, 0..1.
    void Place(float u, float& x, float& y) const;

    // The tail while it runs: it dies of age (and is deleted) before a long flight ends.
    IEffect* Tail() const;

    RectangleTexture* _texture;
    std::weak_ptr<EffectList> _effects;
    EffectRef _tail;
    float _delay;
    float _duration;
    int _spin;
    float _time = 0.0f;
    KeyTrack _x;
    KeyTrack _y;
};

// The bonus-levels screen: the player's idols, three to a screen on two screens that slide sideways. An
// idol opens once the player has completed as many challenges as it asks (stars fly in, its vine falls
// apart, the head shakes and the jaw drops), and its jaw carries the bonus levels it guards.
class BonusLevels : public Widget {
public:
    struct LianaPiece {
        float x, y, vx, vy, ax, ay, angle, spin;
        int frame;
    };

    BonusLevels(const std::string& name, const TiXmlElement& element);
    ~BonusLevels() override;

    bool MouseDown(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    void Init();
    void UnlockNext();
    void CheckIdols();
    void UpdateScrollButtons();
    void ResetAnimation();
    void AnimateStars(int count, int column);
    // The lower-left corner of the jaw of an idol in a column, on a screen drawn at the offset.
    GamePoint GetJawPosition(int idol, int column, int offset) const;
    bool HitIdol(const GamePoint& point, const GamePoint& jaw) const;

    int Screen() const { return _screen; }
    float Scroll() const { return _scroll; }
    float Opening() const { return _opening; }
    int TotalTextOffsetY() const { return _totalTextOffsetY; }
    const std::vector<std::unique_ptr<ListItemBonusLevel>>& Items() const { return _items; }
    const std::vector<std::unique_ptr<BonusLevelStar>>& Stars() const { return _stars; }
    const std::vector<LianaPiece>& LianaPieces() const { return _lianaPieces; }
    ShowMessageHint* Hint() const { return _hint.get(); }
    float Shake() const { return _shake; }
    float ShakeTime() const { return _shakeTime; }

private:
    bool IsScreenVisible(int screen) const;
    int ScreenOffset(int screen) const;
    // Calls visit(idol index, column, jaw corner, first level number) for every idol of the visible screens.
    template <class Visit>
    void ForEachVisibleIdol(Visit visit) const;
    void UpdateScroll(float dt);
    void UpdateAnimation(float dt);
    void StepLiana(float dt);
    void DrawLiana() const;
    void DrawIdol(int idol, int column, int offset, int firstLevel);
    void StartEffect(const std::string& name, int x, int y);
    Layer* OwnLayer() const;

    RectangleTexture* _back = nullptr;
    RectangleTexture* _lianaPiece = nullptr;
    RectangleTexture* _jowl = nullptr;
    RectangleTexture* _head = nullptr;
    RectangleTexture* _blackout = nullptr;
    RectangleTexture* _liana = nullptr;
    RectangleTexture* _star = nullptr;
    RectangleTexture* _frameUp = nullptr;
    RectangleTexture* _frameDown = nullptr;
    RectangleTexture* _frameLeft = nullptr;
    RectangleTexture* _frameRight = nullptr;
    RectangleTexture* _lianaAtlas = nullptr;
    int _screen = 0;
    bool _scrollForward = false;
    float _scroll = 0.0f;
    float _time = 0.0f;
    std::array<GamePoint, 3> _idolPositions{{{98, 414}, {311, 412}, {520, 410}}};
    std::array<GamePoint, 3> _numberPositions{{{180, 65}, {400, 64}, {614, 57}}};
    std::array<GamePoint, 3> _starOrigins{{{150, 79}, {368, 78}, {582, 69}}};
    float _opening = 1.0f;
    float _shake = 0.0f;
    float _shakeTime = 0.0f;
    float _shakePeriod = 0.3f;
    float _shakeAmplitude = 1.0f;
    float _firstStarTime = 0.0f;
    bool _pivotLeft = false;
    bool _starLanded = false;
    int _totalTextOffsetY = 0;
    float _blackoutAlpha = 1.0f;
    std::vector<std::unique_ptr<ListItemBonusLevel>> _items;
    std::vector<std::unique_ptr<BonusLevelStar>> _stars;
    std::vector<LianaPiece> _lianaPieces;
    float _lianaFade = 0.0f;
    std::unique_ptr<ShowMessageHint> _hint;
};

} // namespace GUI
