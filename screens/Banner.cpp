/*
 * Shows one cross-promotion picture at a time on the main menu and opens its page when clicked.
 * The constructor pairs each "banner" of the resources file with its "Link" by name, keeping
 * pictures and addresses in matching vectors. Update drives a cycle of show, fade out, advance and
 * fade in. Draw reads the menu position, records the widget rectangle and scales the picture about
 * its centre. The mouse handlers use HitTest against the position stored by the last Draw. Update,
 * Draw and the mouse handlers do nothing while Idle is true.
 */
#include "screens/Banner.h"

#include "foundation/OpenWithShell.h"
#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "gui/ScreenImpl.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "screens/Brax.h"
#include "log/HtmlLog.h"
#include "widgets/BlinkButton.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <map>

using Render::g_RenderDevice;

namespace {

std::string Attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

} // namespace

Banner::Banner(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    const GameSettings& settings = g_GameInfo.Settings();
    // Any mode containing "off" disables the banner for good; AcceptMessage then ignores messages
    // and Idle keeps everything else still.
    _enabled = settings.bannerMode.find("off") == std::string::npos;
    if (!_enabled)
        return;
    // A count of 0 leaves no pictures; a negative count sets no limit, since the loop below stops
    // early only when count is positive.
    const int count = settings.bannerCount;
    if (count == 0)
        return;

    TiXmlDocument links, resources;
    if (!LoadXmlFile(links, kBraxLinksFile) || !links.RootElement()) {
        LogError("Banner \"" + name + "\": " + kBraxLinksFile + " cannot be read; no banner");
        return;
    }
    std::map<std::string, std::string> linkMap;
    // emplace keeps the first address when a link name repeats.
    for (const TiXmlElement* link = links.RootElement()->FirstChildElement("Link"); link;
         link = link->NextSiblingElement("Link"))
        linkMap.emplace(Attribute(*link, "name"), Attribute(*link, "value"));
    const TiXmlElement* banners = nullptr;
    if (LoadXmlFile(resources, kBraxResourcesFile) && resources.RootElement())
        banners = resources.RootElement()->FirstChildElement("Banners");
    if (!banners) {
        LogError("Banner \"" + name + "\": no \"Banners\" in " + kBraxResourcesFile + "; no banner");
        return;
    }
    for (const TiXmlElement* banner = banners->FirstChildElement("banner"); banner;
         banner = banner->NextSiblingElement("banner")) {
        if (count > 0 && int(_pictures.size()) >= count)
            break;
        // Banners whose name has no link, or whose picture cannot be had, are skipped, so
        // _pictures and _links stay the same length and share indices.
        const auto link = linkMap.find(Attribute(*banner, "name"));
        if (link == linkMap.end())
            continue;
        const std::string id = Attribute(*banner, "tex");
        RectangleTexture* picture = GUI::GetSharedWidgetTexture(name, id);
        if (!picture)
            continue;
        GUI::GiveHitMask(picture, id);
        _pictures.push_back(picture);
        _links.push_back(link->second);
    }
}

bool Banner::Idle() const
{
    if (!_enabled)
        return true;
    MenuBraxButton* button = GetMenuBraxButton();
    return button && button->IsToolTipShown();
}

void Banner::AcceptMessage(const Message& message)
{
    // The tooltip holds back drawing, updates and the mouse only: "HideBanner" or "InitBanner" sent while it
    // shows must not be lost, or the banner would keep the state of the screen before.
    if (!_enabled)
        return;
    if (message.is("InitBanner")) {
        _fadingOut = false;
        _scale = 0.0f;
        _fadeInPending = true;
        _alpha = 0.0f;
        _armed = true;
        _hidden = false;
    } else if (message.is("HideBanner")) {
        _hidden = true;
        // With the timer at the show time, the next Update starts a fade-out at once unless the
        // pointer is on the banner; with _hidden set, that fade-out ends without advancing or
        // fading back in.
        _timer = _showTime;
        _fadeInPending = false;
    }
}

bool Banner::HitTest(const GamePoint& point) const
{
    if (_pictures.empty())
        return false;
    const RectangleTexture* picture = _pictures[std::size_t(_current)];
    const int w = picture->GetWidth(), h = picture->GetHeight();
    if (point.x < _at.x || point.x > _at.x + w || point.y < _at.y || point.y > _at.y + h)
        return false;
    // This is the corner of the picture as scaled about its centre: with w 200 and scale 0.5 the
    // picture starts 50 units right of _at.x.
    const float ox = float(_at.x) + (1.0f - _scale) * float(w) / 2.0f;
    const float oy = float(_at.y) + (1.0f - _scale) * float(h) / 2.0f;
    return !picture->IsTransparent(int(float(point.x) - ox), int(float(point.y) - oy), int(_scale * float(w)),
                                   int(_scale * float(h)));
}

void Banner::Update(float dt)
{
    if (Idle())
        return;
    const std::string top = g_Screen.GetTopLayerName();
    // While either of these layers is on top, the banner is made to fade out.
    if (top == "Options" || top == "Profiles") {
        _fading = true;
        _fadingOut = true;
    }
    if (_pictures.empty())
        return;
    if (!_fading)
        _timer += dt;
    if (_timer >= _showTime && !_underMouse) {
        _timer = 0.0f;
        _fading = true;
        _fadingOut = true;
    }
    if (_fading && _fadingOut) {
        // Alpha falls 765 per second, so a fade from 255 takes a third of a second; the scale
        // falls 3 per second over the same time, from 1 to 0.
        _scale -= 3.0f * dt;
        _alpha -= 765.0f * dt;
        if (_alpha <= 0.0f) {
            _alpha = 0.0f;
            _scale = 0.0f;
            _fadingOut = false;
            if (!_hidden) {
                _fadeInPending = true;
                // The index wraps: with three pictures, 2 is followed by 0.
                _current = (_current + 1) % int(_pictures.size());
            }
        }
    } else if (_fading && _fadeInPending) {
        _scale += 3.0f * dt;
        _alpha += 765.0f * dt;
        if (_alpha >= 255.0f) {
            _alpha = 255.0f;
            _scale = 1.0f;
            _fadingOut = false;
            _fadeInPending = false;
            _fading = false;
        }
    } else if (!_fading) {
        // Outside fades the scale eases toward 1.1 under the pointer and back to 1.0 otherwise, at
        // half a unit per second, so the growth takes 0.2 seconds.
        if (_underMouse)
            _scale = std::min(_scale + dt / 2.0f, 1.1f);
        else
            _scale = std::max(_scale - dt / 2.0f, 1.0f);
    }
}

void Banner::Draw()
{
    if (Idle() || _pictures.empty())
        return;
    // The position is read on every frame, and HitTest relies on the copy stored here.
    _at = g_MainBannerPos;
    RectangleTexture* picture = _pictures[std::size_t(_current)];
    const int w = picture->GetWidth(), h = picture->GetHeight();
    SetRect(_at.x, _at.y, w, h);
    g_RenderDevice.PushMatrix();
    // Translating to the centre, scaling and translating back makes the picture scale about its
    // own centre.
    GUI::TranslateBy(float(_at.x + w / 2), float(_at.y + h / 2));
    g_RenderDevice.ScaleUniform(_scale);
    GUI::TranslateBy(-float(_at.x + w / 2), -float(_at.y + h / 2));
    const int fade = int(Core::GetGuiHost().GetScreenFadeAlpha());
    g_RenderDevice.SetVertexColor(D3DCOLOR((fade & int(_alpha)) & 0xFF) << 24 | 0x00FFFFFF);
    picture->Bind();
    g_RenderDevice.DrawTexture(_at.x, _at.y, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
    // A second, additive pass of the same picture brightens it as a glow while the pointer rests
    // on a banner that is not fading.
    if (_underMouse && !_fading) {
        const int glow = std::max((fade - 220) & int(_alpha), 0);
        g_RenderDevice.SetVertexColor(D3DCOLOR(std::min(glow, 255)) << 24 | 0x00FFFFFF);
        GUI::SetAdditiveBlending(true);
        g_RenderDevice.DrawTexture(_at.x, _at.y, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
        GUI::SetAdditiveBlending(false);
    }
    GUI::ResetDrawColor();
    g_RenderDevice.PopMatrix();
}

void Banner::MouseMove(const GamePoint& point)
{
    if (Idle() || _pictures.empty())
        return;
    _underMouse = HitTest(point);
    if (_underMouse)
        Core::GetGuiHost().ShowCursorActive();
}

bool Banner::MouseDown(const GamePoint& point)
{
    if (Idle() || _pictures.empty())
        return false;
    // Any press arms the banner, even one that misses it; MouseUp disarms it after every release.
    _armed = true;
    if (!HitTest(point))
        return false;
    Core::GetGuiHost().ShowCursorPressed();
    PlayWidgetSample("ButtonClick");
    return true;
}

void Banner::MouseUp(const GamePoint& point)
{
    if (Idle() || _pictures.empty())
        return;
    const std::string& link = _links[std::size_t(_current)];
    // The page opens only if the release lands on the banner, a press armed it and the picture's
    // link is not empty.
    if (HitTest(point) && _armed && !link.empty())
        OpenWithShell(link);
    GUI::ShowCursorNormal();
    _armed = false;
}
