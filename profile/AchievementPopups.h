#pragma once

#include "foundation/GamePoint.h"
#include "foundation/SplinePath.h"
#include "render/TextureFill.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class RectangleTexture;

// The queue of achievement pop-ups: one shown at a time at (650, 550), the next starting while the
// previous one leaves.
class AchievementPopups {
public:
    class AchievementPopup {
    public:
        explicit AchievementPopup(int id);
        ~AchievementPopup();
        void Update(float dt);
        void Draw();
        bool MouseDown(const GamePoint& point);
        void MouseUp(const GamePoint& point);

        float GetTime() const { return _time; }
        float GetOffset() const { return _offset; }
        float GetScale() const { return _scale; }
        float GetAlpha() const { return _alpha; }
        const std::string& GetName() const { return _name; }
        const std::vector<std::string>& GetDescription() const { return _description; }

        int x = 650;
        int y = 550;

    private:
        bool Hit(const GamePoint& point) const;

        float _offset = 70.0f;
        float _time = 0.0f;
        float _alpha = 0.0f;
        float _scale = 0.5f;
        SplinePath _scaleCurve;
        RectangleTexture* _picture = nullptr;
        // The picture when the definition named it by path: made for this pop-up.
        std::unique_ptr<RectangleTexture> _ownedPicture;
        std::string _name;
        std::vector<std::string> _description;
        int _width = 314;
        int _height = 100;
        TextureFill _frame;
        bool _pressed = false;
        bool _soundPending = true;
    };

    // Display time, transition time, slide distance.
    static constexpr float D = 3.5f;
    static constexpr float F = 0.4f;
    static constexpr float kSlide = 70.0f;

    void AddPopup(int id);
    void Update(float dt);
    void Draw();
    bool MouseDown(const GamePoint& point);
    void MouseUp(const GamePoint& point);

    // For tests and tools: the pop-ups queued, the front first, and the one leaving.
    const std::deque<std::shared_ptr<AchievementPopup>>& Queue() const { return _queue; }
    const std::shared_ptr<AchievementPopup>& Outgoing() const { return _outgoing; }
    void Clear();

private:
    std::deque<std::shared_ptr<AchievementPopup>> _queue;
    std::shared_ptr<AchievementPopup> _outgoing;
};

extern AchievementPopups g_AchievementPopups;
