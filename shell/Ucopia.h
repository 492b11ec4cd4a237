#pragma once
// Copying the panels and floors of one storey level onto the current level, kept apart from the
// window system: "Clona" replaces what the current level holds, "Aggiungi" adds only what it
// lacks. Each copy runs as one batch edit, reported once at its end. Levels are 0-based.
#include <string>
#include <vector>

class CopyFloors {
public:
    // The "Pannelli" and "Solai" boxes.
    bool copyPans = true;
    bool copySols = true;

    // "Clona" and "Aggiungi" from level source onto the current level; nothing when the two
    // are the same level or source is no level of the model.
    void Clone(int source);
    void Add(int source);

    // Asks before the target's panels and floors are replaced, naming the two levels, the ties
    // (0-based) that would be deleted and the floors (1-based, of source) that would come
    // without their raises, and deletes the panels and floors when the answer is Yes; false
    // when there is nothing to copy or the answer is No.
    bool ConfirmReplace(int source, int target, const std::vector<int>& lostTies,
                        const std::vector<int>& flatFloors = {});
    // What would go from the target; empty when it holds nothing that would go.
    std::string ReplaceQuestion(int target) const;
    // The whole question: the levels, the ties to be deleted, the floors copied flat, then what
    // would go; empty when nothing would go or be lost.
    std::string CloneQuestion(int source, int target, const std::vector<int>& lostTies,
                              const std::vector<int>& flatFloors = {}) const;
    // The levels named, then the ties to be deleted and the floors copied flat.
    static std::string LevelsAndLosses(int source, int target, const std::vector<int>& lostTies,
                                       const std::vector<int>& flatFloors);

    // The copied panels' openings are held: a copy places them once the target's floors and
    // wall profiles are built, and those that do not fit there are told as not copied.
    static void ClonePans(int source, int target);
    static void CloneSols(int source, int target);
    static void AddPans(int source, int target);
    static void AddSols(int source, int target);
    static void DeletePans(int level);
    static void DeleteSols(int level);

private:
    // Runs a copy as one batch edit: the panel geometry of every level is rebuilt and one
    // change of the level table is reported at the end. The openings the target and the level
    // above already hold that the copied floors leave without room go only after the question
    // naming how many; No takes the whole copy back and keeps the results. A copy that was done
    // (it returns true, not answered No) tells what it could not bring and what went. An
    // addition (adds) that brings nothing changes no record and says so.
    template <class Copy> void RunBatch(int source, bool adds, Copy copy);
};
