#pragma once

#include <string>

// A large picture cut into power-of-two chunks. Only its place in the resource manager exists so far; no
// loader registers one yet.
class ChunkedTexture {
public:
    void Load(const std::string&) {}
    void Upload() {}
    void Release() {}
};
