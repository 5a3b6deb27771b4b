/*
 * Draws the game's tooltips: a framed tooltip placed beside an anchor on whichever side the bounds
 * leave room, the world map's tooltip with a gap cut in its frame for the arrow, a plain
 * nine-slice frame, and a bouncing arrow. UpdateToolTipFade advances the one shared g_ToolTipFade,
 * and DrawFramedToolTip reads its hover time and alpha, so the update has to run before the draw
 * on each frame. Textures are looked up by id through a cache that lasts until ResetToolTips, and
 * an unknown id is logged once and then drawn as nothing. Coordinates grow upward, so "above"
 * means a larger y.
 */
#include "widgets/ToolTips.h"

#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetSounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

ToolTipFade g_ToolTipFade;

namespace {

using Render::g_RenderDevice;

// Tooltip textures are fetched once and kept. An id the resource manager does not know is not asked
// for (that would load a new texture from disk on every frame); it is logged once and not drawn.
std::map<std::string, RectangleTexture*> g_TextureCache;
std::set<std::string> g_ReportedTextures;

RectangleTexture* ToolTipTexture(const std::string& id)
{
    const auto cached = g_TextureCache.find(id);
    if (cached != g_TextureCache.end())
        return cached->second;
    // An id counts as known when it is already loaded or has a registered path; anything else is
    // refused before GetTexture could load it.
    if (!g_ResourceManager._textures.Get(id) && !g_ResourceManager._texturePaths.count(id)) {
        // insert reports true only the first time, so each unknown id is logged once until
        // ResetToolTips clears the set.
        if (g_ReportedTextures.insert(id).second)
            LogError("Tooltip texture #" + id + " is not loaded");
        return nullptr;
    }
    // The id is fetched in the "#" form and cached, so later frames skip the resource manager
    // entirely.
    return g_TextureCache[id] = g_ResourceManager.GetTexture("#" + id);
}

int Width(const RectangleTexture* texture)
{
    // A missing texture measures 0, so the layout arithmetic still works when an arrow is not
    // loaded.
    return texture ? texture->GetWidth() : 0;
}

int Height(const RectangleTexture* texture)
{
    return texture ? texture->GetHeight() : 0;
}

void SetWhite(int alpha)
{
    // The alpha is clamped and put into the top byte over white: 128 gives 0x80FFFFFF, and 300 is
    // clamped to 255, which gives 0xFFFFFFFF.
    g_RenderDevice._vertexColor = D3DCOLOR(std::clamp(alpha, 0, 255)) << 24 | 0x00FFFFFFu;
}

void Bind(RectangleTexture* texture, bool linear)
{
    // Linear filtering is only ever switched on here, never back off.
    if (linear)
        texture->_linearFilter = 1;
    texture->Bind();
}

// One slice of a frame: a screen rectangle and its texture range.
struct Slice {
    int x, y, w, h;
    float u0, u1, v0, v1;
};

void DrawSlices(RectangleTexture* texture, const Slice* slices, int count, bool linear)
{
    // Without its texture, the whole set of slices is skipped.
    if (!texture)
        return;
    Bind(texture, linear);
    for (int i = 0; i < count; ++i) {
        const Slice& s = slices[i];
        g_RenderDevice.DrawTexture(s.x, s.y, s.w, s.h, s.u0, s.u1, s.v0, s.v1);
    }
}

void DrawWhole(RectangleTexture* texture, int x, int y)
{
    if (!texture)
        return;
    texture->Bind();
    texture->DrawAt(GamePoint{x, y});
}

} // namespace

void UpdateToolTipFade(float dt, bool hovering, float hideTime, float showDelay, float fadeSpeed, int owner)
{
    ToolTipFade& fade = g_ToolTipFade;
    // Losing the hover or a new owner restarts everything, so moving between two widgets waits the
    // full delay again.
    if (!hovering || owner != fade.owner) {
        fade.owner = owner;
        fade.alpha = 0.0f;
        fade.hoverTime = 0.0f;
        return;
    }
    fade.hoverTime += dt;
    // During the delay the alpha stays where the reset left it.
    if (fade.hoverTime < showDelay)
        return;
    // A hideTime of zero or less means the tooltip never fades out. With a fadeSpeed of 2 and a dt
    // of 0.1, the alpha moves 51 per frame either way.
    if (hideTime > 0.0f && fade.hoverTime >= hideTime) {
        fade.alpha = std::max(0.0f, fade.alpha - dt * fadeSpeed * 255.0f);
        return;
    }
    // The sample plays when the fade-in begins from zero.
    if (fade.alpha == 0.0f)
        PlayWidgetSample("ToolTipMatch3");
    fade.alpha = std::min(255.0f, fade.alpha + dt * fadeSpeed * 255.0f);
}

void DrawFramedToolTip(int x, int y, int w, int h, float distance, FormattedText* text, int left, int bottom,
                       int right, int top, int textOffset, float showDelay)
{
    // Only the hover time is checked here, not the owner, so the caller has to update the fade for
    // this tooltip first.
    if (g_ToolTipFade.hoverTime < showDelay)
        return;
    RectangleTexture* frame = ToolTipTexture("ramkaToolTip");
    RectangleTexture* arrowLeft = ToolTipTexture("strelaLeftToolTip");
    RectangleTexture* arrowRight = ToolTipTexture("strelaRightToolTip");
    RectangleTexture* arrowBottom = ToolTipTexture("strelaBottomToolTip");
    RectangleTexture* arrowTop = ToolTipTexture("strelaTopToolTip");

    // The distance is the gap left between the anchor and the box.
    const int d = TruncateToInt(distance);
    const int halfW = w / 2;
    const int halfH = h / 2;
    // Each side needs the box plus a 20-pixel margin inside the bounds. For example, with y=100,
    // h=50 and bottom=0, 100-50-20=30 ≥ 0, so there is room below.
    const bool roomLeft = x - halfW - 20 >= left;
    const bool roomRight = x + halfW + 20 <= right;
    const bool roomBelow = y - h - 20 >= bottom;
    const bool roomAbove = y + h + 20 <= top;

    int bx = x, by = y;
    bool showBottom = false, showTop = false, showLeft = false, showRight = false;
    // A corner-placed box has its top or bottom arrow near a corner rather than centred.
    bool corner = false;
    // With both horizontal sides free, the box goes above with a bottom arrow, then below with a
    // top arrow; with neither vertical side free, it stays at the anchor with arrows on both
    // sides.
    if (roomLeft && roomRight) {
        if (roomAbove) {
            bx = x - halfW;
            by = y + d + Height(arrowBottom) - 13;
            showBottom = true;
        } else if (roomBelow) {
            bx = x - halfW;
            by = y - d - h - 20;
            showTop = true;
        } else {
            showLeft = showRight = true;
        }
    } else if (roomAbove && roomBelow) {
        by = y - halfH;
        if (roomLeft) {
            bx = x - d - w - 16;
            showRight = true;
        } else if (roomRight) {
            bx = x + Width(arrowLeft) + d - 7;
            showLeft = true;
        } else {
            bx = x;
            by = y;
            showTop = showBottom = true;
        }
    } else {
        // Here at most one side in each direction has room: the box is shifted horizontally toward
        // the free side, and its vertical arrow sits near a corner.
        corner = true;
        if (roomBelow) {
            by = y - d - h - 20;
            showTop = true;
        } else if (roomAbove) {
            by = y + d + Height(arrowBottom) - 13;
            showBottom = true;
        } else {
            // Each arrow is drawn on the side facing away from the free space, which is the side
            // where the box hangs out.
            showLeft = roomRight;
            showRight = roomLeft;
        }
        if (roomRight)
            bx = x - 25 - Width(arrowTop) / 2;
        else if (roomLeft)
            bx = x + Width(arrowTop) / 2 - w + 39;
    }

    SetWhite(TruncateToInt(g_ToolTipFade.alpha));
    // c0 and c1 split the frame texture into fixed 25-pixel corners and edges, with a middle
    // stretched to w-50 by h-50, so w and h are expected to be at least 50.
    const float c0 = 0.390625f, c1 = 0.609375f;
    const int midW = w - 50, midH = h - 50;
    const Slice nine[] = {
        {bx, by, 25, 25, 0, c0, 0, c0},
        {bx + 25, by, midW, 25, c0, c1, 0, c0},
        {bx + w - 25, by, 25, 25, c1, 1, 0, c0},
        {bx, by + 25, 25, midH, 0, c0, c0, c1},
        {bx + 25, by + 25, midW, midH, c0, c1, c0, c1},
        {bx + w - 25, by + 25, 25, midH, c1, 1, c0, c1},
        {bx, by + h - 25, 25, 25, 0, c0, c1, 1},
        {bx + 25, by + h - 25, midW, 25, c0, c1, c1, 1},
        {bx + w - 25, by + h - 25, 25, 25, c1, 1, c1, 1},
    };
    // The frame is drawn first so that the arrows and the text lie on top of it.
    DrawSlices(frame, nine, 9, false);

    // A vertical arrow is centred on the box, except in corner placement, where it is pushed
    // toward the side that has room.
    auto verticalArrowX = [&](const RectangleTexture* arrow) {
        if (!corner)
            return bx + halfW - Width(arrow) / 2;
        return roomRight ? bx + 25 : bx + w - Width(arrow) - 39;
    };
    if (showBottom)
        DrawWhole(arrowBottom, verticalArrowX(arrowBottom), by - Height(arrowBottom) + 21);
    if (showTop)
        DrawWhole(arrowTop, verticalArrowX(arrowTop), by + h - 16);
    if (showLeft)
        DrawWhole(arrowLeft, bx - 10, by + halfH - Height(arrowLeft) / 2);
    if (showRight)
        DrawWhole(arrowRight, bx + w - 19, by + halfH - Height(arrowRight) / 2);

    if (text) {
        // The text fades with the frame, on a 0 to 1 scale.
        text->SetAlpha(g_ToolTipFade.alpha / 255.0f);
        text->Draw(bx + halfW, by + h - textOffset - 25, 2);
    }
    // The vertex colour goes back to opaque white so that later draws are not faded.
    g_RenderDevice._vertexColor = 0xFFFFFFFF;
}

GamePoint DrawMapToolTip(int x, int y, int w, int h, GamePoint* out)
{
    RectangleTexture* frame = ToolTipTexture("ramkaToolTip");
    RectangleTexture* arrowLeft = ToolTipTexture("tipArrowLeft");
    RectangleTexture* arrowRight = ToolTipTexture("tipArrowRight");
    RectangleTexture* arrowBottom = ToolTipTexture("tipArrowBot");
    RectangleTexture* arrowTop = ToolTipTexture("tipArrowTop");
    const int halfW = w / 2, halfH = h / 2;

    int a, b, arrowX, arrowY;
    RectangleTexture* arrow;
    // The screen limits are fixed: the left edge at 20 and the right at 780 choose a side
    // placement first; otherwise a box that would pass 540 goes below the anchor with a top arrow,
    // else above with a bottom arrow.
    if (x - w - Width(arrowLeft) <= 20) {
        a = x + Width(arrowLeft) + 4;
        b = y - halfH;
        arrow = arrowLeft;
        arrowX = x + 4;
        arrowY = y - Height(arrowLeft) / 2;
    } else if (x + Width(arrowLeft) + w >= 780) {
        a = x - Width(arrowRight) - 4 - w;
        b = y - halfH;
        arrow = arrowRight;
        arrowX = x - Width(arrowRight) - 4;
        arrowY = y - Height(arrowRight) / 2;
    } else if (h + Height(arrowTop) + y > 540) {
        a = x - halfW;
        b = y - Height(arrowTop) - h - 4;
        arrow = arrowTop;
        arrowX = x - Width(arrowTop) / 2;
        arrowY = y - Height(arrowTop) - 4;
    } else {
        a = x - halfW;
        b = y + Height(arrowBottom) + 4;
        arrow = arrowBottom;
        arrowX = x - Width(arrowBottom) / 2;
        arrowY = y + 4;
    }

    // The texture ranges of the frame's centre; the corners are 21 or 24 pixels wide and 26 or 19
    // high around it.
    const float u0 = 0.328125f, u1 = 0.640625f, v0 = 0.40625f, v1 = 0.703125f;
    // The gaps for the arrow are measured with the top arrow's width and the left arrow's height.
    const int gapW = Width(arrowTop), gapH = Height(arrowLeft);
    // The centre and the four corners are always drawn; the four edges follow, and the one beside
    // the arrow is split in two.
    std::vector<Slice> slices = {
        {a, b, w, h, u0, u1, v0, v1},
        {a - 21, b - 26, 21, 26, 0, u0, 0, v0},
        {a + w, b - 26, 24, 26, u1, 1, 0, v0},
        {a - 21, b + h, 21, 19, 0, u0, v1, 1},
        {a + w, b + h, 24, 19, u1, 1, v1, 1},
    };
    if (arrow == arrowLeft) {
        // The left edge leaves a gap of gapH for the arrow: with h=60 and gapH=20, the pieces are
        // 21 high at b and at b+40.
        slices.push_back({a - 21, b, 21, (h - gapH) / 2 + 1, 0, u0, v0, v1});
        slices.push_back({a - 21, b + (h + gapH) / 2, 21, (h - gapH) / 2 + 1, 0, u0, v0, v1});
    } else {
        slices.push_back({a - 21, b, 21, h, 0, u0, v0, v1});
    }
    if (arrow == arrowRight) {
        slices.push_back({a + w, b, 24, (h - gapH) / 2, u1, 1, v0, v1});
        slices.push_back({a + w, b + (h + gapH) / 2, 23, (h - gapH) / 2 + 1, u1, 1, v0, v1});
    } else {
        slices.push_back({a + w, b, 24, h, u1, 1, v0, v1});
    }
    if (arrow == arrowBottom) {
        // The lower edge at b-26 leaves gapW around the middle: with w=100 and gapW=30, the pieces
        // are 35 wide at a and 36 wide at a+65.
        slices.push_back({a, b - 26, (w - gapW) / 2, 26, u0, u1, 0, v0});
        slices.push_back({a + halfW + gapW / 2, b - 26, (w - gapW) / 2 + 1, 26, u0, u1, 0, v0});
    } else {
        slices.push_back({a, b - 26, w, 26, u0, u1, 0, v0});
    }
    if (arrow == arrowTop) {
        slices.push_back({a, b + h, (w - gapW) / 2, 19, u0, u1, v1, 1});
        slices.push_back({a + halfW + gapW / 2, b + h, (w - gapW) / 2 + 1, 19, u0, u1, v1, 1});
    } else {
        slices.push_back({a, b + h, w, 19, u0, u1, v1, 1});
    }
    DrawSlices(frame, slices.data(), static_cast<int>(slices.size()), false);
    DrawWhole(arrow, arrowX, arrowY);

    // Since y grows upward, b+h is the top edge, so this is the text area's top-left corner.
    const GamePoint corner{a, b + h};
    if (out)
        *out = corner;
    return corner;
}

void DrawToolTipFrame(int x, int y, int w, int h)
{
    RectangleTexture* frame = ToolTipTexture("ToolTip_Ramka");
    if (!frame)
        return;
    // Each cell is a third of the frame texture, and the cells are laid outside the rectangle, so
    // (x, y, w, h) is the inner area.
    const int cw = frame->GetWidth() / 3, ch = frame->GetHeight() / 3;
    const float t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
    const Slice nine[] = {
        {x - cw, y - ch, cw, ch, 0, t1, 0, t1},
        {x, y - ch, w, ch, t1, t2, 0, t1},
        {x + w, y - ch, cw, ch, t2, 1, 0, t1},
        {x - cw, y, cw, h, 0, t1, t1, t2},
        {x, y, w, h, t1, t2, t1, t2},
        {x + w, y, cw, h, t2, 1, t1, t2},
        {x - cw, y + h, cw, ch, 0, t1, t2, 1},
        {x, y + h, w, ch, t1, t2, t2, 1},
        {x + w, y + h, cw, ch, t2, 1, t2, 1},
    };
    // Linear filtering smooths the stretched middle cells.
    DrawSlices(frame, nine, 9, true);
}

void DrawToolTipArrow(int x, int y, float time, int angle)
{
    RectangleTexture* arrow = ToolTipTexture("ToolTip_Strelka");
    if (!arrow)
        return;
    // |sin| repeats every π, so the motion repeats every 1 unit of time: at time 0.5 the lift is a
    // full 8 pixels, and at whole numbers it is 0.
    const float a = time * 3.14159f;
    const float bounce = std::fabs(8.0f * std::sin(a));
    const float squash = std::fabs(0.1f * std::sin(a + 0.3926987f));
    Bind(arrow, true);
    // The shadow (right half) first, a little off, then the arrow (left half).
    const struct {
        float dx, dy, u0, u1;
    } halves[] = {{5.0f, -5.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.5f}};
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    // Each pass rotates about its own origin, so the lift follows the arrow's angle, and the
    // shadow stays offset by (5, -5) on the screen.
    for (const auto& half : halves) {
        g_RenderDevice.PushMatrix();
        const float origin[3] = {float(x) + half.dx, float(y) + half.dy, 0.0f};
        g_RenderDevice.Translate(origin);
        g_RenderDevice.Rotate(axis, float(angle));
        const float lift[3] = {0.0f, bounce, 0.0f};
        g_RenderDevice.Translate(lift);
        // The arrow widens by up to 10% more and flattens by up to 9% as the squash grows.
        g_RenderDevice.Scale(1.1f + squash, 1.0f - 0.9f * squash, 1.0f);
        // Each half of the texture's width fills a 64 by 64 quad placed 32 pixels left and 6 below
        // the transformed origin.
        g_RenderDevice.DrawTexture(-32, -6, 64, 64, half.u0, half.u1, 0.0f, 1.0f);
        g_RenderDevice.PopMatrix();
    }
}

void ResetToolTips()
{
    g_ToolTipFade = ToolTipFade();
    // Clearing the cache and the reported set makes textures be looked up again and makes missing
    // ones be logged again.
    g_TextureCache.clear();
    g_ReportedTextures.clear();
}
