#pragma once

#include "Movie/Subtitles.h"
#include "Movie/VideoPlayer.h"
#include "gui/Widget.h"
#include "render/RenderDevice.h"

#include <memory>
#include <string>

class EffectList;
class RectangleTexture;
class TiXmlElement;

// Shows videos: a looping background (repeat mode), the trailer, or a country video that grows out of
// its map button, plays the sting and then the video with its sound and subtitles, and shrinks back.
// Scripts drive it with messages; it reports by posting messages.
class Movie : public Widget {
public:
    static constexpr const char* kStingPath = "Movies/Zastavka/Zastavka.ogv";

    Movie(const std::string& name, const TiXmlElement& element);
    ~Movie() override;

    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    // "Movies/Italy/Italy_Video.ogv" gives "Italy_Video"; a shorter path gives its file name without extension.
    static std::string VideoNameFromPath(const std::string& path);

    std::unique_ptr<VideoPlayer> _mainPlayer;
    std::unique_ptr<VideoPlayer> _secondPlayer;  // the country video while the sting plays
    std::string _path;
    std::string _savedPath;
    std::string _videoName;
    bool _loop = false;
    std::string _effect;
    std::shared_ptr<EffectList> _movieEffects;
    bool _animating = false;
    bool _expanding = true;
    bool _skipHovered = false;
    bool _skipPressed = false;
    bool _overlay = false;
    bool _effectPending = false;
    bool _repeat = false;
    bool _finished = false;
    bool _intro = false;
    bool _ended = false;
    bool _calledByContinue = false;
    bool _layout4x3 = true;
    Render::FloatRect _current{0.0f, 1.0f, 0.0f, 1.0f};
    Render::FloatRect _button{0.0f, 1.0f, 0.0f, 1.0f};
    Render::FloatRect _target{0.0f, kVirtualScreenWidth, 100.0f, 554.0f};
    Render::ScreenRect _visible{0.0f, kVirtualScreenWidth, 0.0f, kVirtualScreenHeight};
    Render::FloatRect _buttonPicture{0.0f, 0.0f, 0.0f, 0.0f};
    float _skipX = 790.0f;
    float _skipY = 550.0f;
    float _speed = 0.0f;
    float _animationTime = 0.0f;
    float _playbackTime = 0.0f;
    float _duration = 0.0f;
    float _stingLength = 8.0f;
    float _backdropAlpha = 0.0f;
    float _coverAlpha = 0.0f;
    float _frameAlpha = 255.0f;
    float _videoAlpha = 0.0f;
    float _buttonAlpha = 0.0f;
    float _textAlpha = 0.0f;
    int _startParameter = 0;
    RectangleTexture* _buttonTexture = nullptr;  // shared, not owned
    Subtitles _subtitles;

private:
    void CreatePlayer(bool main);
    void SetPath(const std::string& path);
    void PlayWithEffect(const std::string& data);
    void Play();
    void Minimize();
    void ComputeLayout();
    void Grow(float seconds);
    void Shrink(float seconds);
    void Playback(float seconds);
    void StartButtonEffect();
    void DrawPicture(RectangleTexture* texture, const Render::FloatRect& rect, float alpha);
    void DrawCovers();
    void SendToMap(const std::string& message);
};
