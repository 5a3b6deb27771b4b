#pragma once

#include "gui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// The frame images around the board and the substrate under the buttons. The game field fades the
// substrate through SetAlphaClamped each frame; the frame stays opaque.
class GamefieldBorder : public Widget {
public:
    struct Part {
        RectangleTexture* texture;
        int x;
        int y;
    };

    GamefieldBorder(const std::string& name, const TiXmlElement& element);
    ~GamefieldBorder() override;

    void Draw() override;
    void SetAlphaClamped(int value);

    std::uint8_t GetAlpha() const { return _alpha; }
    const std::vector<Part>& GetBorders() const { return _borders; }
    const Part& GetSubstrate() const { return _substrate; }

private:
    Part ReadPart(const TiXmlElement* element);

    std::vector<Part> _borders;
    // Textures named by path rather than by a shared "#" id belong to the widget.
    std::vector<std::unique_ptr<RectangleTexture>> _ownTextures;
    Part _substrate{nullptr, 0, 0};
    std::uint8_t _alpha = 255;
};

// The game field's seam: the border widget of a layer ("Y_border"), null when the layer has none or
// the widget is of another class.
GamefieldBorder* FindGamefieldBorder(const std::string& layerName);
