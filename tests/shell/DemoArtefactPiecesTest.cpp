// The demo's artefact pictures as the game puts them together: the level's slot and the final cut-scene
// draw piece n of an artefact at the place its "element" gives, x from the left and y from the bottom of
// the full picture, so each piece's file must hold just that part of "full.png".
#include "support/DemoSession.h"

#include "render/Image.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <string>

namespace {

Image Picture(const std::string& path)
{
    Image image(path);
    image.ExpandToBgra();
    return image;
}

// Rows of both pictures count from the bottom, as the game holds its images.
int DifferingPixels(const Image& full, const Image& piece, int x, int y)
{
    int differing = 0;
    for (int row = 0; row < piece.GetHeight(); ++row)
        for (int column = 0; column < piece.GetWidth(); ++column) {
            const uint8_t* a = piece.GetPixels() + (std::size_t(row) * piece.GetWidth() + column) * 4;
            const uint8_t* b = full.GetPixels() + (std::size_t(y + row) * full.GetWidth() + x + column) * 4;
            differing += std::memcmp(a, b, 4) != 0 ? 1 : 0;
        }
    return differing;
}

TEST(DemoArtefactPieces, EveryPieceHoldsThePartOfItsPictureWhereItIsPlaced)
{
    DemoTest::DemoSession session("artefact-pieces");
    const std::string game = session.GameFolder();
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(game + "/Artefact.xml"));
    int pieces = 0;
    for (const TiXmlElement* artefact = document.RootElement()->FirstChildElement("Artefact"); artefact;
         artefact = artefact->NextSiblingElement("Artefact")) {
        const std::string folder = game + "/" + artefact->Attribute("path");
        const Image full = Picture(folder + "full.png");
        ASSERT_NE(full.GetPixels(), nullptr) << folder;
        int n = 0;
        for (const TiXmlElement* element = artefact->FirstChildElement("element"); element;
             element = element->NextSiblingElement("element")) {
            const std::string file = folder + std::to_string(++n) + ".png";
            const Image piece = Picture(file);
            ASSERT_NE(piece.GetPixels(), nullptr) << file;
            int x = -1, y = -1;
            element->QueryIntAttribute("x", &x);
            element->QueryIntAttribute("y", &y);
            ASSERT_TRUE(x >= 0 && y >= 0 && x + piece.GetWidth() <= full.GetWidth() &&
                        y + piece.GetHeight() <= full.GetHeight())
                << file << " lies outside its picture";
            EXPECT_EQ(DifferingPixels(full, piece, x, y), 0) << file;
            ++pieces;
        }
    }
    EXPECT_GT(pieces, 0);
}

} // namespace
