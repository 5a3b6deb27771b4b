#pragma once

#include "Movie/Subtitles.h"
#include "gui/EffectList.h"
#include "gui/Widget.h"

#include <memory>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// The scene that closes a country's video: the country's artefact comes into view in a turning beam of
// light, grows, shakes and flies apart piece by piece (the last eight burst at once) while the subtitles
// run; then the screen goes black, the video widget is minimized and the map takes the audio focus; the
// screen's script hears "LastMultSceneStopped".
// "SkipVideo" in the upper right corner ends it at once.
class LastMultScene : public Widget {
public:
    struct FlyingPiece {
        int piece = 0;
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;
        float scale = 1.0f;
        float angle = 0.0f;
        float angularSpeed = 0.0f;
        EffectRef trail;  // in _sceneEffects while it runs
    };

    LastMultScene(const std::string& name, const TiXmlElement& element);
    ~LastMultScene() override;

    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void AcceptMessage(const Message& message) override;

    // What "Start" prepares: the artefact's pieces, subtitles, music and the shuffled order.
    void Load(int country);
    void UpdatePieces(float dt);
    void DrawPieces();

    bool IsIdle() const { return _idle; }
    bool IsClosing() const { return _closing; }
    float Elapsed() const { return _elapsed; }
    float Shake() const { return _shake; }
    const std::vector<int>& Order() const { return _order; }
    const std::vector<FlyingPiece>& Pieces() const { return _pieces; }
    int SkipX() const { return _skipX; }
    int SkipY() const { return _skipY; }

private:
    void Depart(float velocityX, float velocityY);
    // Ends the scene: the video is minimized, the map takes the audio focus, "LastMultSceneStopped" is
    // posted, the scene goes idle.
    void Finish();
    bool IsExactScreen() const;
    void CoverScreen(int alpha);
    IEffect* RunningTrail(const EffectRef& trail) const;
    void ResetEffects();

    std::vector<FlyingPiece> _pieces;
    // Drawn under the flying pieces, so not the widget's own list (which is drawn after the widget).
    std::shared_ptr<EffectList> _sceneEffects;
    std::vector<int> _order;
    std::unique_ptr<Subtitles> _subtitles;
    float _closingAlpha = 255.0f;
    RectangleTexture* _light = nullptr;
    float _pieceTimer = 0.0f;
    bool _closing = false;
    bool _skipped = false;
    float _elapsed = 0.0f;
    float _closeTime = 0.0f;
    int _centreX = 400, _centreY = 300;
    float _appearTime = 1.0f;
    float _lightInTime = 1.0f;
    float _holdTime = 4.0f;
    float _crossFadeTime = 1.0f;
    int _artefactIndex = 0;
    bool _idle = true;
    bool _skipHover = false;
    bool _skipPressed = false;
    float _lightFactor = 1.0f;
    float _scale = 0.0f;
    float _shake = 0.0f;
    int _pieceCount = 0;
    int _skipX = 790, _skipY = 550;
    float _x0 = 0.0f, _x1 = kVirtualScreenWidth, _y0 = 0.0f, _y1 = kVirtualScreenHeight;
};
