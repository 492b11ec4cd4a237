#pragma once
// A wall of the foundation level holding the openings of a wall above: a record the model check
// removes (a storey-0 wall takes no opening), which a check the user did not ask for leaves as it
// is and lists, until the user's own check removes it and tells it.
#include <algorithm>

#include "model/Ueedf.h"
#include "shell/Unflux.h"

// Makes the first panel of level 0 a wall with the openings of the first panel of level 1 that
// has some, the analysis model dropped as an edit of the panel drops it; their count, 0 when no
// panel of level 1 has an opening.
inline int PutOpeningsInAFoundationWall() {
    for (const PanRec& above : panTables[1]) {
        if (above.openingCount <= 0) continue;
        PanRec& wall = panTables[0][0];
        wall.kind = pkWall;
        wall.type = above.type;
        wall.openingCount = above.openingCount;
        wall.aprs = above.aprs;
        NotifyDataChanged(ccPan, cdTopology);
        return std::clamp<int>(wall.openingCount, 0, kMaxPanAprs);
    }
    return 0;
}
