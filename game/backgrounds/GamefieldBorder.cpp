/*
 * A widget for the board frame. It reads each "border" child and the single "buttonSubstrate"
 * child of its XML element into parts, each a texture with an integer position. Draw paints the
 * border parts in file order at full opacity, then paints the substrate tinted with _alpha. It
 * puts the vertex colour back to white afterwards, so later drawing is not tinted.
 * FindGamefieldBorder finds this widget in a layer by the fixed name "Y_border".
 */
#include "game/backgrounds/GamefieldBorder.h"

#include "foundation/XmlReaders.h"
#include "game/backgrounds/Sprite.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

using Render::g_RenderDevice;

GamefieldBorder::GamefieldBorder(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    for (const TiXmlElement* child = element.FirstChildElement("border"); child;
         child = child->NextSiblingElement("border"))
        _borders.push_back(ReadPart(child));
    const TiXmlElement* substrate = element.FirstChildElement("buttonSubstrate");
    if (!substrate)
        LogError("GamefieldBorder \"" + name + "\": no \"buttonSubstrate\"");
    else
        _substrate = ReadPart(substrate);
}

GamefieldBorder::~GamefieldBorder() = default;

GamefieldBorder::Part GamefieldBorder::ReadPart(const TiXmlElement* element)
{
    // A missing "x" or "y" stays 0. A missing "txID" leaves the texture null, and Draw then skips
    // the part.
    Part part{nullptr, 0, 0};
    std::string id;
    ReadXmlString(element, "txID", &id);
    std::string number;
    if (ReadXmlString(element, "x", &number))
        part.x = ParseInt(number);
    if (ReadXmlString(element, "y", &number))
        part.y = ParseInt(number);
    // An id starting with '#' names a shared background texture, looked up without the '#'. Any
    // other id is loaded through the resource manager.
    if (!id.empty() && id[0] == '#') {
        part.texture = FindBackgroundTexture(id.substr(1));
    } else if (!id.empty()) {
        // The loaded texture is owned by _ownTextures, and the part keeps only a raw pointer to
        // it. Growing the vector moves the unique_ptrs but not the textures they point to, so the
        // pointer stays valid for as long as the widget lives.
        _ownTextures.emplace_back(g_ResourceManager.GetTexture(id));
        part.texture = _ownTextures.back().get();
        part.texture->Upload(true);
    } else {
        LogError("GamefieldBorder \"" + _name + "\": a part without \"txID\"");
    }
    return part;
}

void GamefieldBorder::Draw()
{
    for (const Part& border : _borders) {
        if (!border.texture)
            continue;
        border.texture->Bind();
        g_RenderDevice.DrawTexture(border.x, border.y, border.texture->GetWidth(), border.texture->GetHeight(), 0.0f,
                                   1.0f, 0.0f, 1.0f);
    }
    if (_substrate.texture) {
        g_RenderDevice.SetVertexColor(WhiteWithAlpha(_alpha));
        _substrate.texture->Bind();
        g_RenderDevice.DrawTexture(_substrate.x, _substrate.y, _substrate.texture->GetWidth(),
                                   _substrate.texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
        // This restores opaque white so that sprites drawn later are not faded by the substrate's
        // alpha.
        g_RenderDevice.SetVertexColor(0xFFFFFFFF);
    }
}

void GamefieldBorder::SetAlphaClamped(int value)
{
    // For example, 300 becomes 255 and -5 becomes 0.
    _alpha = std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

GamefieldBorder* FindGamefieldBorder(const std::string& layerName)
{
    const Layer* layer = g_GUIManager.getLayer(layerName);
    return layer ? dynamic_cast<GamefieldBorder*>(layer->getWidget("Y_border")) : nullptr;
}
