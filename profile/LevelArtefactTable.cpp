/*
 * Counts, for each level of Level.xml, the 'A' characters in its Line elements, and for each level
 * the sum of those counts over the levels numbered before it in the same stage. Levels are keyed
 * by the stage and level numbers parsed from their names, so the lookups work from a name alone.
 * Find uses map indexing, so looking up an unknown name adds an empty entry.
 */
#include "profile/LevelArtefactTable.h"

#include "foundation/XmlReaders.h"

#include <algorithm>
#include <tinyxml.h>

void ParseLevelName(const std::string& name, int& stage, int& level)
{
    // "x_3.7" gives stage 3, level 7; "x_bonus.2" gives 99, 2; a name without an underscore is
    // parsed from its start.
    const size_t underscore = name.find('_');
    const size_t start = underscore == std::string::npos ? 0 : underscore + 1;
    const size_t point = name.find('.', start);
    if (point == std::string::npos) {
        stage = 1;
        level = ParseInt(std::string_view(name).substr(start));
        return;
    }
    const std::string stageText = name.substr(start, point - start);
    stage = stageText == "bonus" ? 99 : ParseInt(stageText);
    level = ParseInt(std::string_view(name).substr(point + 1));
}

void LevelArtefactTable::Load()
{
    TiXmlDocument document;
    if (LoadXmlFile(document, "Level.xml") && document.RootElement())
        Load(document);
}

void LevelArtefactTable::Load(const TiXmlDocument& levelFile)
{
    _stages.clear();
    const TiXmlElement* root = levelFile.RootElement();
    if (!root)
        return;
    for (const TiXmlElement* level = root->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        std::string name;
        ReadXmlString(level, "name", &name);
        int cells = 0;
        for (const TiXmlElement* line = level->FirstChildElement("Line"); line; line = line->NextSiblingElement("Line"))
            if (const char* text = line->GetText())
                cells += int(std::count(text, text + std::char_traits<char>::length(text), 'A'));
        int stage = 0;
        int number = 0;
        ParseLevelName(name, stage, number);
        // A second level with the same parsed numbers overwrites the first.
        _stages[stage][number] = Entry{cells, 0};
    }
    for (auto& [stage, levels] : _stages) {
        const int count = int(levels.size());
        // The running sums assume levels numbered 1 to count: cells 4, 3, 5 give before 0, 4, 7.
        levels[1].before = 0;
        for (int number = 2; number <= count; ++number)
            levels[number].before = levels[number - 1].before + levels[number - 1].cells;
    }
    _loaded = true;
}

LevelArtefactTable::Entry* LevelArtefactTable::Find(const std::string& levelName)
{
    if (!_loaded)
        return nullptr;
    int stage = 0;
    int number = 0;
    ParseLevelName(levelName, stage, number);
    // Map indexing adds an empty entry for a name not in the table.
    return &_stages[stage][number];
}

int LevelArtefactTable::getArtefactCount(const std::string& levelName)
{
    const Entry* entry = Find(levelName);
    return entry ? entry->cells : -1;
}

int LevelArtefactTable::getArtefactsBefore(const std::string& levelName)
{
    const Entry* entry = Find(levelName);
    return entry ? entry->before : -1;
}
