/*
 * Builds the masonry-types catalogue. Its popup menu adds, after a separator, one command for each
 * reference set of defaults.
 */
#include "grids/Fgrxcat.h"

#include <QMenu>

#include "shell/FormTools.h"

TgrxMur::TgrxMur()
    : TzkGrid(&grxMur, fcRowEdit, 21000, GuideTopic::Panels, std::make_unique<TdtMur>(),
              std::make_unique<MurGridRules>()) {
    PopupMenu1->addSeparator();
    // The caption of each set is the window string at kFirstSet offset by the set's enum value.
    constexpr int kFirstSet = 21130;
    for (MurDefaultSet set : {mdExistingNtc08, mdExistingOpcm, mdNewNtc08, mdNewDm87})
        connect(PopupMenu1->addAction(WindowStr(kFirstSet + set)), &QAction::triggered, this,
                [set] { ApplyMurDefaultSet(set); });
    Reload();
}
