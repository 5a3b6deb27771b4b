/*
 * Builds the artefact descriptions of the artifact screen. Each ArtPart fades between hidden and
 * shown through appearing and disappearing states. It draws its picture, two additive glow grids
 * and its text at its alpha. ArtPartSet loads the parts from items, keyed by the digit in "art0"
 * to "art7". On each update it shows only the part whose index equals current, or "artMissed" when
 * current is -1.
 */
#include "menu/ArtParts.h"

#include "gui/GUIManager.h"
#include "widgets/FormattedText.h"
#include "menu/SceneItem.h"
#include "render/RectangleTexture.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

namespace MainMenu {

namespace {

constexpr unsigned kGridCells = 5;

RectangleTexture* TextureOf(const std::string& id)
{
    // An empty id gives null without a lookup.
    return id.empty() ? nullptr : GUI::GetSharedWidgetTexture("ArtifactScreen", id);
}

} // namespace

ArtPart::ArtPart(RectangleTexture* picture, int x, int y, RectangleTexture* base, RectangleTexture* overlay,
                 const std::string& name, int textX, int textY)
    : _text(FindFormattedText(name)),
      _textX(textX),
      _textY(textY),
      _picture(picture),
      _x(x),
      _y(y),
      _base(base, kGridCells, kGridCells),
      _overlay(overlay)
{
}

void ArtPart::Show()
{
    // Calling this again during a fade, or once shown, does not restart anything.
    if (_state != kShown && _state != kAppearing)
        _state = kAppearing;
}

void ArtPart::Hide()
{
    if (_state != kHidden && _state != kDisappearing)
        _state = kDisappearing;
}

void ArtPart::Update(float dt)
{
    if (_state == kAppearing) {
        // The alpha changes by 2 per second. Starting from 0 with dt = 0.1, it goes 0.2, 0.4, 0.6,
        // 0.8, 1.0, and the next update marks the part shown.
        if (_alpha >= 0.9f) {
            _state = kShown;
            _alpha = 1.0f;
        } else {
            _alpha += 2.0f * dt;
        }
    } else if (_state == kDisappearing) {
        if (_alpha <= 0.1f) {
            _state = kHidden;
            _alpha = 0.0f;
        } else {
            _alpha -= 2.0f * dt;
        }
    }
    // Set up here and not when built: the part is copied into its set first, and the source must be the
    // base grid of the stored copy.
    if (!_overlay.IsReady())
        _overlay.SetSource(nullptr, &_base);
    _base.Update(dt);
    _overlay.Update(dt);
}

void ArtPart::Draw()
{
    if (_state == kHidden)
        return;
    const int a = int(_alpha * 255.0f);
    // The clamp is needed because the last step of a fade can push the alpha past 1 or below 0
    // before it snaps.
    const std::uint8_t alphaByte = std::uint8_t(a < 0 ? 0 : a > 255 ? 255 : a);
    if (_picture) {
        GUI::SetDrawColor(Color(255, 255, 255, alphaByte));
        _picture->Bind();
        _picture->DrawAt(GamePoint{_x, _y});
        GUI::ResetDrawColor();
    }
    GUI::SetAdditiveBlending(true);
    // The glow is 0.2 of the part's alpha and is added onto the picture.
    _base.SetColor(_alpha * 0.2f, 1.0f, 1.0f, 1.0f);
    _overlay.SetColor(_alpha * 0.2f, 1.0f, 1.0f, 1.0f);
    _overlay.SetScale(3.0f);
    if (_overlay.IsReady()) {
        // Under additive blending each of the three passes adds the overlay again.
        for (int i = 0; i < 3; ++i)
            _overlay.Draw(_x, _y);
    }
    if (_base.visible && _base.texture)
        _base.Draw(_x, _y);
    GUI::SetAdditiveBlending(false);
    if (_text) {
        _text->SetColor(255, 255, 255, alphaByte);
        _text->Draw(_textX, _textY, 2);
    }
}

void ArtPartSet::LoadItem(const TiXmlElement& item)
{
    const std::string name = ItemPart(item);
    int textX = 0, textY = 0;
    ItemPoint(item, "textpos", textX, textY);
    if (name == "artMissed") {
        // "artMissed" has no picture and no grids, only its text.
        missed = ArtPart(nullptr, 0, 0, nullptr, nullptr, name, textX, textY);
        return;
    }
    // Only "art" followed by a digit from 0 to 7 makes a part. Any other name is ignored.
    if (name.size() != 4 || name.compare(0, 3, "art") != 0 || name[3] < '0' || name[3] > '7')
        return;
    int x = 0, y = 0;
    ItemPoint(item, "artpos", x, y);
    std::string base, overlay;
    if (const TiXmlElement* textures = item.FirstChildElement("artTx")) {
        if (const char* id = textures->Attribute("base"))
            base = id;
        if (const char* id = textures->Attribute("overlay"))
            overlay = id;
    }
    // A repeated name replaces the earlier part with the same digit.
    parts[name[3] - '0'] = ArtPart(ItemTexture(item), x, y, TextureOf(base), TextureOf(overlay), name, textX, textY);
}

void ArtPartSet::Update(float dt)
{
    // Show and Hide run every update but start a fade only when the state differs.
    for (auto& [index, part] : parts) {
        if (index == current)
            part.Show();
        else
            part.Hide();
        part.Update(dt);
    }
    if (current == -1)
        missed.Show();
    else
        missed.Hide();
    missed.Update(dt);
}

void ArtPartSet::Draw()
{
    for (auto& [index, part] : parts)
        part.Draw();
    missed.Draw();
}

} // namespace MainMenu
