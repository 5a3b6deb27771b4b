#pragma once

#include <list>

// A short bounce per board cell: a click on a locked chip sways its chains for 0.7 s. Every frame the
// field advances the bounces; its drawing reads the two values of a cell.
class CellFloatList {
public:
    struct Bounce {
        int x;
        int y;
        float progress;
        float elapsed;
        float valueA;
        float valueB;
    };

    static constexpr float DURATION = 0.7f;

    // A running bounce of the cell is not restarted; negative cells are ignored.
    void Add(int x, int y);
    // Advances every bounce; one that had already ended is removed.
    void Update(float dt);
    float GetValueA(int x, int y) const;
    float GetValueB(int x, int y) const;
    bool Empty() const { return _bounces.empty(); }
    const std::list<Bounce>& Bounces() const { return _bounces; }

private:
    const Bounce* Find(int x, int y) const;

    std::list<Bounce> _bounces;
};
