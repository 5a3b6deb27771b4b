#pragma once

#include <vector>

class TiXmlDocument;
class TiXmlElement;

// One achievement of a player; the list position is id - 1 in every player's list.
struct Achievement {
    int id = 0;
    int state = 0;  // 0 not achieved, 2 achieved and new, 1 achieved and seen
    int progress = 0;
    int condition = 0;
    int type = 0;

    // Takes id, condition and type from a definition of "Achievements.xml" (state and progress 0) and
    // publishes the condition as the text variable "condition" + id. position names a definition that
    // lacks its id.
    void Load(const TiXmlElement* definition, int position);
    // Nothing once achieved; a negative amount completes at once. Completion queues the pop-up.
    void AddProgress(int amount);
    // Clears the progress of a record whose type is t or above; returns the type.
    int ResetProgressForType(int t);
};

// One idol of a player ("Idols.xml"); the bonus-levels screen alone changes its state.
struct Idol {
    int id = 0;
    int condition = 0;
    int levelsNum = 0;
    int state = 0;
};

// The definition files: false (and an empty list) when the file cannot be loaded.
bool LoadAchievementsFile(TiXmlDocument& document);
bool LoadIdolsFile(TiXmlDocument& document);
