#pragma once
// The sections of the user's guide that explain the program's windows. F1 opens the guide at the
// section of the window it is pressed in.
#include <string>

enum class GuideTopic {
    None, // the guide's first page
    MainWindow,
    NewBuilding, // Dati > Generali and how every table is typed in
    Levels,
    Nodes,
    Panels,
    Floors, // floors, openings and ties
    Plan,
    Copy,
    Foundation,
    Site,
    Analysis,
    Results,
    Walls,
    Drawings,
    Solid,
    Report,
    Sheets,
    Count
};

// The section's anchor on the guide's page; empty for None.
const char* GuideAnchor(GuideTopic topic);
// The page that opens the guide at the topic's section, relative to the guide's folder. Each
// section has a page of its own that leads to it: the desktop's opener hands the browser a local
// file without its "#section".
std::string GuidePage(GuideTopic topic);
