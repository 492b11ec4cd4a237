// The copy-floors window: its level lists follow the model and the current level, choosing the
// target makes it current, and the buttons copy with the boxes' choice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "model/Ueedf.h"
#include "platform/Pform.h"
#include "shell/FtbCopia.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/WindowFixture.h"

namespace {

// Fixture: a model with three levels, three nodes and two level-1 panels to copy from, with level
// 1 current before the window opens.
class CopyFloorsUi : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        LivRec rec;
        DefaultLiv(rec, 3.0);
        // Inserting at index livCount appends a level, so the loop tops the new model up to three
        // levels, whatever it started with.
        while (modelCounts.livCount < 3)
            ASSERT_EQ(InsertLiv(static_cast<int16_t>(modelCounts.livCount), &rec), 1);
        for (auto [x, y] : {std::pair{0, 0}, {5000, 0}, {5000, 4000}}) {
            NodRec n{};
            n.x = x;
            n.y = y;
            ASSERT_TRUE(InsertNod(nodTable.count() + 1, &n));
        }
        // Panels join nodes 1-2 and 2-3, so level 1 holds exactly two panels to copy.
        for (auto [a, b] : {std::pair{1, 2}, {2, 3}})
            ASSERT_EQ(InsertPan(panTables[1].count() + 1, 1, a, b, panTemplate),
                      PanInsert::Inserted);
        SelectCurrent(ikLiv, 1);
    }
    void TearDown() override {
        CloseForm(tbCopia);
        // Deleting the closed window now keeps it from outliving the model that the base TearDown
        // frees.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NewModelWindowTest::TearDown();
    }
};

} // namespace

TEST_F(CopyFloorsUi, ListsLevelsAndCopiesOntoTheChosenTarget) {
    ScriptedHost host;
    ShowCopyFloorsWindow();
    auto* window = dynamic_cast<TtbCopia*>(FormWidget(tbCopia));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Copia piani");
    ASSERT_EQ(window->CmbCopiaDa->count(), 3);
    EXPECT_EQ(window->CmbCopiaDa->itemText(2), "Liv. 2");
    EXPECT_EQ(window->CmbCopiaDa->currentIndex(), 2);
    EXPECT_EQ(window->CmbCopiaSu->currentIndex(), 1);

    // The target is the current level.
    window->CmbCopiaSu->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it to run the handler that makes
    // the target current.
    emit window->CmbCopiaSu->activated(2);
    EXPECT_EQ(currentLiv, 2);
    window->FormActivate();
    EXPECT_EQ(window->CmbCopiaDa->currentIndex(), 0);
    window->CmbCopiaDa->setCurrentIndex(1);

    window->ChkSol->setChecked(false);
    // With ChkSol unchecked, level 1's two panels land on level 2.
    window->BtnAggiungi->click();
    EXPECT_EQ(panTables[2].count(), 2);
    // Nothing of the target goes without the question; declined, nothing changes.
    host.answer = false;
    // Clona must ask one question first; declining it leaves level 2's two panels and no batch
    // edit open.
    window->BtnClona->click();
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(panTables[2].count(), 2);
    EXPECT_FALSE(batchEditActive);
}
