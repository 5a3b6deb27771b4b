#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Reads the file version of a DirectX system file ("ddraw.dll", "d3d8.dll", ...) into `version`;
// false when the file is missing or has no version. Tests give a table, the game asks the platform.
using FileVersionReader = std::function<bool(const std::string& fileName, uint64_t& version)>;
using ErrorBox = std::function<void(const std::string& title, const std::string& text)>;

// a.b.c.d with each part taken as 16 bits.
uint64_t PackVersion64(unsigned a, unsigned b, unsigned c, unsigned d);
// 1, 0 or -1 as the version is greater than, equal to or less than the reference.
int CompareVersion64(uint64_t version, uint64_t reference);

// The installed DirectX version worked out from the file versions; the letter is ' ' for none. Returns 0.
int DetectDirectXFromFiles(const FileVersionReader& reader, int* major, int* minor, char* letter);
// The version code ((major * 256 + minor) * 256 + letter number) and text ("8.1b"); either output may be
// absent; the text is cut to the buffer and always terminated. Returns 0.
int QueryDirectXVersion(const FileVersionReader& reader, uint32_t* code, char* text, size_t size);

// True for DirectX 8.0 or later; otherwise shows "Required DirectX 8.0 or latest" and returns false.
bool CheckDirectX(const FileVersionReader& reader, const ErrorBox& showError);
// The live check: our Direct3D 8 stands on OpenGL 2.1, so it is there when such a context can be made.
bool CheckDirectX();
