/*
 * Keeps a registry of fuzz targets and the shared state and helpers they use, and drives one run.
 * Each `FUZZ_TARGET` defines a static `Registrar` that adds its function to the map during static
 * initialization. `LLVMFuzzerInitialize` then picks one target, builds a temporary folder with a
 * "game" subfolder seeded from the demo data, makes that subfolder the working folder and opens
 * the log. After that, `LLVMFuzzerTestOneInput` passes each input to the chosen target. The input
 * writers, copiers and the drawing helpers all work on paths relative to that working folder.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace Fuzz {
namespace {

// The map lives in a function-local static so that registrars in other files can fill it during
// static initialization, whatever order the files are initialized in.
std::map<std::string, Run>& Targets()
{
    static std::map<std::string, Run> targets;
    return targets;
}

Run g_run = nullptr;
std::unique_ptr<TempFolder> g_temp;
std::string g_folder;
// `WriteInput` returns a reference to this string, so the next call changes what an earlier caller
// holds; copy it first if it must outlive another write.
std::string g_lastName;
long g_runs = 0;

void RemoveFolder()
{
    // Returns when the folder was never made, for example when initialization exited early.
    if (!g_temp)
        return;
    // The folder is the working folder: leave it before it goes.
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    g_temp.reset();
}

} // namespace

// A second target with the same name replaces the first, because the map's operator[] overwrites.
Registrar::Registrar(const char* name, Run run)
{
    Targets()[name] = run;
}

const std::string& WriteInput(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path path(name);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // Opened with trunc, so a longer file from an earlier input is fully replaced.
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    g_lastName = name;
    return g_lastName;
}

const std::string& WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    return WriteInput(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

void Remove(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
}

std::pair<std::string_view, std::string_view> SplitInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string_view separator = "\n----\n";
    // For "ab\n----\ncd" the parts are "ab" and "cd". Only the first separator splits, so any
    // later one stays in the second part.
    const size_t at = all.find(separator);
    if (at == std::string_view::npos)
        return {all, {}};
    return {all.substr(0, at), all.substr(at + separator.size())};
}

void UseRecordingDevice()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // `Init` runs only while the device is not ready, so the first call makes the device and later
    // calls reuse it.
    if (!device.IsReady())
        device.Init(D3D8::RecordingWindow(), true);
    if (D3D8::Recording* recording = D3D8::GetRecording(device._device))
        recording->Forget();
}

void DrawFrame(const std::function<void()>& draw)
{
    UseRecordingDevice();
    Render::g_RenderDevice.BeginFrame();
    draw();
    Render::g_RenderDevice.EndFrame();
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    // Taking the error_code overloads means a missing source gives false here instead of throwing.
    if (std::filesystem::path(to).has_parent_path())
        std::filesystem::create_directories(std::filesystem::path(to).parent_path(), error);
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

void RestoreDemoFile(const std::string& name)
{
    const char* demo = std::getenv("ORVANTHE_DEMO_DIR");
    // With no demo folder, or no copy of the file in it, the file is removed.
    if (!demo || !CopyFile(std::string(demo) + "/" + name, name))
        Remove(name);
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace Fuzz;
    std::string name;
    // The environment variable takes precedence over the binary's name. For example,
    // "/out/fuzz_png" becomes "png", and a name without the "fuzz_" prefix is used as it is.
    if (const char* chosen = std::getenv("ORVANTHE_FUZZ_TARGET"))
        name = chosen;
    else if (*argc > 0) {
        name = std::filesystem::path((*argv)[0]).filename().string();
        if (name.rfind("fuzz_", 0) == 0)
            name = name.substr(5);
    }
    if (name == "list") {
        for (const auto& [target, run] : Targets())
            std::printf("%s\n", target.c_str());
        std::exit(0);
    }
    const auto found = Targets().find(name);
    if (found == Targets().end()) {
        std::fprintf(stderr, "Unknown fuzz target \"%s\"; run as fuzz_<target> or set ORVANTHE_FUZZ_TARGET. Targets:",
                     name.c_str());
        for (const auto& [target, run] : Targets())
            std::fprintf(stderr, " %s", target.c_str());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    g_run = found->second;
    try {
        // `TempFolder` can throw; the message is printed and the process exits with status 2, as
        // it does for an unknown target.
        g_temp = std::make_unique<TempFolder>("orv-fuzz");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(2);
    }
    g_folder = g_temp->Path();
    // The game folder with the publisher's folder beside it, as installed: some files are read from "../".
    const std::string game = g_folder + "/game";
    std::filesystem::create_directory(game);
    if (const char* demo = std::getenv("ORVANTHE_DEMO_DIR")) {
        std::error_code error;
        std::filesystem::copy(demo, game, std::filesystem::copy_options::recursive, error);
        // A failed demo copy is reported but the run goes on with whatever was copied.
        if (error)
            std::fprintf(stderr, "Cannot copy the demo data from %s: %s\n", demo, error.message().c_str());
        // "screenbranding" from beside the demo folder is put beside "game", so the
        // "../screenbranding" paths read from the game folder resolve.
        const std::filesystem::path branding = std::filesystem::path(demo) / ".." / "screenbranding";
        if (std::filesystem::is_directory(branding, error))
            std::filesystem::copy(branding, g_folder + "/screenbranding", std::filesystem::copy_options::recursive,
                                  error);
    }
    std::filesystem::current_path(game);
    // Registered after the change of folder, so at exit `RemoveFolder` leaves the folder and then
    // deletes it.
    std::atexit(RemoveFolder);
    g_Log.Open(game + "/log.htm", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The log is rewritten now and then so a long run does not fill the disk.
    if (++Fuzz::g_runs % 2000 == 0)
        g_Log.Open(Fuzz::g_folder + "/game/log.htm", true);
    // `g_run` was set by `LLVMFuzzerInitialize`. The return value is always 0, so no input is
    // rejected from the corpus.
    Fuzz::g_run(data, size);
    return 0;
}
