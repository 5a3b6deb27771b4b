#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One binary holds every reader's target; the name it runs under ("fuzz_<target>", a link made by the
// build) or ORVANTHE_FUZZ_TARGET picks the reader. Each run works in a fresh folder of its own with
// "log.htm" written there, as the game's working folder.
namespace Fuzz {

using Run = void (*)(const std::uint8_t* data, std::size_t size);

struct Registrar {
    Registrar(const char* name, Run run);
};

// Writes the input as a file below the working folder (parent folders made) and returns the name.
const std::string& WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);
const std::string& WriteInput(const std::string& name, std::string_view bytes);
// Removes a file or folder below the working folder.
void Remove(const std::string& name);

// The input split at its first occurrence of the separator line "\n----\n" (for readers of two files);
// without one the whole input is the first part.
std::pair<std::string_view, std::string_view> SplitInput(const std::uint8_t* data, std::size_t size);

// The recording render device, made on first use; draws run between BeginFrame and EndFrame.
void UseRecordingDevice();
void DrawFrame(const std::function<void()>& draw);

// A player's input through the window's own path (SDL events, the event translator, the window procedure),
// decoded from the bytes three at a time: moves, left and right presses and releases, double clicks, the
// wheel, keys with the characters they type, and frames. `frame` draws one frame; it also runs after every
// few events. Empty bytes give a fixed tour: every point of a coarse grid moved to and clicked, a double
// click, a drag, the wheel, Escape, Enter, Tab, Backspace, letters and digits.
void PlayInput(std::string_view events, const std::function<void()>& frame);

// Copies a file below the working folder; false when it is absent. The working folder starts as a copy
// of the demo's game folder (ORVANTHE_DEMO_DIR, set by tools/fuzz.sh), so readers find the pictures,
// fonts and sounds their data names.
bool CopyFile(const std::string& from, const std::string& to);
// Puts the demo's copy of a file below the working folder back (removes the file when the demo has none).
void RestoreDemoFile(const std::string& name);

} // namespace Fuzz

#define FUZZ_TARGET(name)                                                                   \
    static void FuzzRun_##name(const std::uint8_t* data, std::size_t size);                 \
    static const Fuzz::Registrar fuzzRegistrar_##name(#name, FuzzRun_##name);               \
    static void FuzzRun_##name(const std::uint8_t* data, std::size_t size)
