/*
 * Drives the screensaver slide show. The view registers its own controller, which adds a fifth of
 * progress per second and moves the view to the next slide at 1. Draw turns that progress into
 * alphas for the slide's black-and-white and colour shots and for the next slide's black-and-white
 * shot.
 */
#include "menu/SSView.h"

#include "gui/ControllerManager.h"
#include "render/RectangleTexture.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>

SSViewController::SSViewController(ScreenSaverView* view) : _view(view)
{
    Watch(view);
}

void SSViewController::Update(float dt)
{
    // 0.2 * dt reaches 1 after 5 s of updates. Any overshoot past 1 is dropped.
    _progress += 0.2f * dt;
    if (_progress >= 1.0f) {
        _progress = 0.0f;
        if (_view)
            _view->NextSlide();
    }
}

ScreenSaverView::ScreenSaverView(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _controller = new SSViewController(this);
    // The controller manager takes the controller; the view keeps only a pointer to it.
    g_ControllerManager.addController(_controller);
    if (const TiXmlElement* position = element.FirstChildElement("position")) {
        int x = 0, y = 0;
        position->QueryIntAttribute("x", &x);
        position->QueryIntAttribute("y", &y);
        _position = GamePoint{x, y};
    }
    // Four slides, each with a black-and-white and a colour shot named by index. A null texture is
    // skipped in Draw.
    for (int i = 0; i < 4; ++i) {
        _shots[i][0] = GUI::GetSharedWidgetTexture(name, "#SS_SHOTBW_" + std::to_string(i));
        _shots[i][1] = GUI::GetSharedWidgetTexture(name, "#SS_SHOTCOLOR_" + std::to_string(i));
    }
}

void ScreenSaverView::NextSlide()
{
    // Both indices wrap over four slides: from 3, the slide becomes 0 and the next becomes 1.
    _slide = (_slide + 1) % 4;
    _nextSlide = (_slide + 1) % 4;
}

float ScreenSaverView::Progress() const
{
    return _controller ? _controller->GetProgress() : 0.0f;
}

void ScreenSaverView::AcceptMessage(const Message& message)
{
    if (!message.is("Reset"))
        return;
    if (_controller)
        _controller->Restart();
    _slide = 0;
    _nextSlide = 1;
}

ScreenSaverView::Look ScreenSaverView::LookAt(float t, float a)
{
    Look look;
    const auto crossFade = [&look, a](float w) {
        look.colour = int(255 * a);
        look.bw = int(float(int(255.0f * w)) * a);
        look.bwOverColour = true;
    };
    // One slide runs black and white to 0.15, cross-fades to colour by 0.3, stays in colour to
    // 0.7, fades back by 0.85, then stays black and white while the next slide fades in. At t
    // 0.225 and a 1: colour 255, black and white int(255 * 0.5) = 127 over it.
    if (t < 0.15f) {
        look.bw = int(255 * a);
    } else if (t < 0.3f) {
        crossFade(1.0f - (t - 0.15f) / 0.15f);
    } else if (t < 0.7f) {
        look.colour = int(255 * a);
    } else if (t < 0.85f) {
        crossFade((t - 0.7f) / 0.15f);
    } else {
        look.bw = int(255 * a);
        // The next shot rises from 0 at 0.85 to 255 at 1, clamped for t at or past 1.
        const int c = std::clamp(int(255.0f * (t - 0.85f) / 0.15f), 0, 255);
        look.next = int(float(c) * a);
    }
    return look;
}

void ScreenSaverView::Draw()
{
    const Look look = LookAt(Progress(), GetColor().a / 255.0f);
    RectangleTexture* bw = _shots[_slide][0];
    RectangleTexture* colour = _shots[_slide][1];
    // Every shot is drawn at the size of the slide's colour shot.
    const auto draw = [this, colour](RectangleTexture* shot, int alpha) {
        if (!shot || alpha < 0)
            return;
        GUI::SetDrawColor(Color(255, 255, 255, std::uint8_t(std::clamp(alpha, 0, 255))));
        shot->Bind();
        (colour ? colour : shot)->DrawAt(_position);
    };
    // Alphas of -1 skip their shot, so each phase draws only the shots its look sets, and the next
    // slide's shot comes last.
    if (look.bwOverColour) {
        draw(colour, look.colour);
        draw(bw, look.bw);
    } else {
        draw(colour, look.colour);
        draw(bw, look.bw);
        draw(_shots[_nextSlide][0], look.next);
    }
    GUI::ResetDrawColor();
}
