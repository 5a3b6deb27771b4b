#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"

#include <memory>
#include <vector>

class FormattedText;
class RectangleTexture;
class TiXmlElement;

// Rolls the "Credits" text and the logos through a clipped window, from one offset to another in a
// fixed time, over and over. The window's top-left corner is the widget position with y counted from
// the bottom of the screen.
class Credits : public Widget {
public:
    Credits(const std::string& name, const TiXmlElement& element);
    ~Credits() override;

    bool MouseDown(const GamePoint& /*point*/) override { return false; }
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    void Advance(float seconds);
    // The vertical offset of the content now.
    int GetOffset() const;
    float GetRollTime() const { return _rollTime; }

private:
    struct Logo {
        std::unique_ptr<RectangleTexture> texture;
        int x = 0;
        int y = 0;
    };

    FormattedText* _text = nullptr;  // the text resource's, not ours
    float _time = 0.0f;
    int _from = 0;
    int _to = 0;
    int _width = 0;
    int _height = 0;
    GamePoint _textPosition{0, 0};
    std::vector<Logo> _logos;
    // Seconds into the current pass.
    float _rollTime = 0.0f;
};

// Keeps the roll's clock; never finishes, goes with its widget.
class CreditsController : public IController {
public:
    explicit CreditsController(Credits* credits);
    ~CreditsController() override;

    void Update(float seconds) override;
    bool IsFinished() override { return IsOrphaned(); }
    void Stop() override {}

private:
    Credits* _credits;
};

// The controller of the credits widget made last; null once it is gone.
extern CreditsController* g_CreditsController;
