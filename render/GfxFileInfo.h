#pragma once

#include <map>
#include <memory>
#include <string>

// What the image database or a file header says about one picture.
struct GfxFileInfo {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

using GfxFileInfoTable = std::map<std::string, std::shared_ptr<GfxFileInfo>>;

// Key (image path without extension plus variant suffix) to record; filled once at start-up.
extern GfxFileInfoTable g_GfxFileInfoTable;

// Empties the table and fills it from "GfxFileInfo.xml" in the working folder.
void LoadGfxFileInfo();
// Fills the table from a database text already in memory (zero-terminated,
// parsed in place); returns false when the text is not well-formed.
bool ParseGfxFileInfo(char* text);
// The record of the path's key, or null.
std::shared_ptr<GfxFileInfo> FindGfxFileInfo(const std::string& path);
