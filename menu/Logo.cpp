/*
 * Builds the main menu's logo widget from XML items and animates it with wandering lights. A grid
 * of nodes takes light weights from the lights, and a second grid is pushed away from the bright
 * nodes. Stones take their shine from the node under them, and random sparkle effects appear on
 * the stones. The constructor reads the layers and, for the glow item, sizes the grids and creates
 * the lights. Update renews the light tracks each cycle, relights the glow grid and derives the
 * blur grid from it. Draw paints the base, letters, glow cells, stones, pushed blur cells and
 * sparkles in that order.
 */
#include "menu/Logo.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace MainMenu {

namespace {

constexpr float kTimeScale = 1.5f;
constexpr float kCycle = 10.0f;
constexpr float kDecay = 0.85f;
constexpr std::uint8_t kLetterAlpha = 180;
// This is the highest alpha of a stone's second pass, reached where its node has no light.
constexpr float kStoneShine = 120.0f;
constexpr const char* kSparkleEffect = "Menu_logo_stoneshine";
// Far beyond any logo; keeps a broken file from asking for millions of nodes or lights.
constexpr int kMaxCells = 64;
constexpr int kMaxLights = 32;

float UnitRandom()
{
    return static_cast<float>(GameRand()) / GAME_RAND_MAX;
}

// 1 or 2.
int SegmentCount()
{
    // Multiplying by 1.999 rather than 2 keeps a draw of 1 from giving 3.
    return 1 + static_cast<int>(UnitRandom() * 1.999f);
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

std::uint8_t AlphaByte(float weight)
{
    // The weight is clamped to 0..1 and then truncated, so 0.5 gives 127.
    return static_cast<std::uint8_t>(std::clamp(weight, 0.0f, 1.0f) * 255.0f);
}

int ReadCount(const TiXmlElement* element, const char* attribute, int limit, const std::string& widget)
{
    // The value starts at 1 and ends between 1 and the limit. Only going over the limit is logged:
    // h 100 becomes 64, while 0 or a negative value silently becomes 1.
    int value = 1;
    ReadXmlInt(element, attribute, &value);
    if (value > limit) {
        LogError("Logo \"" + widget + "\": " + attribute + " " + std::to_string(value) + " is more than " +
                 std::to_string(limit));
        value = limit;
    }
    return std::max(value, 1);
}

// Each track keeps its end value as its new start, so the light does not jump.
KeyTrack RenewedTrack(const KeyTrack& old, float low, float high)
{
    KeyTrack track;
    track.AddKey(0.0f, old.GetValue(1.0f));
    const int n = SegmentCount();
    // With n 2 the keys sit at 0, 0.5 and 1, and the last two are drawn in [low, high].
    for (int j = 1; j <= n; ++j)
        track.AddKey(static_cast<float>(j) / n, RandomFloat(low, high));
    return track;
}

void DrawLayer(const Logo::Layer& layer, int x, int y)
{
    layer.texture->Bind();
    g_RenderDevice.DrawQuad(x, y, layer.texture->GetWidth(), layer.texture->GetHeight());
}

} // namespace

Logo::Logo(const std::string& name, const TiXmlElement& element)
    : Widget(name), _sparkleTimer(RandomFloat(3.0f, 8.0f)), _sparkles(EffectList::Create())
{
    const TiXmlElement* items = element.FirstChildElement("Items");
    for (const TiXmlElement* item = items ? items->FirstChildElement("item") : nullptr; item;
         item = item->NextSiblingElement("item")) {
        std::string type;
        ReadXmlString(item->FirstChildElement("attributes"), "type", &type);
        Layer* layer = nullptr;
        if (type == "base")
            layer = &_base;
        else if (type == "mainLetters")
            layer = &_letters;
        else if (type == "lettersGlow")
            layer = &_glowLayer;
        else if (type == "stoneA" || type == "stoneB" || type == "stoneC")
            layer = &_stones[type.back() - 'A'];
        else
            continue;

        // _hasGlow is set only inside ReadGlowItem, so the first glow item is kept.
        if (layer == &_glowLayer && _hasGlow) {
            LogError("Logo \"" + name + "\": more than one lettersGlow item; the first one is kept");
            continue;
        }
        std::string textureId;
        ReadXmlString(item, "textureId", &textureId);
        layer->texture = GUI::GetWidgetTexture(name, textureId);
        const TiXmlElement* pos = item->FirstChildElement("pos");
        ReadXmlInt(pos, "x", &layer->x);
        ReadXmlInt(pos, "y", &layer->y);
        // ReadGlowItem runs after the position is read because the blur layer copies the glow's x
        // and y.
        if (layer == &_glowLayer)
            ReadGlowItem(*item);
    }
}

Logo::~Logo() = default;

void Logo::ReadGlowItem(const TiXmlElement& item)
{
    _hasGlow = true;
    const TiXmlElement* nodes = item.FirstChildElement("nodes");
    _columns = ReadCount(nodes, "h", kMaxCells, GetName());
    _rows = ReadCount(nodes, "v", kMaxCells, GetName());

    std::string blurId;
    ReadXmlString(item.FirstChildElement("blur"), "textureId", &blurId);
    _blurLayer = {GUI::GetWidgetTexture(GetName(), blurId), _glowLayer.x, _glowLayer.y};

    const TiXmlElement* lights = item.FirstChildElement("lights");
    ReadAttributeFloat(lights, "size", &_lightSize);
    // Only a negative size falls back to 1. A size of 0 gives every light reach 0, and so full
    // weight on every node.
    if (_lightSize < 0.0f)
        _lightSize = 1.0f;

    // BuildGrid needs the _columns and _rows read just above; the light count is read afterwards.
    BuildGrid();
    CreateLights(ReadCount(lights, "count", kMaxLights, GetName()));
}

void Logo::BuildGrid()
{
    // The grid has (columns + 1) by (rows + 1) nodes spanning 0..1; with 4 columns, u takes 0,
    // 0.25, 0.5, 0.75 and 1. The blur grid starts as a copy of it.
    _glow.assign(_columns + 1, std::vector<LogoNode>());
    for (int c = 0; c <= _columns; ++c)
        for (int r = 0; r <= _rows; ++r)
            _glow[c].push_back({static_cast<float>(c) / _columns, static_cast<float>(r) / _rows, 0.0f, 0.0f, 1.0f});
    _blur = _glow;
}

void Logo::CreateLights(int count)
{
    _lights.assign(count, LogoLight());
    for (LogoLight& light : _lights) {
        // Each of the three tracks draws its own segment count, with keys at i / k and values in
        // [0, 1].
        for (KeyTrack* track : {&light.x, &light.y, &light.spread}) {
            const int k = SegmentCount();
            for (int i = 0; i <= k; ++i)
                track->AddKey(static_cast<float>(i) / k, RandomFloat(0.0f, 1.0f));
        }
    }
}

void Logo::RenewLights()
{
    for (LogoLight& light : _lights) {
        // Renewed tracks keep lights within 0.25..0.75 of the grid and the spread within 0.9..1.2,
        // while the first tracks range over 0..1.
        KeyTrack x = RenewedTrack(light.x, 0.25f, 0.75f);
        KeyTrack y = RenewedTrack(light.y, 0.25f, 0.75f);
        KeyTrack spread = RenewedTrack(light.spread, 0.9f, 1.2f);
        light = {std::move(x), std::move(y), std::move(spread)};
    }
}

void Logo::Update(float seconds)
{
    const float d = seconds * kTimeScale;
    // Wrapping before lighting keeps _time / kCycle within one track cycle. Because the renewal
    // happens here, each track starts where it ended.
    if (_time > kCycle) {
        _time -= kCycle;
        RenewLights();
    }
    if (!_glow.empty()) {
        LightGrid();
        PushBlur();
    }
    // StartSparkle restarts the timer, so at most one sparkle starts per update.
    if (_sparkleTimer <= 0.0f)
        StartSparkle();
    _sparkleTimer -= d;
    _time += d;
}

void Logo::LightGrid()
{
    for (auto& column : _glow)
        for (LogoNode& node : column)
            node.a = 0.0f;
    const float share = 1.0f / static_cast<float>(_lights.size());
    const float at = _time / kCycle;
    for (const LogoLight& light : _lights) {
        const float lx = light.x.GetValue(at);
        const float ly = light.y.GetValue(at);
        const float reach = _lightSize * light.spread.GetValue(at);
        for (auto& column : _glow) {
            for (LogoNode& node : column) {
                const float distance = std::hypot(node.u - lx, node.v - ly);
                // The fall-off is linear and reaches zero at grid distance 1 / reach; with reach
                // 2, a node 0.25 away gets 0.5.
                const float w = std::clamp(1.0f - distance * reach, 0.0f, 1.0f);
                // The decay follows every light, so earlier lights fade more. With two lights the
                // first keeps 0.85 squared, about 0.72, of its share and the second keeps 0.85. A
                // single light at full weight gives 0.85.
                node.a = (node.a + w * share) * kDecay;
            }
        }
    }
}

void Logo::PushBlur()
{
    for (int c = 0; c <= _columns; ++c) {
        for (int r = 0; r <= _rows; ++r) {
            LogoNode& node = _blur[c][r];
            node.dx = node.dy = 0.0f;
            // Blur nodes carry half the glow weight.
            node.a = _glow[c][r].a * 0.5f;
        }
    }
    // Bright nodes push their neighbours outward; inside an even glow the pushes cancel.
    for (int c = 0; c <= _columns; ++c) {
        for (int r = 0; r <= _rows; ++r) {
            const float a = _glow[c][r].a;
            for (int nc = std::max(c - 1, 0); nc <= std::min(c + 1, _columns); ++nc) {
                for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, _rows); ++nr) {
                    if (nc == c && nr == r)
                        continue;
                    // A node with a = 0.8 adds 0.8 to dx of its right-hand neighbours and -0.8 to
                    // those on its left, and does the same with dy along rows. Border nodes lack
                    // neighbours on one side, so their pushes do not cancel.
                    _blur[nc][nr].dx += Sign(nc - c) * a;
                    _blur[nc][nr].dy += Sign(nr - r) * a;
                }
            }
        }
    }
}

void Logo::StartSparkle()
{
    _sparkleTimer = RandomFloat(0.0f, 8.0f);
    // int(U * 2.999) picks stone 0, 1 or 2.
    const Layer& stone = _stones[static_cast<int>(UnitRandom() * 2.999f)];
    const float px = RandomFloat(0.0f, 1.0f);
    const float py = RandomFloat(0.0f, 1.0f);
    // A stone without a texture loses the turn: the timer has already restarted and no sparkle
    // starts.
    if (!stone.texture)
        return;
    IEffect* sparkle = _sparkles->AddEffect(kSparkleEffect);
    sparkle->SetPosition(px * stone.texture->GetWidth() + stone.x, py * stone.texture->GetHeight() + stone.y);
}

const LogoNode* Logo::StoneNode(const Layer& stone) const
{
    if (_glow.empty() || !_base.texture || _base.texture->GetWidth() <= 0 || _base.texture->GetHeight() <= 0)
        return nullptr;
    // A stone outside the base picture takes the light of the nearest edge.
    const int c = (_columns + 1) * (stone.x - _base.x) / _base.texture->GetWidth();
    const int r = (_rows + 1) * (stone.y - _base.y) / _base.texture->GetHeight();
    return &_glow[std::clamp(c, 0, _columns)][std::clamp(r, 0, _rows)];
}

void Logo::Draw()
{
    if (_base.texture)
        DrawLayer(_base, _base.x, _base.y);
    if (_letters.texture) {
        GUI::SetDrawColor(Color(255, 255, 255, kLetterAlpha));
        // The letters are placed at the base's corner.
        DrawLayer(_letters, _base.x, _base.y);
        GUI::ResetDrawColor();
    }
    DrawGlow();
    for (const Layer& stone : _stones)
        DrawStone(stone);
    DrawBlur();
    _sparkles->DrawAll();
}

void Logo::DrawGlow() const
{
    if (!_glowLayer.texture || _glow.empty())
        return;
    _glowLayer.texture->Bind();
    // The loops cover rows by columns cells and stop one short because DrawCell also reads nodes c
    // + 1 and r + 1.
    for (int r = 0; r < _rows; ++r)
        for (int c = 0; c < _columns; ++c)
            DrawCell(_glowLayer, _glow, c, r, 0.0f);
}

void Logo::DrawCell(const Layer& layer, const Grid& grid, int c, int r, float push) const
{
    const float w = static_cast<float>(layer.texture->GetWidth());
    const float h = static_cast<float>(layer.texture->GetHeight());
    const LogoNode* nodes[4] = {&grid[c][r], &grid[c + 1][r], &grid[c][r + 1], &grid[c + 1][r + 1]};
    D3DXVECTOR3 corners[4];
    Color colors[4];
    for (int i = 0; i < 4; ++i) {
        // Corners move by push times the node's displacement while the texture coordinates stay on
        // the undisplaced u and v, so a push stretches the picture.
        corners[i] = D3DXVECTOR3{layer.x + nodes[i]->u * w + push * nodes[i]->dx,
                                 layer.y + nodes[i]->v * h + push * nodes[i]->dy, 0.0f};
        colors[i] = Color(255, 255, 255, AlphaByte(nodes[i]->a));
    }
    g_RenderDevice.DrawTextureQuadColored(corners, colors, nodes[0]->u, nodes[1]->u, nodes[0]->v, nodes[2]->v);
}

void Logo::DrawStone(const Layer& stone) const
{
    if (!stone.texture)
        return;
    DrawLayer(stone, stone.x, stone.y);
    const LogoNode* node = StoneNode(stone);
    if (!node)
        return;
    g_RenderDevice.SetBlendMode(2);
    // The alpha is (1 - a) times 120, so a 0 gives 120, a 0.5 gives 60, and a 1 or more gives 0.
    GUI::SetDrawColor(Color(255, 255, 255, static_cast<std::uint8_t>((1.0f - std::clamp(node->a, 0.0f, 1.0f)) * kStoneShine)));
    DrawLayer(stone, stone.x, stone.y);
    GUI::ResetDrawColor();
    g_RenderDevice.SetBlendMode(0);
}

void Logo::DrawBlur() const
{
    if (!_blurLayer.texture || _blur.empty())
        return;
    _blurLayer.texture->Bind();
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _columns; ++c) {
            // Each cell gets three passes pushed by 4.5, 9 and 13.5 times the displacement, each
            // in blend mode 2 and then set back to 0.
            for (int k = 1; k <= 3; ++k) {
                g_RenderDevice.SetBlendMode(2);
                DrawCell(_blurLayer, _blur, c, r, k / 3.0f * 13.5f);
                g_RenderDevice.SetBlendMode(0);
            }
        }
    }
}

} // namespace MainMenu
