#pragma once

#include "gui/IController.h"

#include <string>

class Layer;
class VariableSet;
class Widget;

// Changes screens behind a black screen in one second ("CrossFade" of the controller factory): the
// layer "Cross" with its widget "BlackScreen" darkens over the old screens; at half time they are
// dropped and "Layer1" (with "Layer2" and "Layer3" over it) becomes the stack; then it brightens.
class CrossFade : public IController {
public:
    // Keys, all optional: "Layer1", "Layer2", "Layer3" (layer names), "EndHandler", "CrossHandler"
    // (global script functions). Pushes "Cross" at once.
    explicit CrossFade(VariableSet& variables);

    void Update(float seconds) override;
    bool IsFinished() override;

private:
    void Cross();
    void RemoveCross();
    void SetBlackScreen(unsigned char alpha);
    // The loaded layer of the key's name; null (with an error line) when it names none.
    static Layer* ReadLayer(VariableSet& variables, const char* key);

    Layer* _layer1 = nullptr;
    Layer* _layer2 = nullptr;
    Layer* _layer3 = nullptr;
    bool _crossed = false;
    bool _finished = false;
    Widget* _blackScreen = nullptr;
    std::string _endHandler;
    std::string _crossHandler;
    Layer* _cross = nullptr;
};
