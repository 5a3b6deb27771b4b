#pragma once

#include "foundation/GamePoint.h"

#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// One piece of an artefact picture: its place in the full picture and its size (the file's plus 4).
struct ArtefactElement {
    int x = 0;
    int y = 0;
    RectangleTexture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// The artefact of a stage: a full picture ("full.png") cut into pieces ("1.png", "2.png", ...).
// It owns its pictures (asked for by path, they are made for it): they go with it.
class Artefact {
public:
    Artefact() = default;
    Artefact(Artefact&& other) noexcept;
    Artefact& operator=(Artefact&& other) noexcept;
    Artefact(const Artefact&) = delete;
    Artefact& operator=(const Artefact&) = delete;
    ~Artefact();

    void Load(const TiXmlElement* element);
    void UploadTexture();
    void ReleaseTexture();
    void UploadElements();
    void ReleaseElements();

    int getElementCount() const { return int(_elements.size()); }
    // Indexes outside the pieces give an empty piece (and an error line).
    const ArtefactElement& getElement(int i) const;
    GamePoint getElementPos(int i) const;
    RectangleTexture* getElementTexture(int i) const { return getElement(i).texture; }
    RectangleTexture* getFullTexture() const { return _full; }
    const std::string& getPath() const { return _path; }
    bool IsUploaded() const { return _uploaded; }

    void DrawFull(const GamePoint& point);
    void DrawElement(int i, const GamePoint& offset);
    void DrawElementIcon(int i, float px, float py, float t);
    void DrawElementGlow(int i, float px, float py, float progress, int alpha, float spread);
    void DrawAssembling(float t, const GamePoint& origin);

private:
    bool ValidIndex(int i) const;
    // A piece's texture size and its icon box (40 pixels along the longer side).
    struct PieceBox {
        float width, height, iconWidth, iconHeight;
    };
    // Binds piece i's texture and gives its box; false (nothing bound) without a piece or texture.
    bool BindPiece(int i, PieceBox& box) const;
    void FreeTextures();

    std::vector<ArtefactElement> _elements;
    RectangleTexture* _full = nullptr;
    std::string _path;
    bool _uploaded = false;
};

extern std::vector<Artefact> g_Artefacts;

// Reads "Artefact.xml" into g_Artefacts; a missing file gives an empty list.
void LoadArtefacts();

// Script functions: artefact i of g_Artefacts from 0; indexes outside the list change nothing.
void UploadArtefactTexture(int i);
void ReleaseArtefactTexture(int i);
void UploadArtefactElements(int i);
void ReleaseArtefactElements(int i);
