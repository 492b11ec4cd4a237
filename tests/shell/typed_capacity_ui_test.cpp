// The capacity of the building before the intervention, typed in Risultati > Miglioramento
// sismico, is a fact the engineer states: a new use class and a new analysis change the demand
// and the capacity found, never the capacity typed, nor its file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <string>

#include "grids/Fzkgrid.h"
#include "grids/Udtqvu.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "shell/FtbSismici.h"
#include "shell/Unflux.h"
#include "tests/support/MainWindowProject.h"

namespace {

using C = CommandId;

constexpr int kCe = 3, kD = 4, kCaCe = 6, kCa = 2;
constexpr int kSlvPushover = 14;

TzkGrid* Improvement() {
    return dynamic_cast<TzkGrid*>(FormWidget(grxQms));
}

// The row of the SLV pushover check in the improvement table.
int SlvRow() {
    const std::vector<int> rows = ImprovementCheckSlots();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == kSlvPushover) return static_cast<int>(i);
    return -1;
}

std::string Text(int column) {
    return Improvement()->Grid->CellText(column, SlvRow()).toStdString();
}

} // namespace

class TypedCapacity : public HazardGridProject {
protected:
    // The capacity typed in the cell and confirmed by Enter.
    static void Type(const QString& text) {
        ASSERT_NO_FATAL_FAILURE(KeysIntoCell(Improvement(), kCe, SlvRow(), text));
        Settle(30);
    }
    // Parametri sismici, the use class chosen from its list.
    static bool ChooseUseClass(int item) {
        if (!Run(C::A_ParSismici)) return false;
        auto* w = dynamic_cast<TtbSismici*>(FormWidget(tbSismici));
        if (!w) return false;
        w->CmbClasse->setCurrentIndex(item);
        emit w->CmbClasse->activated(item);
        Settle(30);
        return projectSettings.seismicSite.useClass == item;
    }
};

// The example's SLV pushover row: D 0,261 g, Ca 0,396 g. Typed 0,380 (Ca>=Ce "si"), class III
// (SLV at 712 years) and Analisi: D and Ca grow, Ce stays 0,380 and the verdict "si"; once saved
// and opened again, the same. The releases before kept Ce/D and showed 0,380 x D'/D.
TEST_F(TypedCapacity, ANewUseClassAndAnalysisLeaveTheTypedCapacity) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    ASSERT_TRUE(Analyse());
    ASSERT_TRUE(Run(C::R_Miglioramento));
    ASSERT_NE(Improvement(), nullptr);
    ASSERT_GE(SlvRow(), 0);
    EXPECT_EQ(Text(kD), "0.261");
    EXPECT_EQ(Text(kCa), "0.396");
    ASSERT_NO_FATAL_FAILURE(Type("0,380"));
    EXPECT_EQ(Text(kCe), "0.380");
    EXPECT_EQ(Text(kCaCe), "si");

    ASSERT_TRUE(ChooseUseClass(2));
    ASSERT_TRUE(Analyse());
    ASSERT_TRUE(Run(C::R_Miglioramento));
    ASSERT_GE(SlvRow(), 0);
    EXPECT_EQ(Text(kD), "0.300");
    EXPECT_EQ(Text(kCa), "0.402");
    EXPECT_EQ(Text(kCe), "0.380");
    EXPECT_EQ(Text(kCaCe), "si");
    EXPECT_EQ(PreexistingCapacity(kSlvPushover), 0.380);

    ASSERT_TRUE(SaveAndReopen());
    ASSERT_TRUE(Run(C::R_Miglioramento));
    ASSERT_NE(Improvement(), nullptr);
    ASSERT_GE(SlvRow(), 0);
    EXPECT_EQ(Text(kCe), "0.380");
    EXPECT_EQ(Text(kCaCe), "si");
    EXPECT_NEAR(PreexistingCapacity(kSlvPushover), 0.380, 1e-15);
}
