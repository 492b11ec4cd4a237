// The panel elevation window with the opening and panel property panels open: modify mode
// applies the ticked opening fields to the opening clicked, and picks and level changes reload
// the panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "analysis/Uncheck.h"
#include "drawings/F2dpannello.h"
#include "drawings/Ftbcur.h"
#include "drawings/U2dpannello.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uliv.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "platform/Pform.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/ElevationFixture.h"

namespace {

class PanelWindowPanels : public ElevationFixture {
protected:
    void SetUp() override {
        ElevationFixture::SetUp();
        ASSERT_TRUE(OpenWindow(WindowId::frmDisPan));
        Flush();
        w = static_cast<TfrmDisPan*>(FormWidget(frmDisPan));
        half = livTable[1].height / 2;
        w->SetTargetKind(4);
        w->SetEditMode(1);
    }
    void TearDown() override {
        for (TtbCur* p : {static_cast<TtbCur*>(tbCurApn), static_cast<TtbCur*>(tbCurPan),
                          static_cast<TtbCur*>(tbCurSol), static_cast<TtbCur*>(tbCurTir)})
            if (p) p->Form().CloseForm();
        ElevationFixture::TearDown();
    }
    void Click(IntPoint world, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const IntPoint c = w->Drawing()->WorldToClient(world);
        const QPointF p(c.x, c.y);
        QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, mods);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, mods);
        QCoreApplication::sendEvent(w, &release);
    }
    // A point inside the first opening, seen from the front.
    IntPoint OnOpening() const {
        const AprEntry& e = panTables[1][0].aprs[0];
        return {-e.centre, e.sill - half + 600};
    }
    TfrmDisPan* w = nullptr;
    int32_t half = 0;
};

} // namespace

TEST_F(PanelWindowPanels, ModifyModeAppliesTheTickedFieldsToTheOpeningClicked) {
    // Without the opening panel a click inserts.
    Click({-1200, -half + 800});
    ASSERT_EQ(panTables[1][0].openingCount, 1);
    ShowCurrentPanel(4);
    Flush();
    ASSERT_TRUE(tbCurApn);
    tbCurApn->BtnModo->click();
    ASSERT_EQ(tbCurApn->modo, 1);
    const AprEntry before = panTables[1][0].aprs[0];
    // Only the ticked sill is applied; the opening is not inserted a second time.
    tbCurApn->ChkBoxY->setChecked(true);
    tbCurApn->EditY->setText("50.0");
    tbCurApn->EditX->setText("300.0");
    Click(OnOpening());
    ASSERT_EQ(panTables[1][0].openingCount, 1);
    EXPECT_EQ(statusText, LoadStr(30158));
    EXPECT_EQ(panTables[1][0].aprs[0].sill, 500); // 50 cm
    EXPECT_EQ(panTables[1][0].aprs[0].centre, before.centre);

    struct Case {
        const char* name;
        IntPoint at;
        const char* sill;
        int status;
        std::string note; // what the box said of the sill typed
    };
    const AprEntry placed = panTables[1][0].aprs[0];
    const std::string sill = "Apertura, quota inferiore";
    // 9999 cm is past the 999 cm the openings table takes too.
    for (const Case& c :
         {Case{"outside", {0, 3 * half}, "60.0", 30157, ""},
          Case{"away from the opening", {1200, -half + 100}, "60.0", 30159, ""},
          Case{"too high to fit", OnOpening(), "9999.0", 30156,
               FillText(LoadStr(61202), {sill, "999.0 cm"})}}) {
        SCOPED_TRACE(c.name);
        tbCurApn->EditY->setText(c.sill);
        Click(c.at);
        EXPECT_EQ(statusText, c.note + LoadStr(c.status));
        EXPECT_EQ(panTables[1][0].aprs[0].sill, placed.sill);
        EXPECT_EQ(panTables[1][0].openingCount, 1);
    }
    // A sill the box refuses stays as it was, and the status says so before what the change
    // did, which once wrote over it; the status bar shows it at once, as it once did not after
    // a click on an opening.
    aprEntryTemplate.sill = placed.sill;
    tbCurApn->EditY->setText("1.234,5");
    Click(OnOpening());
    EXPECT_EQ(panTables[1][0].aprs[0].sill, placed.sill);
    EXPECT_EQ(statusText, FillText(LoadStr(61200), {sill, "1.234,5"}) + LoadStr(30158));
    EXPECT_NE(w->StatusPanel(2).find(statusText), std::string::npos) << w->StatusPanel(2);
}

TEST_F(PanelWindowPanels, PickAndLevelChangeReloadThePanels) {
    Click({-1200, -half + 800});
    ASSERT_EQ(panTables[1][0].openingCount, 1);
    ShowCurrentPanel(4);
    Flush();
    ASSERT_TRUE(tbCurApn);
    tbCurApn->EditY->setText("1.0");
    // A Ctrl+click takes the opening into the template and shows it in the panel.
    Click(OnOpening(), Qt::ControlModifier);
    EXPECT_EQ(aprEntryTemplate.sill, panTables[1][0].aprs[0].sill);
    EXPECT_EQ(tbCurApn->EditY->text(),
              QString::number(panTables[1][0].aprs[0].sill / 10.0, 'f', 1));

    ShowCurrentPanel(2);
    Flush();
    ASSERT_TRUE(tbCurPan);
    tbCurPan->EditSp->setText("99.0");
    PostFormRequest(w, rqPrevLevel);
    ServiceChildRequests();
    // The panel now shows the template taken from the panel now displayed.
    EXPECT_EQ(tbCurPan->EditSp->text(), QString::number(panTemplate.coreThick / 10.0, 'f', 1));
}

TEST_F(PanelWindowPanels, FloorAndTieArrowsStepTheNumberInTheirBox) {
    // A direction the floors table takes is shown and kept as it is.
    solTemplate.joistAngle = 135;
    ShowCurrentPanel(3);
    Flush();
    ASSERT_TRUE(tbCurSol);
    EXPECT_EQ(tbCurSol->EditAlfa->text(), "135");
    tbCurSol->FormDeactivate();
    EXPECT_EQ(solTemplate.joistAngle, 135);
    struct Step {
        const char* from;
        bool up;
        const char* to;
    };
    // The arrows run over the box's own range, -360..360: past 90 and below 0 too.
    for (const Step& s : {Step{"135", true, "136"}, Step{"45", true, "46"}, Step{"45", false, "44"},
                          Step{"0", false, "-1"}, Step{"x", true, "0"}}) {
        SCOPED_TRACE(s.from);
        tbCurSol->EditAlfa->setText(s.from);
        (s.up ? tbCurSol->UpAlfa : tbCurSol->DownAlfa)->click();
        EXPECT_EQ(tbCurSol->EditAlfa->text(), s.to);
    }
    tbCurSol->EditAlfa->setText("30");
    tbCurSol->UpAlfa->click();
    tbCurSol->FormDeactivate();
    EXPECT_EQ(solTemplate.joistAngle, 31);
    tbCurSol->Form().CloseForm();
    Flush();

    // The tie's first abscissa, by a centimetre, past 999 cm as its box takes it.
    ShowCurrentPanel(5);
    Flush();
    ASSERT_TRUE(tbCurTir);
    tbCurTir->EditXi->setText("998");
    tbCurTir->UpXi->click();
    tbCurTir->UpXi->click();
    EXPECT_EQ(tbCurTir->EditXi->text(), "1000.0");
    tbCurTir->DownXi->click();
    tbCurTir->FormDeactivate();
    EXPECT_EQ(tirTemplate.abscissas[0], 9990); // 999 cm
    tbCurTir->Form().CloseForm();
    Flush();
}
