#pragma once

#include "script/ScriptGuiHost.h"

namespace Core {

// What the GUI framework asks of the application, the profile store and the resource manager; the
// script half comes from the script engine.
class ApplicationGuiHost : public ScriptGuiHost {
public:
    GamePoint GetMousePoint() override;
    bool IsApplicationInactive() override;
    void ShowCursorPressed() override;
    void ShowCursorActive() override;
    bool IsDevMode() override;
    bool NeedFreemiumLogo() override;
    long GetWorkingSetKilobytes() override;
    unsigned GetTextureMegabytesUsed() override;
    RectangleTexture* GetTexture(const std::string& name) override;
    bool CallerOwnsTexture(const std::string& name) override;
    void ReleaseResourceGroup(const std::string& group) override;
    void UploadResourceGroup(const std::string& group) override;
    // The cross-fade drives the same fade the main loop applies to the side art.
    void SetScreenFadeAlpha(float alpha) override;
    float GetScreenFadeAlpha() override;
};

} // namespace Core
