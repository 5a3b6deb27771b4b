#pragma once

#include <map>
#include <string>

class TiXmlDocument;

// Stage and level of a level name "prefix_stage.level" ("bonus" as the stage gives 99; no point: stage 1).
void ParseLevelName(const std::string& name, int& stage, int& level);

// The artefact cells of every level of "Level.xml", and how many the earlier levels of its stage hold,
// so that a level knows which pieces of its stage's artefact it carries.
class LevelArtefactTable {
public:
    struct Entry {
        int cells = 0;
        int before = 0;
    };

    // Reads "Level.xml"; a missing file leaves the table unloaded.
    void Load();
    void Load(const TiXmlDocument& levelFile);
    // -1 while the table is not loaded; a level without entry gets an empty one.
    int getArtefactCount(const std::string& levelName);
    int getArtefactsBefore(const std::string& levelName);
    bool IsLoaded() const { return _loaded; }

private:
    Entry* Find(const std::string& levelName);

    std::map<int, std::map<int, Entry>> _stages;
    bool _loaded = false;
};
