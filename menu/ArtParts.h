#pragma once

#include "menu/MenuGrids.h"

#include <map>
#include <string>

class RectangleTexture;
class FormattedText;
class TiXmlElement;

namespace MainMenu {

// One artefact of the artifact screen: its picture made to shimmer by two glowing grids, and its text.
class ArtPart {
public:
    enum State { kHidden = 0, kShown = 1, kAppearing = 2, kDisappearing = 3 };

    ArtPart() = default;
    ArtPart(RectangleTexture* picture, int x, int y, RectangleTexture* base, RectangleTexture* overlay,
            const std::string& name, int textX, int textY);

    void Show();
    void Hide();
    void Update(float dt);
    void Draw();

    int State() const { return _state; }
    float Alpha() const { return _alpha; }
    const OffsetGrid& Overlay() const { return _overlay; }
    const AlphaGrid& Base() const { return _base; }

private:
    int _state = kHidden;
    FormattedText* _text = nullptr;  // the GUI manager's
    int _textX = 0;
    int _textY = 0;
    RectangleTexture* _picture = nullptr;  // shared, not owned
    int _x = 0;
    int _y = 0;
    AlphaGrid _base;
    OffsetGrid _overlay;
    float _alpha = 0.0f;
};

// The parts "art0" .. "art7" and "artMissed", shown when no part is chosen; the chosen one fades in.
class ArtPartSet {
public:
    // One "artdescription" item.
    void LoadItem(const TiXmlElement& item);
    void Update(float dt);
    void Draw();

    int current = -1;
    std::map<int, ArtPart> parts;
    ArtPart missed;
};

} // namespace MainMenu
