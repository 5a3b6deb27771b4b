/*
 * Animation is a widget that stays hidden until a "Play" message names a texture sequence and the
 * seconds per frame. It then adds an AnimationPlayer that, on each update, picks the frame due at
 * the elapsed time and hands it to the widget. The widget draws that texture at its position.
 */
#include "gui/Animation.h"

#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "render/RectangleTexture.h"
#include "render/ResourceManagerImpl.h"
#include "render/TextureSequence.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <cmath>
#include <vector>

Animation::Animation(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _freeze = true;
    _visible = false;
    _static = true;
    // Each "position" child overwrites the one before, so the last one wins. y is flipped against
    // kVirtualScreenHeight, so y 100 becomes kVirtualScreenHeight − 100. _rect keeps its width and
    // height.
    for (const TiXmlElement* position = element.FirstChildElement("position"); position;
         position = position->NextSiblingElement("position")) {
        std::int32_t x = 0, y = 0;
        ReadXmlInt(position, "x", &x);
        ReadXmlInt(position, "y", &y);
        _position = _relativePosition = GamePoint(x, kVirtualScreenHeight - y);
        _rect = IntRect(x, kVirtualScreenHeight - y, _rect.w, _rect.h);
        _size = GamePoint(_rect.w, _rect.h);
    }
}

void Animation::Draw()
{
    if (!_visible || !_texture)
        return;
    _texture->Bind();
    _texture->DrawAt(_position);
}

void Animation::AcceptMessage(const Message& message)
{
    if (!message.is("Play"))
        return;
    // The widget becomes visible even if the request is then rejected.
    _visible = true;
    std::vector<std::string> pieces;
    // The separators include space, slash, tab, colon, comma and parentheses, so "run 0.1" and
    // "run/0.1" both split into two pieces.
    SplitStringAnyOf(message.getData(), pieces, " /\t:,()");
    // Without a sequence to play or a display time the request is dropped: a player needs both.
    if (pieces.size() < 2) {
        LogError("Animation " + _name + ": \"Play\" needs a sequence and seconds per frame, got \"" +
                 message.getData() + "\"");
        return;
    }
    TextureSequence* sequence = g_ResourceManager._sequences.Get(pieces[0]);
    if (!sequence || sequence->GetCount() == 0) {
        LogError("Animation " + _name + ": no texture sequence \"" + pieces[0] + "\" with frames to play");
        return;
    }
    float seconds = 0.0f;
    // Rejects values that cannot be parsed, zero, negative values, NaN (!(seconds > 0) is true for
    // NaN) and infinity.
    if (!TryParseFloat(pieces[1], seconds) || !(seconds > 0.0f) || !std::isfinite(seconds)) {
        LogError("Animation " + _name + ": \"" + pieces[1] + "\" seconds per frame cannot be played");
        return;
    }
    // A new "Play" adds another player without stopping any earlier one.
    AddController(new AnimationPlayer(this, sequence, seconds, false));
}

AnimationPlayer::AnimationPlayer(Animation* widget, TextureSequence* sequence, float secondsPerFrame, bool loop)
    : _widget(widget), _sequence(sequence), _secondsPerFrame(secondsPerFrame), _loop(loop)
{
    Watch(widget);
}

void AnimationPlayer::Update(float seconds)
{
    const int last = _sequence->GetCount() - 1;
    // An empty sequence or a rate that is not positive finishes the player at once.
    if (last < 0 || !(_secondsPerFrame > 0.0f)) {
        _finished = true;
        return;
    }
    // Compared as floats: a long run must not overflow the frame number.
    float frame = std::trunc(_progress / _secondsPerFrame);
    // Past the last frame, progress restarts and the last frame is shown; a looping player then
    // continues from frame 0, and a non-looping one finishes. The negated comparison also catches
    // NaN.
    if (!(frame <= float(last))) {
        _progress = 0.0f;
        _finished = !_loop;
        frame = float(last);
    }
    _widget->SetFrameTexture(_sequence->GetFrame(frame > 0.0f ? int(frame) : 0));
    // Progress advances after the frame is picked, so the first update shows frame 0.
    _progress += seconds;
}
