#pragma once

#include "menu/ArtParts.h"
#include "menu/StoneSet.h"

#include "gui/Widget.h"

#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// The artefacts won for completed stages, one per stone of the ring of the scene "1_MainMenu" beside it,
// and the celebration of a newly completed stage: the scene stops under a black veil while the stage's
// description picture flies across, then the calendar shows the new stone.
class ArtifactScreen : public Widget {
public:
    ArtifactScreen(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // Whether a sequence runs; the map's return button waits for it.
    static bool IsAppearing() { return s_isAppearing; }

    void LoadPart(const TiXmlElement& item);

    static constexpr float kFlightSeconds = 2.0f;
    static constexpr float kPhaseSeconds = 2.5f;
    static constexpr float kFadeInSeconds = 0.5f;

    bool AllStones() const { return _allStones; }
    bool Appearing() const { return _appearing; }
    bool InFlight() const { return _flight; }
    bool FadingIn() const { return _fadeIn; }
    float Veil() const { return _veil; }
    float PictureX() const { return _pictureX; }
    float PictureY() const { return _pictureY; }
    float PictureAlpha() const { return _pictureAlpha; }
    StoneSet& Stones() { return _stones; }
    ArtPartSet& Parts() { return _parts; }
    // The description picture of the active player's stage: stage - 1, or 8 on the first stage.
    static int PictureIndex();

private:
    void SendToScene(const Message& message);
    void FlightStep(float dt);

    bool _allStones = false;
    bool _appearing = false;
    bool _flight = false;
    bool _fadeIn = false;
    bool _keepPart = false;
    float _flightTime = 0.0f;
    float _fadeInTime = 0.0f;
    float _veil = 1.0f;
    std::vector<RectangleTexture*> _pictures;  // shared, not owned
    float _pictureX = 0.0f;
    float _pictureY = 0.0f;
    float _pictureAlpha = 0.0f;
    StoneSet _stones;
    ArtPartSet _parts;

    static bool s_isAppearing;
};

} // namespace MainMenu
