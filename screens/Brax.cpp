/*
 * The menu's cross-promotion pages: a row of icon buttons per page, each opening a link, with
 * arrows and page dots to slide between pages. The constructor builds the pages from the links
 * file, the resources file and the icon layouts of the settings file. BraxButton draws an icon
 * beside the standard button and treats a hit on the icon like one on the button. AcceptMessage
 * turns page messages into slides through StartSlide. Update animates a slide and changes
 * _currentPage only when it ends, and UpdateArrows then tells the layer's arrow widgets which
 * directions remain. MouseMove fills _hover, which Update and Draw use for tooltips.
 */
#include "screens/Brax.h"

#include "foundation/OpenWithShell.h"
#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <map>

using Render::g_RenderDevice;

const char* const kBraxLinksFile = "../screenbranding/advertisement/brax_links.xml";
const char* const kBraxResourcesFile = "../screenbranding/advertisement/brax_resources.xml";

namespace {

const char* const kSettingsFile = "MoreTamberloGamesWidget_Settings.xml";

std::string Attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

void DrawWhole(RectangleTexture* texture, int x, int y)
{
    if (!texture)
        return;
    texture->Bind();
    g_RenderDevice.DrawTexture(x, y, texture->GetWidth(), texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}

} // namespace

BraxButton::BraxButton(const std::string& name, const std::string& normalId, const std::string& activeId,
                       const std::string& pressedId, int x, int y, const std::string& link, const std::string& iconId,
                       FormattedText* text)
    : GameButton(name, normalId, activeId, pressedId, x, y), _textBlock(text), _link(link)
{
    // The icon id comes from the link's "mainTexture"; the hit mask lets IconHit ignore the icon's
    // transparent pixels.
    _icon = GUI::GetWidgetTexture(name, iconId);
    GUI::GiveHitMask(_icon, iconId);
}

bool BraxButton::IconHit(const GamePoint& point) const
{
    // The icon sits 18 right and 11 up from the button's position; the point is made relative to
    // that corner before the mask is read.
    return _icon && !GUI::IsTransparentPixel(*_icon, point.x - (_position.x + 18), point.y - (_position.y + 11));
}

void BraxButton::MouseMove(const GamePoint& point)
{
    GameButton::MouseMove(point);
    // The icon counts as part of the button: a pointer over it but off the button face still marks
    // the button hovered and shows the active cursor.
    if (!_underMouse && IconHit(point)) {
        _underMouse = true;
        Core::GetGuiHost().ShowCursorActive();
    }
}

bool BraxButton::MouseDown(const GamePoint& point)
{
    // An icon hit presses the button only when the base button does not take the press; the result
    // is always false, and Brax::MouseDown ignores it anyway.
    if (!GameButton::MouseDown(point) && IconHit(point)) {
        PlayWidgetSample("ButtonClick");
        _pressed = true;
    }
    return false;
}

// A link opens on release only when the button is active, hovered, pressed and has a non-empty
// link; in "picture" mode every link is empty, so nothing opens. The release then goes to
// Widget::MouseUp directly.
void BraxButton::MouseUp(const GamePoint& point)
{
    // The safe opener refuses anything but web pages and existing documents.
    if (_active && _underMouse && _pressed && !_link.empty())
        OpenWithShell(_link);
    Widget::MouseUp(point);
}

void BraxButton::Update(float dt)
{
    // The hover zoom rises one unit per second up to 1.05 and falls back to 1.0, about 0.05
    // seconds each way.
    if (_underMouse)
        _zoom = _zoom < 1.05f ? _zoom + dt : 1.05f;
    else
        _zoom = _zoom > 1.0f ? _zoom - dt : 1.0f;
}

void BraxButton::DrawButtonFace(float scale, float alpha)
{
    const int iconW = _icon ? _icon->GetWidth() : 0, iconH = _icon ? _icon->GetHeight() : 0;
    // This is the centre of the icon, about which both the icon and the button face are scaled.
    const float cx = float(_position.x + 18 + iconW / 2), cy = float(_position.y + 11 + iconH / 2);
    g_RenderDevice.PushMatrix();
    GUI::TranslateBy(cx, cy);
    g_RenderDevice.ScaleUniform(_zoom * scale);
    GUI::TranslateBy(-cx, -cy);
    // Alpha arrives as a float meant for 0 to 255 and is clamped before it becomes the colour's
    // top byte.
    g_RenderDevice._vertexColor = D3DCOLOR(std::clamp(int(alpha), 0, 255)) << 24 | 0x00FFFFFF;
    DrawWhole(_icon, _position.x + 18, _position.y + 11);
    DrawButton(std::uint8_t(std::clamp(int(alpha), 0, 255)));
    GUI::ResetDrawColor();
    g_RenderDevice.PopMatrix();
}

void BraxButton::Draw()
{
    DrawWhole(_icon, _position.x + 18, _position.y + 11);
    GameButton::Draw();
}

Brax::Brax(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    _rightFrame = GUI::GetWidgetTexture(name, "#BRAX_RIGHT_RAMKA");
    _leftFrame = GUI::GetWidgetTexture(name, "#BRAX_LEFT_RAMKA");
    _substrate = GUI::GetWidgetTexture(name, "#BRAX_MG_SUBSTRATE");
    const GameSettings& settings = g_GameInfo.Settings();
    _moreStyle = settings.braxButtonMoreStyle;

    TiXmlDocument links;
    const bool linksRead = LoadXmlFile(links, kBraxLinksFile) && links.RootElement();
    // The links file is read before the mode test, but when the mode contains "off" the menu's
    // Brax button is deactivated and no pages are built.
    if (settings.braxMode.find("off") != std::string::npos) {
        GUI::SendToWidget("Menu", "BRAXButton", Message("Active", 0));
        return;
    }
    if (!linksRead) {
        LogError("Brax \"" + name + "\": " + kBraxLinksFile + " cannot be read; no pages");
        return;
    }
    const bool pictureMode = settings.braxMode.find("picture") != std::string::npos;
    std::map<std::string, std::string> linkMap;
    for (const TiXmlElement* link = links.RootElement()->FirstChildElement("Link"); link;
         link = link->NextSiblingElement("Link")) {
        const std::string linkName = Attribute(*link, "name"), value = Attribute(*link, "value");
        // "picture" mode keeps every name so pages and icons still form, but with empty addresses,
        // so no button opens anything; the "try-more-games" address is kept in any mode for
        // "GoToTheButtonUrl".
        linkMap.emplace(linkName, pictureMode ? std::string() : value);
        if (linkName == "try-more-games")
            _moreGamesLink = value;
    }

    TiXmlDocument resources;
    if (!LoadXmlFile(resources, kBraxResourcesFile) || !resources.RootElement()) {
        LogError("Brax \"" + name + "\": " + kBraxResourcesFile + " cannot be read; no pages");
        return;
    }
    TiXmlDocument settingsFile;
    const bool haveSettings = LoadXmlFile(settingsFile, kSettingsFile) && settingsFile.RootElement();
    // Without the settings file there are no icon layouts, and every page comes out with no
    // buttons.
    const TiXmlElement* groups = haveSettings ? settingsFile.RootElement()->FirstChildElement("Settings") : nullptr;

    for (const TiXmlElement* pageElement = resources.RootElement()->FirstChildElement("Page"); pageElement;
         pageElement = pageElement->NextSiblingElement("Page")) {
        std::vector<std::string> names;
        std::map<std::string, std::string> textureOf;
        std::map<std::string, FormattedText*> textOf;
        for (const TiXmlElement* link = pageElement->FirstChildElement("link"); link;
             link = link->NextSiblingElement("link")) {
            const std::string linkName = Attribute(*link, "name");
            // Links absent from the links file are dropped from the page.
            if (!linkMap.count(linkName))
                continue;
            names.push_back(linkName);
            // A repeated name gets another button, but it shares the texture and text read for the
            // name's first occurrence.
            if (textOf.count(linkName))
                continue;
            textureOf[linkName] = Attribute(*link, "mainTexture");
            const TiXmlElement* text = link->FirstChildElement("text");
            if (!text) {
                LogError("Brax \"" + name + "\": the link \"" + linkName + "\" has no text");
                textOf[linkName] = nullptr;
                continue;
            }
            // Texts live in _texts for the widget's lifetime; the buttons keep raw pointers to
            // them.
            _texts.push_back(std::make_unique<FormattedText>(*text));
            textOf[linkName] = _texts.back().get();
        }
        std::vector<BraxButton> page;
        for (const TiXmlElement* icons = groups ? groups->FirstChildElement("icons") : nullptr; icons;
             icons = icons->NextSiblingElement("icons")) {
            int count = -1;
            ReadXmlInt(icons, "count", &count);
            // A layout applies only when its "count" equals the page's number of names: a page
            // with four links uses the "icons" group with count 4, its k-th "icon" placing the
            // k-th button. Every matching group adds its own buttons, and the trim below caps the
            // total.
            if (count != int(names.size()))
                continue;
            std::size_t index = 0;
            for (const TiXmlElement* icon = icons->FirstChildElement("icon"); icon && index < names.size();
                 icon = icon->NextSiblingElement("icon"), ++index) {
                int x = 0, y = 0;
                ReadXmlInt(icon, "x", &x);
                ReadXmlInt(icon, "y", &y);
                const std::string& buttonName = names[index];
                page.emplace_back(buttonName, "#BRAX_BTN_NORMAL", "#BRAX_BTN_ACTIVE", "#BRAX_BTN_PRESSED", x, y,
                                  linkMap[buttonName], textureOf[buttonName], textOf[buttonName]);
            }
        }
        // Six hover flags: more buttons on a page would have none.
        if (page.size() > std::size_t(kMaxButtons)) {
            LogError("Brax \"" + name + "\": a page has " + std::to_string(page.size()) + " icons; six are shown");
            page.erase(page.begin() + kMaxButtons, page.end());
        }
        _pages.push_back(std::move(page));
    }

    // A single page needs no arrows; several pages get one dot each, the first drawn as active.
    if (_pages.size() == 1) {
        GUI::SendToWidget("BraxLayer", "PrevPage", Message("Active", 0));
        GUI::SendToWidget("BraxLayer", "NextPage", Message("Active", 0));
    } else {
        for (std::size_t i = 0; i < _pages.size(); ++i)
            _dots.push_back(GUI::GetWidgetTexture(name, i == 0 ? "#BRAX_SCROLL" : "#BRAX_SCROLL_INACTIVE"));
    }
}

Brax::~Brax() = default;

void Brax::UpdateArrows()
{
    const std::string layer = _layerName.empty() ? "BraxLayer" : _layerName;
    const int last = int(_pages.size()) - 1;
    // The first page hides "PrevPage" and the last hides "NextPage"; pages in between show both
    // arrows.
    int prev = 1, next = 1;
    if (_currentPage == 0)
        prev = 0;
    else if (_currentPage == last)
        next = 0;
    GUI::SendToWidget(layer, "PrevPage", Message("Active", prev));
    GUI::SendToWidget(layer, "NextPage", Message("Active", next));
}

void Brax::StartSlide(int direction)
{
    // The step can be more than one: a click on a dot two pages ahead passes 2.
    const int target = _currentPage + direction;
    // Steps that would leave the pages are refused.
    if (target < 0 || target >= int(_pages.size()))
        return;
    // _currentPage stays the same until Update ends the slide; only the dots switch at once.
    _sliding = true;
    if (std::size_t(_currentPage) < _dots.size())
        _dots[std::size_t(_currentPage)] = GUI::GetWidgetTexture(_name, "#BRAX_SCROLL_INACTIVE");
    _slideDirection = direction;
    if (std::size_t(target) < _dots.size())
        _dots[std::size_t(target)] = GUI::GetWidgetTexture(_name, "#BRAX_SCROLL");
}

void Brax::AcceptMessage(const Message& message)
{
    // The parameter is the slide's step; 0 means one page in the message's direction.
    const int n = message.getIntegerParam();
    if (message.is("PrevPage")) {
        // A slide that is already running blocks new ones.
        if (_currentPage > 0 && !_sliding)
            StartSlide(n != 0 ? n : -1);
    } else if (message.is("NextPage")) {
        if (_currentPage < int(_pages.size()) - 1 && !_sliding)
            StartSlide(n != 0 ? n : 1);
    } else if (message.is("FirstPage")) {
        if (std::size_t(_currentPage) < _dots.size())
            _dots[std::size_t(_currentPage)] = GUI::GetWidgetTexture(_name, "#BRAX_SCROLL_INACTIVE");
        _currentPage = 0;
        UpdateArrows();
        if (!_dots.empty())
            _dots[0] = GUI::GetWidgetTexture(_name, "#BRAX_SCROLL");
        // Ends a running slide completely, so navigation stays usable.
        _slideDirection = 0;
        _slideFinished = false;
        _sliding = false;
        _slideStarting = true;
        _slideOffset = 0.0f;
        _pageScale = 1.0f;
        _pageAlpha = 255.0f;
        // Unless the style is "0", the widget named by _moreStyle in "BraxLayer" is activated
        // again.
        if (_moreStyle != "0")
            GUI::SendToWidget("BraxLayer", _moreStyle, Message("Active", 1));
    } else if (message.is("GoToTheButtonUrl")) {
        if (!_moreGamesLink.empty())
            OpenWithShell(_moreGamesLink);
    }
}

int Brax::DotShift(int w) const
{
    // This is the offset of the dot row: with three dots 20 wide it is ((20 - 40) * 2 + 20) / 2 =
    // -10, so Draw puts the dots at x 410, 450 and 490.
    return ((w - 40) * (int(_dots.size()) - 1) + w) / 2;
}

int Brax::HitDot(const GamePoint& point) const
{
    for (int j = 0; j < int(_dots.size()); ++j) {
        const RectangleTexture* dot = _dots[std::size_t(j)];
        // The dot of the current page is never a target.
        if (j == _currentPage || !dot)
            continue;
        // Each dot's zone follows its own picture's width, as its drawing does.
        const int D = DotShift(dot->GetWidth());
        // The zone is 25 wide and starts 30 right of where the dot is drawn: for the middle dot
        // above, x runs from 480 to 505, with y above 35 and up to 61.
        if (430 + 40 * j - D <= point.x && point.x <= 455 + 40 * j - D && 35 < point.y && point.y <= 61)
            return j;
    }
    return -1;
}

void Brax::Draw()
{
    // The page being left is drawn with the slide's shrinking scale and fading alpha; the incoming
    // page follows at full size, shifted by _slideOffset.
    if (std::size_t(_currentPage) < _pages.size())
        for (BraxButton& button : _pages[std::size_t(_currentPage)])
            button.DrawButtonFace(_pageScale, _pageAlpha);
    if (_slideDirection != 0) {
        g_RenderDevice.PushMatrix();
        GUI::TranslateBy(_slideOffset, 0.0f);
        for (BraxButton& button : _pages[std::size_t(_currentPage + _slideDirection)])
            button.DrawButtonFace(1.0f, 255.0f);
        g_RenderDevice.PopMatrix();
    }
    const int n = int(_dots.size());
    for (int j = 0; j < n; ++j) {
        RectangleTexture* dot = _dots[std::size_t(j)];
        if (!dot)
            continue;
        const int w = dot->GetWidth(), h = dot->GetHeight();
        dot->Bind();
        g_RenderDevice.DrawTexture(400 + 40 * j - DotShift(w), 4, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    DrawWhole(_rightFrame, 736, 70);
    DrawWhole(_leftFrame, 0, 70);
    if (_moreStyle != "0")
        DrawWhole(_substrate, 513, 0);
    if (std::size_t(_currentPage) < _pages.size()) {
        auto& page = _pages[std::size_t(_currentPage)];
        for (std::size_t i = 0; i < page.size(); ++i) {
            BraxButton& button = page[i];
            // Tooltips are drawn only for hovered buttons that have both an icon and text,
            // anchored at the icon's horizontal centre.
            if (!_hover[i] || !button.GetText() || !button.GetIcon())
                continue;
            RectangleTexture* icon = button.GetIcon();
            FormattedText* text = button.GetText();
            const int iconX = button.GetPosition().x + 18, iconY = button.GetPosition().y + 11;
            const int x = iconX + icon->GetWidth() / 2;
            // Icons whose y is below 251 get the tooltip near their top edge with 800 by 600 as
            // the last size pair; the others get it at iconY + 12 with 800 by 260.
            if (iconY < 251)
                DrawFramedToolTip(x, iconY + icon->GetHeight() - 14, text->GetWidth() + 60, text->GetHeight() + 40,
                                  0.0f, text, 0, 0, 800, 600, 0, 0.0f);
            else
                DrawFramedToolTip(x, iconY + 12, text->GetWidth() + 60, text->GetHeight() + 40, 0.0f, text, 0, 0,
                                  800, 260, 0, 0.0f);
        }
    }
    GUI::ResetDrawColor();
    g_AchievementPopups.Draw();
}

void Brax::Update(float dt)
{
    if (std::size_t(_currentPage) < _pages.size())
        for (BraxButton& button : _pages[std::size_t(_currentPage)])
            button.Update(dt);
    g_AchievementPopups.Update(dt);
    if (_slideDirection != 0) {
        const int d = _slideDirection;
        if (_slideStarting) {
            // On the first frame of a slide, the incoming page starts one screen width (800) to
            // the right for a forward step and to the left for a backward one.
            _slideOffset = d > 0 ? 800.0f : -800.0f;
            _slideStarting = false;
        }
        // At 2400 units per second the slide crosses 800 units in a third of a second, whatever
        // the size of the step.
        _slideOffset += d > 0 ? -2400.0f * dt : 2400.0f * dt;
        // Crossing zero ends the slide: the page changes by the full step and the arrows are
        // updated.
        if ((d > 0 && _slideOffset < 0.0f) || (d < 0 && _slideOffset > 0.0f)) {
            _currentPage += d;
            _slideOffset = 0.0f;
            _slideDirection = 0;
            _slideFinished = true;
            UpdateArrows();
        }
        // Meanwhile the old page shrinks 2 per second and fades 1020 alpha per second, reaching 0
        // after a quarter second.
        _pageScale = std::max(_pageScale - 2.0f * dt, 0.0f);
        _pageAlpha = std::max(_pageAlpha - 4.0f * 255.0f * dt, 0.0f);
    }
    // This runs in the same Update that ended the slide, restoring scale, alpha and the flags so
    // that a new slide can start.
    if (_slideFinished) {
        _slideDirection = 0;
        _pageScale = 1.0f;
        _pageAlpha = 255.0f;
        _slideFinished = false;
        _sliding = false;
        _slideStarting = true;
        _slideOffset = 0.0f;
    }
    int owner = 0;
    // The owner is one more than the last hovered index, or 0 when no button is hovered, and it
    // selects which branch fades the tooltip.
    for (int i = 0; i < kMaxButtons; ++i)
        if (_hover[std::size_t(i)])
            owner = i + 1;
    if (owner > 0)
        UpdateToolTipFade(dt, true, -1.0f, 0.0f, 7.0f, owner);
    else
        UpdateToolTipFade(dt, false, -1.0f, 1.25f, 3.0f, 0);
}

bool Brax::MouseDown(const GamePoint& point)
{
    if (std::size_t(_currentPage) < _pages.size())
        for (BraxButton& button : _pages[std::size_t(_currentPage)])
            button.MouseDown(point);
    return false;
}

void Brax::MouseMove(const GamePoint& point)
{
    // The flags are rebuilt on every move; entries past the page's last button stay false.
    _hover.fill(false);
    if (std::size_t(_currentPage) < _pages.size()) {
        auto& page = _pages[std::size_t(_currentPage)];
        for (std::size_t i = 0; i < page.size(); ++i) {
            page[i].MouseMove(point);
            _hover[i] = page[i].IsUnderMouse();
        }
    }
    // Over a dot this only changes the cursor; clicks on dots are handled in MouseUp.
    if (HitDot(point) >= 0)
        Core::GetGuiHost().ShowCursorActive();
}

void Brax::MouseUp(const GamePoint& point)
{
    // The buttons see the release before the dot test.
    if (std::size_t(_currentPage) < _pages.size())
        for (BraxButton& button : _pages[std::size_t(_currentPage)])
            button.MouseUp(point);
    // A dot click becomes a page message with the distance as its parameter: from page 0, a click
    // on dot 2 sends "NextPage" with 2.
    const int j = HitDot(point);
    if (j >= 0)
        AcceptMessage(Message(j > _currentPage ? "NextPage" : "PrevPage", j - _currentPage));
}
