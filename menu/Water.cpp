/*
 * A widget that lights a rectangle with three drifting copies of one texture, each shifted by its
 * own texture-matrix offset from one shared phase. The WaterMover added at construction advances
 * the phase each frame while the widget lives; Draw only reads it.
 */
#include "menu/Water.h"

#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

using Render::g_RenderDevice;

Water::Water(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    AddController(new WaterMover(this));
    _freeze = true;
    _static = true;
    // Default rectangle, replaced by a "rectangle" child when present. If there are several, the
    // last one wins.
    SetRect(40, 0, 600, 600);
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "color") {
            _color = Color::ReadXml(*child);
        } else if (tag == "rectangle") {
            // Used as written: y is not turned upside down.
            int x = 0, y = 0, width = 0, height = 0;
            ReadXmlInt(child, "x", &x);
            ReadXmlInt(child, "y", &y);
            ReadXmlInt(child, "width", &width);
            ReadXmlInt(child, "height", &height);
            SetRect(x, y, width, height);
        }
    }
    std::string texture;
    ReadXmlString(&element, "texture", &texture);
    _texture = GUI::GetWidgetTexture(name, texture);
    // The layers repeat the picture 3.6 times across the rectangle and drift: it has to wrap.
    if (_texture)
        _texture->_clampMode = 0;
}

void Water::Advance(float seconds)
{
    // Adds 0.02 per second, so the phase wraps every 50 s. One subtraction is enough for steps
    // under 50 s.
    _phase += 0.02f * seconds;
    if (_phase > 1.0f)
        _phase -= 1.0f;
}

void Water::Draw()
{
    if (!_texture)
        return;
    g_RenderDevice.SetBlendMode(2);
    GUI::SetDrawColor(_color);
    _texture->Bind();
    g_RenderDevice.MatrixMode(Render::kTextureMatrix);
    const float p = _phase;
    // Each layer moves with the phase along its own diagonal. At p = 0.5 the offsets are (0.5,
    // 0.5), (0.8, -0.5) and (-0.5, 0.1).
    const float offsets[3][3] = {{p, p, 0.0f}, {p + 0.3f, -p, 0.0f}, {-p, p - 0.4f, 0.0f}};
    for (const auto& offset : offsets) {
        g_RenderDevice.Translate(offset);
        g_RenderDevice.ScaleUniform(3.6f);
        g_RenderDevice.DrawQuad(_rect.x, _rect.y, _rect.w, _rect.h);
        // Resets the texture matrix after each layer, so offsets and the 3.6 scale do not pile up
        // across layers or into later draws.
        g_RenderDevice.LoadIdentity();
    }
    // Later matrix calls act on the world transform again.
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.SetBlendMode(0);
    GUI::ResetDrawColor();
}

WaterMover::WaterMover(Water* water) : _water(water)
{
    // Watching the widget lets IsOrphaned report its removal. Update then stops using the pointer
    // and IsFinished reports true.
    Watch(water);
}

void WaterMover::Update(float seconds)
{
    if (IsOrphaned())
        return;
    _progress += seconds;
    _water->Advance(seconds);
}
