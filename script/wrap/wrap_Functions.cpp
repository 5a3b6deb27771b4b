// The free functions of the script interface whose services the engine has.
#include "script/wrap/Wrap.h"

#include "foundation/MathHelpers.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/ParticleEffectLibrary.h"
#include "render/ResourceManagerImpl.h"
#include "script/ScriptAppHost.h"
#include "foundation/ShellGlobals.h"

#include <luabind/luabind.hpp>

namespace {

// Only ever writes true, so repeated calls from scripts change nothing after the first.
void NeedGetScreensaver()
{
    g_OfferScreensaver = true;
}

// Goes through the installed application host, so with the default host the script call just
// writes an error line.
void SetCustomCursor(bool on)
{
    GetScriptAppHost().SetCustomCursor(on);
}

void ResetSplash()
{
    GetScriptAppHost().ResetSplash();
}

// t is not clamped: lerp(2, 4, 0.5) gives 3, and lerp(2, 4, 1.5) extrapolates to 5.
float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Mode 1 is windowed and 0 fullscreen, as the host's SwitchDisplayMode takes them.
void SetWindowedMode()
{
    GetScriptAppHost().SwitchDisplayMode(1);
}

void SetFullscreenMode()
{
    GetScriptAppHost().SwitchDisplayMode(0);
}

// A missing or broken file is reported by the library; scripts never hear of it.
void LoadEffects(const std::string& file)
{
    g_ParticleEffectLibrary.Load(file);
}

// Kept for old scripts: particle files are loaded with the effects.
void LoadParticles(const std::string&) {}

// Only asks the host to end its main loop; the default host merely logs.
void CloseApplication()
{
    GetScriptAppHost().CloseApplication();
}

// The single-resource calls take a resource name; the Group forms below take a group name, both
// passed through unchanged.
void ReleaseResource(const std::string& name)
{
    g_ResourceManager.ReleaseResource(name);
}

void ReleaseResourceGroup(const std::string& group)
{
    g_ResourceManager.ReleaseResourceGroup(group);
}

void UploadResource(const std::string& name)
{
    g_ResourceManager.UploadResource(name);
}

void UploadResourceGroup(const std::string& group)
{
    g_ResourceManager.UploadResourceGroup(group);
}

void LoadResource(const std::string& file)
{
    g_ResourceManager.LoadResource(file);
}

} // namespace

// The :: prefix picks the global artefact and challenge functions, while unqualified names such as
// SetCustomCursor resolve to the anonymous-namespace wrappers above. Each def becomes a global Lua
// function. The guard in ScriptBindingsRegister keeps this from running twice on one state.
void Wrap::Functions(lua_State* state)
{
    using namespace luabind;
    // In the order game scripts have always seen them.
    module(state)[
        def("CheckChallenge", &::CheckChallenge),
        def("IncAch", &::IncAch),
        def("SetAchNotNew", &::SetAchNotNew),
        def("AddAch", &::AddAch),
        def("NeedGetScreensaver", &NeedGetScreensaver),
        def("SetCustomCursor", &SetCustomCursor),
        def("ResetSplash", &ResetSplash),
        def("getPeriod", &getPeriod),
        def("ease", &ease),
        def("lerp", &lerp),
        def("SetWindowedMode", &SetWindowedMode),
        def("SetFullscreenMode", &SetFullscreenMode),
        def("UploadArtefactTexture", &::UploadArtefactTexture),
        def("ReleaseArtefactTexture", &::ReleaseArtefactTexture),
        def("UploadArtefactElements", &::UploadArtefactElements),
        def("ReleaseArtefactElements", &::ReleaseArtefactElements),
        def("LoadEffects", &LoadEffects),
        def("LoadParticles", &LoadParticles),
        def("CloseApplication", &CloseApplication),
        def("ReleaseResource", &ReleaseResource),
        def("ReleaseResourceGroup", &ReleaseResourceGroup),
        def("UploadResource", &UploadResource),
        def("UploadResourceGroup", &UploadResourceGroup),
        def("LoadResource", &LoadResource)
    ];
}
