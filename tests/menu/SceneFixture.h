#pragma once

// The scene parts on the recording device: pictures served by id, effects that remember where they were
// started and whether they were stopped, samples and tracks recorded, and the mouse put where a test wants.

#include "screens/ScreensFixture.h"

#include "foundation/Random.h"
#include "gui/EffectObserver.h"
#include "gui/GuiHost.h"
#include "menu/MouseMotion.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetServices.h"

#include <map>

namespace scenetest {

struct StartedEffect {
    std::string name;
    float x = 0.0f, y = 0.0f;
    bool stopped = false;
};

inline std::vector<StartedEffect>& Started()
{
    static std::vector<StartedEffect> effects;
    return effects;
}

inline std::vector<std::string>& FadedTracks()
{
    static std::vector<std::string> tracks;
    return tracks;
}

// Runs until stopped (as the edge travellers' effect does), or one update when told to end.
class RecordingEffect : public IEffect {
public:
    explicit RecordingEffect(std::size_t index) : _index(index) {}
    void Update(float) override {}
    void Draw() override {}
    bool IsFinished() const override { return Started()[_index].stopped; }
    void SetPosition(float x, float y) override
    {
        Started()[_index].x = x;
        Started()[_index].y = y;
    }

private:
    std::size_t _index;
};

inline std::unique_ptr<IEffect> MakeRecordingEffect(const std::string& name)
{
    Started().push_back({name});
    return std::make_unique<RecordingEffect>(Started().size() - 1);
}

class PictureHost : public Core::GuiHost {
public:
    RectangleTexture* GetTexture(const std::string& name) override
    {
        const auto found = textures.find(name);
        return found == textures.end() ? nullptr : found->second.get();
    }
    std::map<std::string, std::unique_ptr<RectangleTexture>> textures;
};

// Notes the music tracks the scenes fade in, besides the samples.
class TrackRecorder : public widgetstest::SampleRecorder {
public:
    void FadeInTrack(const std::string& id, float, bool) override { FadedTracks().push_back(id); }
};

class SceneTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Core::SetGuiHost(&host);
        Started().clear();
        FadedTracks().clear();
        SetEffectMaker(&MakeRecordingEffect);
        GUI::SetWidgetHost(&tracks);
        GameSrand(11);
        MoveMouse(-1000, -1000, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        GUI::SetWidgetHost(nullptr);
        Core::SetGuiHost(nullptr);
        ScreensTest::TearDown();
    }

    RectangleTexture* Picture(const std::string& id, int width, int height)
    {
        auto& texture = host.textures[id];
        if (!texture) {
            texture = std::make_unique<RectangleTexture>(width, height, uint8_t(255));
            texture->Upload(true);
        }
        return texture.get();
    }

    static void MoveMouse(int x, int y, float speed, float angle, int previousX = 0)
    {
        MouseMotion& mouse = MouseMotion::Instance();
        mouse._currentX = x;
        mouse._currentY = y;
        mouse._previousX = previousX;
        mouse._speed = speed;
        mouse._angle = angle;
    }

    // The first element of an XML text, kept alive by the test.
    const TiXmlElement& Item(const std::string& xml)
    {
        documents.push_back(std::make_unique<TiXmlDocument>());
        return widgetstest::Root(*documents.back(), xml);
    }

    // The effect observer's pass of one frame: effects update, finished ones leave their lists.
    static void ObserveEffects(float dt) { g_EffectObserver.Update(dt); }

    PictureHost host;
    TrackRecorder tracks;
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
};

} // namespace scenetest
