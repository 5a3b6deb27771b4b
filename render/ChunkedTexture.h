#pragma once

#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// One large picture drawn as a grid of equally sized textures whose sides are powers of two, so no chunk
// has to be enlarged. The path comes with every load (from the pool entry); the chunked texture keeps none.
class ChunkedTexture {
public:
    // A rectangle of a chunk, in its pixels.
    struct Part {
        int x, y, width, height;
    };
    struct Chunk {
        RectangleTexture* texture;  // owned
        int offsetX;
        int offsetY;
        // Where the chunk has texels a filtered draw can show: the whole chunk unless its picture has alpha.
        std::vector<Part> visible;
    };

    ChunkedTexture() = default;
    explicit ChunkedTexture(const std::string& path);
    ~ChunkedTexture();
    ChunkedTexture(const ChunkedTexture&) = delete;
    ChunkedTexture& operator=(const ChunkedTexture&) = delete;

    // Chunk sides from "chunkWidth" and "chunkHeight" rounded up to powers of two; null without "path".
    // A side up to 0 keeps the default 256.
    static int ChunkSide(int value);
    static ChunkedTexture* FromXml(const TiXmlElement* element);

    // Cuts the decoded picture into chunks with their pixels; parts beyond the picture are transparent.
    void Load(const std::string& path);
    // Makes the device textures and frees the pixels.
    void Upload();
    // Frees and deletes every chunk; rows and columns keep their values.
    void Release();
    // The chunk at offset (0, 0) lands at (x, y), in the current vertex colour and transform. Where
    // transparent texels draw nothing (blending by their alpha), only the visible parts are drawn.
    void Draw(int x, int y);

    int chunkWidth = 256;
    int chunkHeight = 256;
    int rows = 0;
    int columns = 0;
    std::vector<Chunk> chunks;
};
