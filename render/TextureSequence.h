#pragma once

#include <string>

// Numbered frame pictures played one after another. Only its place in the resource manager exists so far;
// no loader registers one yet.
class TextureSequence {
public:
    void Load() {}
    void Release() {}
};
