#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"

class RectangleTexture;
class TextureSequence;
class TiXmlElement;

// Shows a numbered texture sequence: the message "Play" with the data "<sequence> <seconds per frame>"
// starts a player that puts the frames into the widget one after another. Hidden until the first "Play";
// afterwards it keeps showing the last frame.
class Animation : public Widget {
public:
    // Reads the "position" children (y counted from the top of the screen).
    Animation(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void AcceptMessage(const Message& message) override;

    void SetFrameTexture(RectangleTexture* texture) { _texture = texture; }
    RectangleTexture* GetFrameTexture() const { return _texture; }

private:
    RectangleTexture* _texture = nullptr;  // a frame of the sequence; not owned
};

// Puts the due frame of a sequence into an Animation widget; its progress counts the seconds played.
class AnimationPlayer : public IController {
public:
    AnimationPlayer(Animation* widget, TextureSequence* sequence, float secondsPerFrame, bool loop);

    void Update(float seconds) override;
    bool IsFinished() override { return _finished; }

private:
    Animation* _widget;
    TextureSequence* _sequence;
    float _secondsPerFrame;
    bool _finished = false;
    bool _loop;
};
