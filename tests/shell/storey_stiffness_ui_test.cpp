// Analisi > Rigidezze di piano shows each stiffness in the unit its column names, in both unit
// systems the user chooses in Dati > Opzioni.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <string>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "shell/FtbOpzioni.h"
#include "shell/Unflux.h"
#include "tests/support/MainWindowProject.h"

namespace {

using C = CommandId;

TzkGrid* StoreyTable() {
    return dynamic_cast<TzkGrid*>(FormWidget(grxCar));
}

// What the column says of itself under the mouse.
std::string Hint(int column) {
    TzkGrid* w = StoreyTable();
    w->Grid->hover(column);
    return w->Grid->toolTip().toStdString();
}

} // namespace

class StoreyStiffness : public MainWindowProject {
protected:
    static bool ChooseUnits(int item) {
        if (!Run(C::D_Opzioni)) return false;
        auto* w = dynamic_cast<TtbOpDati*>(FormWidget(tbOpDati));
        if (!w) return false;
        w->RgrSistemaItems[static_cast<size_t>(item)]->click();
        Settle(30);
        return unitSystem == item;
    }
};

// Level 1 of the example house: Kxx = sum of k1 cos2 + k2 sin2 over its walls = 2 561 588 kgf/cm,
// Kyy 2 258 760 kgf/cm, kr = sum of k r2 = 7 398 237 077 kgf m/rad. In kN: / 101.9716 (1 kN =
// 1000 / 9.80665 kgf), 25 121 kN/cm, 22 151 kN/cm and 72 551 937 kN m/rad. The window showed
// 2512918 (kN/m) under kg/cm and kN/cm alike, and kr in kN m/rad under the unit of kx.
TEST_F(StoreyStiffness, EachStiffnessInTheUnitItsColumnNames) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_TRUE(SettleUntil([] { return !UiBusy(); }));
    ASSERT_EQ(modelState[6], 1);
    ASSERT_TRUE(Run(C::A_Rigidezze));
    ASSERT_NE(StoreyTable(), nullptr);
    const struct {
        const char* system;
        int item;
        const char *kx, *ky, *kr, *translational, *rotational;
    } cases[] = {
        {"tecnico", 1, "2561588", "2258760", "7398237077", "kg/cm", "kg m/rad"},
        {"SI", 0, "25121", "22151", "72551937", "kN/cm", "kN m/rad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        ASSERT_TRUE(ChooseUnits(c.item));
        TzkGrid* w = StoreyTable();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Grid->CellText(3, 1).toStdString(), c.kx);
        EXPECT_EQ(w->Grid->CellText(4, 1).toStdString(), c.ky);
        EXPECT_EQ(w->Grid->CellText(5, 1).toStdString(), c.kr);
        EXPECT_EQ(Hint(3), std::string("Rigidezza lungo X in ") + c.translational);
        EXPECT_EQ(Hint(4), std::string("Rigidezza lungo Y in ") + c.translational);
        EXPECT_EQ(Hint(5), std::string("Rigidezza rotazionale in ") + c.rotational);
    }
}
