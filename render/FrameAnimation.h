#pragma once

#include "foundation/GamePoint.h"
#include "render/XmlNodes.h"

class RectangleTexture;
class TiXmlElement;
namespace Core {
class ResourceManagerImpl;
}

// Frames of equal size cut from one strip texture, left to right and row after row, played over a range at
// a frame rate. A small value: users copy the resource manager's prototypes and drive their copies.
class FrameAnimation {
public:
    // Playback bits.
    enum : int { kReverse = 1, kPingPong = 2, kLoop = 4 };

    FrameAnimation() = default;

    // Out-of-range values give the whole strip's first or last frame.
    void SetFirstFrame(int n);
    void SetLastFrame(int n);
    // Frame rates that are not positive change nothing.
    void SetFps(float fps);
    // Shows frame n mapped into the played range.
    void SetFrame(int n);
    // Sets the bits and shows the start frame of the new direction.
    void SetPlayback(int mode);
    // Restarts: the next Update only starts the clock.
    void Play(bool on);
    void Update(float seconds);
    // The current frame at its own size, lower-left corner at the point; the caller binds the texture.
    void Draw(const GamePoint& point) const;

    RectangleTexture* _texture = nullptr;
    int _frameWidth = 0;
    int _frameHeight = 0;
    int _frameCount = 0;
    int _currentFrame = 0;
    int _firstFrame = 0;
    int _lastFrame = 0;
    bool _playing = true;
    float _frameTime = 0.0f;
    float _elapsed = -1.0f;
    float _uLeft = 0.0f;
    float _uRight = 0.0f;
    float _vBottom = 0.0f;
    float _vTop = 0.0f;
    float _frameU = 0.0f;
    float _frameV = 0.0f;
    int _direction = 1;
    int _mode = 0;
    // The texture was made for this animation (a path, not a shared "#id"): a prototype that is dropped
    // frees it. Copies share the pointer and never free it.
    bool _ownsTexture = false;
};

// Frees a prototype that nobody will keep, with the texture made for it.
void DropAnimationPrototype(FrameAnimation* animation);

// Only the bits: the animation goes on from where it is.
void SetPlaybackFlags(FrameAnimation& animation, int mode);
void BindTexturePtr(const FrameAnimation& animation);

// An animation from a resource file's "animation" element, where every attribute but "fps" is required; or
// null, with an error line, when the element gives nothing that can be played.
FrameAnimation* LoadFrameAnimation(const Xml::Node* element);
// The same with the textures looked up in the manager that reads the file.
FrameAnimation* LoadFrameAnimation(const Xml::Node* element, Core::ResourceManagerImpl& manager);
// The same from the game's own data, where absent attributes keep their initial values ("loop" excepted).
FrameAnimation* LoadFrameAnimationElement(const TiXmlElement* element);
