/*
 * Builds and plays sprite-sheet animations: a reader checks the XML description against its
 * texture, works out how many frames the picture really holds, and leaves the animation on the
 * start frame of its range. Frames run left to right and wrap into rows below; SetFrame turns a
 * frame number into texture coordinates, and Update steps the current frame by elapsed time
 * according to the mode. Resource-file nodes are read strictly, reporting every missing attribute,
 * while TiXmlElement descriptions are read leniently. An animation owns its texture unless the
 * texture name starts with '#'.
 */
#include "render/FrameAnimation.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "render/XmlElements.h"
#include "log/HtmlLog.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// A frame rate so high that one update would step through millions of frames holds the game up without
// showing anything more: past this many steps the rest of the time is dropped.
constexpr int kMaxStepsPerUpdate = 4096;

// Where frame f lies in the strip, in pixels from the picture's top-left corner. Wide arithmetic: the
// loader asks about frame counts read from files before it knows they fit.
void FrameOrigin(const FrameAnimation& a, int f, std::int64_t& x, std::int64_t& y)
{
    // Frames fill the first row, then continue in rows of columns frames each: with a 256-wide
    // picture and 64-wide frames, frame 5 lies at x = 64 in row 1.
    const RectangleTexture& texture = *a._texture;
    const int columns = a._frameWidth > 0 ? texture._width / a._frameWidth : 0;
    x = std::int64_t(a._frameWidth) * f;
    y = 0;
    // The wrap applies only once a frame would run past the texture width, and only when at least
    // one frame fits a row.
    if (x > texture._textureWidth - a._frameWidth && columns > 0) {
        const int row = (f - columns) / columns + 1;
        x = std::int64_t(a._frameWidth) * ((f - columns) % columns);
        y = std::int64_t(row) * a._frameHeight;
    }
}

// How many frames from the first one lie wholly inside the picture (rows grow with the frame number).
int FramesInsidePicture(const FrameAnimation& a)
{
    // Binary search for the first frame whose bottom passes the picture height, relying on y never
    // shrinking as f grows; with a 128-high picture, 64-high frames and 4 per row, frames 0 to 7
    // fit and 8 is returned.
    int low = 0;
    int high = a._frameCount;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        std::int64_t x, y;
        FrameOrigin(a, middle, x, y);
        if (y + a._frameHeight <= a._texture->_height)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void StartAtRangeEnd(FrameAnimation& a)
{
    // Reverse playback starts at the range's last frame moving down, otherwise at its first frame
    // moving up.
    if (a._mode & FrameAnimation::kReverse) {
        a._direction = -1;
        a.SetFrame(a._lastFrame);
    } else {
        a._direction = 1;
        a.SetFrame(a._firstFrame);
    }
}

// Attribute reading shared by both readers: strict readers (resource files) report what is missing.
template <class Element>
class AnimationReader {
public:
    AnimationReader(const Element* element, bool strict, Core::ResourceManagerImpl& manager)
        : _element(element), _strict(strict), _manager(manager)
    {
        const char* id = Xml::Attribute(element, "id");
        _what = std::string("Animation \"") + (id ? id : "") + "\"";
    }

    FrameAnimation* Read()
    {
        // Every early return deletes the half-built animation and any texture it owns; release
        // hands it over only once it is complete.
        std::unique_ptr<FrameAnimation, decltype(&DropAnimationPrototype)> animation(new FrameAnimation,
                                                                                      &DropAnimationPrototype);
        FrameAnimation& a = *animation;
        if (const char* texture = Xml::Attribute(_element, "texture")) {
            a._texture = _manager.GetTexture(texture);
            // A texture name with a leading '#' is not owned, so it is not deleted with the
            // animation.
            a._ownsTexture = texture[0] != '#';
        } else {
            return Reject("has no \"texture\"");
        }

        bool sawFrames = false, sawPlayback = false;
        Xml::ForEachChildElement(_element, [&](const char* name, const Element* child) {
            if (std::string(name) == "frames") {
                sawFrames = true;
                ReadFrames(child, a);
            } else if (std::string(name) == "playback") {
                sawPlayback = true;
                ReadPlayback(child, a);
            }
        });
        if (_strict && !sawFrames)
            Missing("frames");
        if (_strict && !sawPlayback)
            Missing("playback");

        // These checks come before FramesInsidePicture, which divides by the frame width and reads
        // the texture size.
        if (a._frameWidth <= 0 || a._frameHeight <= 0 || a._frameCount <= 0)
            return Reject("needs a frame width, height and count above 0");
        if (a._texture->_width < a._frameWidth || a._texture->_textureWidth <= 0 || a._texture->_textureHeight <= 0)
            return Reject("has a picture narrower than one frame or none at all");
        const int inside = FramesInsidePicture(a);
        if (inside <= 0)
            return Reject("has a picture lower than one frame");
        // Extra announced frames are cut to what fits, and first and last are clamped again
        // against the smaller count.
        if (inside < a._frameCount) {
            LogError(_what + ": " + std::to_string(a._frameCount) + " frames announced, the picture holds " +
                     std::to_string(inside));
            a._frameCount = inside;
            a.SetFirstFrame(a._firstFrame);
            a.SetLastFrame(a._lastFrame);
        }

        // Each frame's share of the texture; SetFrame adds these to a frame's corner, so they must
        // be set before StartAtRangeEnd.
        a._frameU = float(a._frameWidth) / float(a._texture->_textureWidth);
        a._frameV = float(a._frameHeight) / float(a._texture->_textureHeight);
        StartAtRangeEnd(a);
        return animation.release();
    }

private:
    void ReadFrames(const Element* frames, FrameAnimation& a)
    {
        // The count is read before first and last because their setters clamp against it.
        ReadInt(frames, "width", a._frameWidth, true);
        ReadInt(frames, "height", a._frameHeight, true);
        ReadInt(frames, "count", a._frameCount, true);
        int first = 0;
        if (ReadInt(frames, "first", first, _strict))
            a.SetFirstFrame(first);
        int last = a._frameCount - 1;
        // A strict reader sets the last frame even when it is absent, to count - 1; a lenient one
        // keeps what the animation had.
        if (ReadInt(frames, "last", last, _strict) || _strict)
            a.SetLastFrame(last);
    }

    void ReadPlayback(const Element* playback, FrameAnimation& a)
    {
        ReadBool(playback, "play", a._playing, true);
        bool loop = false;
        // A missing "loop" is reported by either reader.
        ReadBool(playback, "loop", loop, true, true);
        if (loop)
            a._mode |= FrameAnimation::kLoop;
        bool forward = true;
        ReadBool(playback, "forward", forward, _strict);
        if (!forward)
            a._mode |= FrameAnimation::kReverse;
        bool pingpong = false;
        ReadBool(playback, "pingpong", pingpong, _strict);
        if (pingpong)
            a._mode |= FrameAnimation::kPingPong;
        if (const char* fps = Xml::Attribute(playback, "fps")) {
            float value = 0.0f;
            // A rate whose reciprocal overflows, such as a tiny positive value, is refused like
            // zero; 25 fps gives a frame time of 0.04 s.
            if (TryParseFloat(fps, value) && value > 0.0f && std::isfinite(1.0f / value))
                a._frameTime = 1.0f / value;
            else
                LogError(_what + ": \"fps\" of " + fps + " is not a frame rate; the animation holds its frame");
        }
    }

    // Absent values keep the target; a strict reader (or a required attribute) also reports them.
    bool ReadInt(const Element* element, const char* name, int& value, bool required)
    {
        const char* text = Xml::Attribute(element, name);
        if (text)
            TryParseInt(text, value);
        else if (_strict && required)
            Missing(name);
        // Reports whether the attribute is present, whether or not its text parsed.
        return text != nullptr;
    }

    void ReadBool(const Element* element, const char* name, bool& value, bool required, bool alwaysRequired = false)
    {
        if (const char* text = Xml::Attribute(element, name))
            value = ParseBool(text);
        else if ((_strict && required) || alwaysRequired)
            Missing(name);
    }

    void Missing(const char* name) { LogError(_what + ": \"" + name + "\" is missing"); }

    FrameAnimation* Reject(const char* why)
    {
        LogError(_what + " " + why + "; it is left out");
        return nullptr;
    }

    const Element* _element;
    bool _strict;
    Core::ResourceManagerImpl& _manager;
    std::string _what;
};

} // namespace

void DropAnimationPrototype(FrameAnimation* animation)
{
    // Accepts null; the texture is deleted only when the animation owns it.
    if (animation && animation->_ownsTexture)
        delete animation->_texture;
    delete animation;
}

void FrameAnimation::SetFirstFrame(int n)
{
    // Out-of-range values fall back to the range's ends: with 10 frames, SetFirstFrame(-1) gives 0
    // and SetLastFrame(12) gives 9.
    _firstFrame = (n < 0 || n > _frameCount - 1) ? 0 : n;
}

void FrameAnimation::SetLastFrame(int n)
{
    _lastFrame = (n < 0 || n > _frameCount - 1) ? _frameCount - 1 : n;
}

void FrameAnimation::SetFps(float fps)
{
    if (fps > 0.0f && std::isfinite(1.0f / fps))
        _frameTime = 1.0f / fps;
}

void FrameAnimation::SetFrame(int n)
{
    if (_lastFrame < 0)
        return;
    // Wraps the number into 0..last: with first frame 0 and last 5, 7 gives 1, and -1 gives 5
    // through the second branch.
    const int r = n % (_lastFrame + 1);
    int f = r;
    if (r < _firstFrame)
        f = r + _firstFrame >= 0 ? r + _firstFrame : r + _lastFrame + 1;
    // The frame number is stored even when the texture has no size; only the coordinates are
    // skipped.
    _currentFrame = f;

    if (!_texture || _texture->_textureWidth <= 0 || _texture->_textureHeight <= 0)
        return;
    std::int64_t x, y;
    FrameOrigin(*this, f, x, y);
    _uLeft = float(x) / float(_texture->_textureWidth);
    _uRight = _uLeft + _frameU;
    // Texture v runs upward, so the frame's top edge is 1 minus its distance from the picture's
    // top.
    _vTop = 1.0f - float(y) / float(_texture->_textureHeight);
    _vBottom = _vTop - _frameV;
}

void FrameAnimation::SetPlayback(int mode)
{
    _mode = mode;
    StartAtRangeEnd(*this);
}

void SetPlaybackFlags(FrameAnimation& animation, int mode)
{
    // Changes the mode alone, leaving the current frame and direction as they are, unlike
    // SetPlayback.
    animation._mode = mode;
}

void FrameAnimation::Play(bool on)
{
    _playing = on;
    // Update tests for this -1 marker; Play(false) still resets the frame and direction.
    _elapsed = -1.0f;
    if (_mode & kReverse) {
        _direction = -1;
        SetFrame(_lastFrame - 1);
    } else {
        _direction = 1;
        SetFrame(0);
    }
}

void FrameAnimation::Update(float seconds)
{
    if (!_playing)
        return;
    // The first update after a restart shows the start frame for a whole frame time.
    _elapsed = _elapsed == -1.0f ? 0.0f : _elapsed + (std::isfinite(seconds) ? seconds : 0.0f);
    // Without a frame rate the frame is held.
    if (!(_frameTime > 0.0f))
        return;

    // Catches up on every whole frame time that has passed, one frame per step.
    for (int steps = 0; _elapsed >= _frameTime; ++steps) {
        if (steps == kMaxStepsPerUpdate) {
            // Past the step limit the backlog is dropped, keeping only the part of a frame time:
            // 0.05 s left at 0.04 s per frame keeps 0.01 s.
            _elapsed = std::fmod(_elapsed, _frameTime);
            break;
        }
        _elapsed -= _frameTime;
        const int next = _currentFrame + _direction;
        bool stop = false;
        if (next > _lastFrame) {
            // Leaving the range at the top stops modes 0 and 3 and turns modes 2, 6 and 7 around;
            // in any other mode SetFrame wraps the number back to the range's first frame.
            if (_mode == 0 || _mode == 3)
                stop = true;
            else if (_mode == 2 || _mode == 6 || _mode == 7)
                _direction = -_direction;
        }
        if (next < _firstFrame) {
            // Leaving it at the bottom stops modes 1 and 2 and turns modes 3, 6 and 7 around; in
            // any other mode, with first frame 0, SetFrame wraps to the last frame.
            if (_mode == 1 || _mode == 2)
                stop = true;
            else if (_mode == 3 || _mode == 6 || _mode == 7)
                _direction = -_direction;
        }
        if (stop) {
            // A stop always lands on the first frame, whichever end was passed.
            _currentFrame = _firstFrame;
            SetFrame(_firstFrame);
            _playing = false;
            break;
        }
        // After a turn the step uses the new direction, so forward play past last frame 5 moves to
        // 4.
        SetFrame(_currentFrame + _direction);
    }
}

void FrameAnimation::Draw(const GamePoint& point) const
{
    // Draws the coordinates from the last SetFrame at the frame's pixel size; it binds nothing
    // itself, and BindTexturePtr binds the animation's texture.
    Render::g_RenderDevice.DrawTexture(point.x, point.y, _frameWidth, _frameHeight, _uLeft, _uRight, _vBottom, _vTop);
}

void BindTexturePtr(const FrameAnimation& animation)
{
    if (animation._texture)
        animation._texture->Bind();
}

FrameAnimation* LoadFrameAnimation(const Xml::Node* element, Core::ResourceManagerImpl& manager)
{
    // Resource-file nodes are read strictly; a null node gives null.
    return element ? AnimationReader<Xml::Node>(element, true, manager).Read() : nullptr;
}

FrameAnimation* LoadFrameAnimation(const Xml::Node* element)
{
    return LoadFrameAnimation(element, g_ResourceManager);
}

FrameAnimation* LoadFrameAnimationElement(const TiXmlElement* element)
{
    // TiXmlElement descriptions are read leniently, with textures from the global resource
    // manager.
    return element ? AnimationReader<TiXmlElement>(element, false, g_ResourceManager).Read() : nullptr;
}
