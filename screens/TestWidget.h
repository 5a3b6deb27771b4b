#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"

#include <memory>

class MediaText;
class TiXmlElement;

// A page to try the animated text of "mediaText.xml" out.
class TestWidget : public Widget {
public:
    TestWidget(const std::string& name, const TiXmlElement& element);
    ~TestWidget() override;

    void Draw() override;
    // "Reset" plays the page again from its start (it runs from the loading of its layer).
    void AcceptMessage(const Message& message) override;
    // The layer's update: the page runs on its controller alone, so that it takes its 5 s.
    void Update(float /*seconds*/) override {}

    void Advance(float seconds);
    // Null when "mediaText.xml" could not be read.
    MediaText* GetMedia() const { return _media.get(); }

private:
    std::unique_ptr<MediaText> _media;
};

// Advances its page every frame; never finishes, goes with its widget.
class TestController : public IController {
public:
    explicit TestController(TestWidget* widget);

    void Update(float seconds) override;
    bool IsFinished() override { return IsOrphaned(); }
    void Stop() override {}

private:
    TestWidget* _widget;
};
