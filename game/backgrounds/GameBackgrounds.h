#pragma once

#include "gui/Widget.h"

#include <memory>
#include <vector>

class Background;
class TiXmlElement;

// The animated stage picture behind the board: the first Background of "BackgroundsSettings.xml"
// whose name occurs in the widget's name. On the England stage it also swells and fades the distant
// army's sound; keys 1..8 switch the stage music and Z, X, V, B, N play chip sounds.
class GameBackgrounds : public Widget {
public:
    GameBackgrounds(const std::string& name, const TiXmlElement& element);
    ~GameBackgrounds() override;

    bool MouseDown(const GamePoint& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    bool CoversScreen() const override;

    const std::vector<std::unique_ptr<Background>>& GetBackgrounds() const { return _backgrounds; }
    float GetArmySoundTime() const { return _armySoundTime; }
    // The army track's volume at a time for a sound option of 0..100.
    static unsigned ArmyVolume(float time, int soundVolume);

private:
    std::vector<std::unique_ptr<Background>> _backgrounds;
    float _armySoundTime;
};
