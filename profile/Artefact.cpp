/*
 * Reads artefacts from "Artefact.xml" into g_Artefacts and draws them: each artefact has a full
 * picture plus numbered piece textures, drawn whole, piece by piece, as growing icons, with
 * coloured glow rings, or as a staged fade of the pieces over the full picture. Load reads the
 * path and piece boxes and takes the full texture at once. Piece textures come only with
 * UploadElements and go with ReleaseElements, and _uploaded makes a repeated call of either do
 * nothing. Textures held are deleted when replaced, on move-assignment and on destruction, and a
 * moved-from artefact holds none. Drawing works through the render device's bound texture, vertex
 * colour and blend mode; the glow and staged paths put back normal blending and opaque white when
 * they finish.
 */
#include "profile/Artefact.h"

#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <tinyxml.h>

// Filled by LoadArtefacts; the script functions below index it from 0.
std::vector<Artefact> g_Artefacts;

namespace {

constexpr int kNormalBlend = 0;
constexpr int kAdditiveBlend = 2;

struct Rgb {
    int r, g, b;
};
// Ten ring colours: a glow ring uses entry g blended toward entry g+1, wrapping from 9 back to 0.
constexpr Rgb kRingPalette[10] = {{50, 50, 150},  {50, 150, 150}, {150, 150, 50}, {250, 50, 50},  {250, 50, 150},
                                  {250, 150, 50}, {150, 250, 50}, {50, 250, 50},  {50, 150, 150}, {150, 50, 50}};

// Packs the channels, each clamped to 0..255, as alpha, red, green, blue from the high byte down;
// e.g. (300, -5, 128, 0) gives 0xFF008000.
void SetColor(int alpha, int r, int g, int b)
{
    auto byte = [](int v) { return std::uint32_t(std::clamp(v, 0, 255)); };
    Render::g_RenderDevice.SetVertexColor(byte(alpha) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b));
}

void DrawBound(float x, float y, float w, float h)
{
    // Places and sizes come from "Artefact.xml" and may be anything: held inside int's range.
    Render::g_RenderDevice.DrawTexture(SaturateToInt(x), SaturateToInt(y), SaturateToInt(w), SaturateToInt(h), 0, 1, 0,
                                       1);
}

// Takes a texture for a path from the resource manager in place of the one held. A texture asked for by
// path (a sheet frame included) is made for the caller, so the one held before is ours to free.
void TakeTexture(RectangleTexture*& held, const std::string& path)
{
    RectangleTexture* texture = g_ResourceManager.GetTexture(path);
    // When the manager hands back the texture already held, it is kept rather than deleted. When
    // it hands back null, the old texture is still freed and held becomes null.
    if (held && held != texture)
        delete held;
    held = texture;
    if (held)
        held->_linearFilter = 1;
}

// The script functions name artefacts by index; one outside the list is reported and changes nothing.
void ForArtefact(int i, void (Artefact::*operation)())
{
    if (i >= 0 && i < int(g_Artefacts.size()))
        (g_Artefacts[i].*operation)();
    else
        LogError("No artefact " + IntToString(i));
}

} // namespace

// Clearing the source's pieces and nulling its _full leaves it nothing to delete, so its
// destructor cannot free textures that now belong here.
Artefact::Artefact(Artefact&& other) noexcept
    : _elements(std::move(other._elements)), _full(std::exchange(other._full, nullptr)), _path(std::move(other._path)),
      _uploaded(std::exchange(other._uploaded, false))
{
    other._elements.clear();
}

Artefact& Artefact::operator=(Artefact&& other) noexcept
{
    if (this != &other) {
        // This artefact's own textures are freed before being overwritten; without this they would
        // leak.
        FreeTextures();
        _elements = std::move(other._elements);
        other._elements.clear();
        _full = std::exchange(other._full, nullptr);
        _path = std::move(other._path);
        _uploaded = std::exchange(other._uploaded, false);
    }
    return *this;
}

Artefact::~Artefact()
{
    FreeTextures();
}

// Pointers are nulled as they are deleted, so a second call (destructor after a move-assignment)
// deletes nothing twice.
void Artefact::FreeTextures()
{
    for (ArtefactElement& element : _elements)
        delete std::exchange(element.texture, nullptr);
    delete std::exchange(_full, nullptr);
}

// Only the full texture is taken here; the pieces get boxes only, and their textures wait for
// UploadElements.
void Artefact::Load(const TiXmlElement* element)
{
    _uploaded = false;
    ReadXmlString(element, "path", &_path);
    UploadTexture();
    _elements.reserve(160);
    for (const TiXmlElement* piece = element->FirstChildElement("element"); piece;
         piece = piece->NextSiblingElement("element")) {
        ArtefactElement entry;
        // Every number is read, whichever is missing.
        bool complete = ReadXmlInt(piece, "x", &entry.x);
        complete = ReadXmlInt(piece, "y", &entry.y) && complete;
        complete = ReadXmlInt(piece, "width", &entry.width) && complete;
        complete = ReadXmlInt(piece, "height", &entry.height) && complete;
        // An incomplete piece is still kept, so piece n stays paired with file "n+1.png" in
        // UploadElements.
        if (!complete)
            LogError("Artefact.xml: a piece of \"" + _path + "\" lacks x, y, width or height");
        // Saturating, so a width read as INT_MAX stays INT_MAX instead of wrapping.
        entry.width = SaturatingAdd(entry.width, 4);
        entry.height = SaturatingAdd(entry.height, 4);
        _elements.push_back(entry);
    }
}

void Artefact::UploadTexture()
{
    // _path is joined directly to the file name, so it works as a prefix.
    TakeTexture(_full, _path + "full.png");
}

void Artefact::ReleaseTexture()
{
    // The pointer is kept, so DrawFull can still bind it; UploadTexture later replaces it through
    // TakeTexture.
    if (_full)
        _full->Release();
}

void Artefact::UploadElements()
{
    if (_uploaded)
        return;
    for (size_t n = 0; n < _elements.size(); ++n)
        TakeTexture(_elements[n].texture, _path + IntToString(int(n) + 1) + ".png");
    _uploaded = true;
}

void Artefact::ReleaseElements()
{
    if (!_uploaded)
        return;
    for (ArtefactElement& element : _elements)
        if (element.texture)
            element.texture->Release();
    // Clearing the flag lets the next UploadElements take the textures again, deleting each held
    // one unless the manager returns the same pointer.
    _uploaded = false;
}

bool Artefact::ValidIndex(int i) const
{
    if (i >= 0 && i < int(_elements.size()))
        return true;
    LogError("Artefact \"" + _path + "\" has no piece " + IntToString(i));
    return false;
}

const ArtefactElement& Artefact::getElement(int i) const
{
    // One shared empty piece for bad indexes: position 0,0 and a null texture.
    static const ArtefactElement none;
    return ValidIndex(i) ? _elements[i] : none;
}

GamePoint Artefact::getElementPos(int i) const
{
    const ArtefactElement& element = getElement(i);
    return GamePoint(element.x, element.y);
}

bool Artefact::BindPiece(int i, PieceBox& box) const
{
    if (!ValidIndex(i) || !_elements[i].texture)
        return false;
    RectangleTexture* texture = _elements[i].texture;
    const int w = texture->GetWidth();
    const int h = texture->GetHeight();
    // Example: a 100x50 texture gives an icon of 40x20, a 30x60 one gives 20x40; a zero side
    // leaves the icon at 0x0.
    box = PieceBox{float(w), float(h), 0.0f, 0.0f};
    if (w > 0 && h > 0) {
        if (w < h) {
            box.iconHeight = 40.0f;
            box.iconWidth = 40.0f * float(w) / float(h);
        } else {
            box.iconWidth = 40.0f;
            box.iconHeight = 40.0f * float(h) / float(w);
        }
    }
    texture->Bind();
    return true;
}

void Artefact::DrawFull(const GamePoint& point)
{
    if (!_full)
        return;
    _full->Bind();
    DrawBound(float(point.x), float(point.y), float(_full->GetWidth()), float(_full->GetHeight()));
}

void Artefact::DrawElement(int i, const GamePoint& offset)
{
    if (!ValidIndex(i) || !_elements[i].texture)
        return;
    const ArtefactElement& element = _elements[i];
    element.texture->Bind();
    // The piece sits at its place in the full picture plus the offset, drawn at the texture's own
    // size rather than the enlarged box.
    DrawBound(float(element.x) + float(offset.x), float(element.y) + float(offset.y), float(element.texture->GetWidth()),
              float(element.texture->GetHeight()));
}

void Artefact::DrawElementIcon(int i, float px, float py, float t)
{
    PieceBox b;
    if (BindPiece(i, b))
        DrawBound(px, py, b.iconWidth + (b.width - b.iconWidth) * t, b.iconHeight + (b.height - b.iconHeight) * t);
}

void Artefact::DrawElementGlow(int i, float px, float py, float progress, int alpha, float spread)
{
    PieceBox b;
    if (!BindPiece(i, b))
        return;
    Render::g_RenderDevice.SetBlendMode(kAdditiveBlend);
    // e = 1 - progress picks the palette start (int(e / 0.1)) and f is the fraction inside that
    // tenth; e.g. progress 0.25 gives e 0.75, start 7, f 0.5, so ring 0 is (50, 200, 100).
    const float e = 1.0f - progress;
    const float f = 10.0f * e - std::floor(10.0f * e);
    for (int k = 0; k < 15; ++k) {
        // Progress beyond 1 would make the index negative: wrap it into the palette.
        const int g = ((int(e / 0.1f) + k) % 10 + 10) % 10;
        const Rgb& from = kRingPalette[g];
        const Rgb& to = kRingPalette[(g + 1) % 10];
        // Ring k fades linearly: ring 0 at full alpha, ring 14 at a fifteenth of it; an alpha of 0
        // or less skips every ring.
        const int ringAlpha = int((1.0f - float(k) / 15.0f) * float(alpha));
        if (ringAlpha <= 0)
            continue;
        SetColor(ringAlpha, int(from.r + (to.r - from.r) * f), int(from.g + (to.g - from.g) * f),
                 int(from.b + (to.b - from.b) * f));
        const float s = float(k) / 15.0f * spread + 1.0f;
        // Scale grows from 1 to 1 + 14/15 * spread, and each ring is centred on the middle of a
        // box of the texture's size at px, py.
        DrawBound(px - (s * b.iconWidth - b.width) / 2.0f, py - (s * b.iconHeight - b.height) / 2.0f, s * b.iconWidth,
                  s * b.iconHeight);
    }
    Render::g_RenderDevice.SetBlendMode(kNormalBlend);
    SetColor(255, 255, 255, 255);
}

void Artefact::DrawAssembling(float t, const GamePoint& origin)
{
    Render::g_RenderDevice.SetBlendMode(kNormalBlend);
    DrawFull(origin);
    const int n = int(_elements.size());
    if (n == 0)
        return;
    // With n pieces, s runs from c + 1 at t = 0 to 0 at t = 1; piece i is opaque while s >= f + c
    // and hidden once s <= f. E.g. n = 10: b 0.1, c 1.4, and piece 3 (f 0.3) is opaque up to t
    // 0.29 and hidden from t 0.875.
    const float b = 1.0f / float(n);
    const float c = 14.0f * b;
    const float s = (1.0f - t) * (c + 1.0f);
    // On a bonus level the order flips, so the last piece takes the smallest f.
    const bool reversed = g_GameInfo.GetPlayBonusLevel();
    for (int i = 0; i < n; ++i) {
        const ArtefactElement& element = _elements[i];
        const float f = b * float(reversed ? n - 1 - i : i);
        int a = 0;
        if (s >= f + c) {
            a = 255;
        } else if (s > f) {
            const float e = (s - f) / c;
            // Alpha reaches 255 a quarter of the way through the fade (e = 0.25).
            a = std::min(255, int(e * 255.0f * 4.0f));
            if (e > 1.0f - 0.96f && element.texture) {
                const float o = e - (1.0f - 0.96f);
                const float l = o / 0.96f;
                const float m = 4.0f * l;
                // Past e = 0.04 the glow strength q climbs from 0 to 255 over the next 0.48 and
                // falls back to 0 by e = 1, while l runs 0..1 and slides the ten squares
                // diagonally.
                const int q = o < 0.48f ? int(o / 0.48f * 255.0f) : int(255.0f - (o - 0.48f) / 0.48f * 255.0f);
                element.texture->Bind();
                Render::g_RenderDevice.SetBlendMode(kAdditiveBlend);
                for (int j = 0; j < 10; ++j) {
                    const int glowAlpha = std::max(0, int((1.0f - float(j) / 10.0f) * float(q) * 0.52f));
                    const float E = 5.0f * float(j) + m;
                    const float size = 2.0f * E + 40.0f;
                    const float G = 64.0f / (E + 64.0f);
                    const float Fx = 34.0f - float(element.width) / 2.0f;
                    const float H = 34.0f - float(element.height) / 2.0f;
                    const float C = float(j) * (70.0f * l - 35.0f) / 10.0f;
                    SetColor(glowAlpha, 255, 255, 255);
                    DrawBound(float(origin.x) + float(element.x) - E + 2.0f * (Fx - Fx * G) - C,
                              float(origin.y) + float(element.y) - E + 2.0f * (H - H * G) + C, size, size);
                }
                Render::g_RenderDevice.SetBlendMode(kNormalBlend);
            }
        }
        // The colour carries this piece's alpha into DrawElement; a piece at 0 is not drawn.
        SetColor(a, 255, 255, 255);
        if (a > 0)
            DrawElement(i, origin);
    }
    SetColor(255, 255, 255, 255);
}

void LoadArtefacts()
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, "Artefact.xml") || !document.RootElement()) {
        LogError("Can't load Artefact.xml");
        return;
    }
    g_Artefacts.reserve(9);
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement("Artefact"); element;
         element = element->NextSiblingElement("Artefact")) {
        // Built in place and then loaded, so the textures Load takes belong to the stored element.
        // Growing past the reserve moves artefacts with the noexcept move constructor, which
        // leaves no texture owned twice.
        g_Artefacts.emplace_back();
        g_Artefacts.back().Load(element);
    }
}

void UploadArtefactTexture(int i)
{
    ForArtefact(i, &Artefact::UploadTexture);
}

void ReleaseArtefactTexture(int i)
{
    ForArtefact(i, &Artefact::ReleaseTexture);
}

void UploadArtefactElements(int i)
{
    ForArtefact(i, &Artefact::UploadElements);
}

void ReleaseArtefactElements(int i)
{
    ForArtefact(i, &Artefact::ReleaseElements);
}
