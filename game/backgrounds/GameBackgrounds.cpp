/*
 * A stage-picture widget. On construction it reads "BackgroundsSettings.xml" and keeps, in file
 * order, every Background whose name occurs in the widget's name. Draw, Update and CoversScreen
 * act only on the first Background kept, and do nothing when none matched. Update also drives the
 * army track's volume from a running clock, but only for widgets whose name contains
 * "AStageLayer_3". AcceptMessage turns key codes into music changes and chip sounds.
 */
#include "game/backgrounds/GameBackgrounds.h"

#include "foundation/XmlReaders.h"
#include "game/backgrounds/Background.h"
#include "profile/GameInfo.h"
#include "log/HtmlLog.h"
#include "sound/SoundSystemImpl.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

// A clock of -1 marks the army sound as off. Update only advances a clock that is 0 or more.
GameBackgrounds::GameBackgrounds(const std::string& name, const TiXmlElement&)
    : Widget(name), _armySoundTime(name.find("AStageLayer_3") != std::string::npos ? 0.0f : -1.0f)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, "BackgroundsSettings.xml") || !document.RootElement()) {
        LogError("GameBackgrounds \"" + name + "\": cannot read \"BackgroundsSettings.xml\"");
        return;
    }
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement("Background"); element;
         element = element->NextSiblingElement("Background")) {
        std::string backgroundName;
        // A nameless Background would match every widget.
        if (!ReadXmlString(element, "name", &backgroundName) || backgroundName.empty()) {
            LogError("GameBackgrounds: a Background without \"name\" is skipped");
            continue;
        }
        // This is a substring test, so a Background named "Stage" matches a widget named
        // "AStageLayer_3". More than one Background can match; later ones are kept but not drawn.
        if (name.find(backgroundName) != std::string::npos)
            _backgrounds.push_back(std::make_unique<Background>(*element));
    }
    if (_backgrounds.empty())
        LogError("GameBackgrounds \"" + name + "\": no Background in \"BackgroundsSettings.xml\" matches");
}

GameBackgrounds::~GameBackgrounds() = default;

bool GameBackgrounds::MouseDown(const GamePoint&)
{
    return false;
}

void GameBackgrounds::Draw()
{
    if (!_backgrounds.empty())
        _backgrounds.front()->Draw();
}

unsigned GameBackgrounds::ArmyVolume(float time, int soundVolume)
{
    // The three sines add up to at most 1 + 0.5 + 0.7 = 2.2 in size, so the level stays within
    // 0..0.733. At time 0 it is 0, so the track starts silent, and at an option of 100 the volume
    // never goes past 73.
    const float level =
        std::fabs((std::sin(0.1f * time) + 0.5f * std::sin(0.4f * time) + 0.7f * std::sin(0.25f * time)) / 3.0f);
    // The option is 0..100; anything else from a damaged profile would overflow the product.
    return unsigned(level * float(std::clamp(soundVolume, 0, 100)));
}

bool GameBackgrounds::CoversScreen() const
{
    return !_backgrounds.empty() && _backgrounds.front()->CoversScreen();
}

void GameBackgrounds::Update(float dt)
{
    if (!_backgrounds.empty())
        _backgrounds.front()->Update(dt);
    if (_armySoundTime >= 0.0f) {
        _armySoundTime += dt;
        // The volume is worked out afresh each frame from the total time, so it never drifts.
        g_SoundSystem.SetTrackVolume("armyEngland", ArmyVolume(_armySoundTime, g_GameInfo.getSoundVolume()));
    }
}

void GameBackgrounds::AcceptMessage(const Message& message)
{
    const int key = message.getIntegerParam();
    // For example, key '3' fades every track out over 1 s and fades in "match3_3".
    if (key >= '1' && key <= '8') {
        g_SoundSystem.FadeOutAllTracks(1.0f);
        g_SoundSystem.FadeInTrack("match3_" + std::to_string(key - '0'), 1.0f, true);
        return;
    }
    const char* sample = nullptr;
    switch (key) {
    case 'Z': sample = "ChipBoxSelect"; break;
    case 'X': sample = "ChipFreezeSelect"; break;
    case 'V': sample = "ChipStoneSelect"; break;
    case 'B': sample = "ChipSandSelect"; break;
    case 'N': sample = "ChipGarbageSelect"; break;
    // Any other key is ignored.
    default: return;
    }
    g_SoundSystem.PlaySample(sample);
}
