#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"

#include <string>

class RectangleTexture;
class TiXmlElement;

class ScreenSaverView;

// The slide clock of the screensaver view: five seconds a slide.
class SSViewController : public IController {
public:
    explicit SSViewController(ScreenSaverView* view);

    void Update(float dt) override;
    bool IsFinished() override { return false; }
    void Stop() override {}

    void Restart() { _progress = 0.0f; }

private:
    ScreenSaverView* _view;  // goes with the view: the controller watches it
};

// A slide show of four screenshots, each blending from black and white into colour and back, then into the
// next one. "Reset" starts again from the first.
class ScreenSaverView : public Widget {
public:
    ScreenSaverView(const std::string& name, const TiXmlElement& element);

    void DoubleClick(const GamePoint&) override {}
    void MouseWheel(int) override {}
    void Reset() override {}
    void Update(float) override {}
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    // The controller's step: the next slide.
    void NextSlide();
    int Slide() const { return _slide; }
    int NextSlideIndex() const { return _nextSlide; }
    float Progress() const;
    SSViewController* Controller() const { return _controller; }

    // The alpha bytes of the colour shot and of the black-and-white shot drawn over it at progress t for a
    // widget alpha a (0..1): {-1 when not drawn}. The last is the next slide's black-and-white shot.
    struct Look {
        int bw = -1;      // black-and-white of the slide, under (t < 0.15, t >= 0.85) or over the colour
        int colour = -1;  // colour of the slide
        int next = -1;    // black-and-white of the next slide, over everything
        bool bwOverColour = false;
    };
    static Look LookAt(float t, float a);

private:
    SSViewController* _controller = nullptr;  // owned by the controller manager
    RectangleTexture* _shots[4][2] = {};       // black and white, colour; shared
    int _slide = 0;
    int _nextSlide = 1;
};
