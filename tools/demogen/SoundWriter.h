#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound files made from numbers, for the demo and for the audio tests.

// RIFF WAVE PCM. values are interleaved samples in the file's own domain: 0..255 for 8 bits, -32768..32767
// for 16. Other bit depths are written as given (for tests of files the game refuses).
std::vector<std::uint8_t> EncodeWav(int bits, int channels, int rate, const std::vector<int>& values);

// Ogg Vorbis (variable bit rate) from interleaved float samples in -1..1. Empty when encoding fails.
std::vector<std::uint8_t> EncodeVorbis(int channels, int rate, const std::vector<float>& samples, float quality = 0.4f);

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
