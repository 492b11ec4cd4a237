// The seismic action as the engineer set it, through the main window on the example house: a
// behaviour factor typed in Parametri sismici stays when "Fattori" is only looked at; the
// D.M. 1996 zone and structure factors stay through a switch to NTC 2008 and back; a typed
// return period replaced by a new nominal life is told; an emptied spectral factor box keeps
// its value and names the field.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbNorma.h"
#include "shell/FtbSismici.h"
#include "shell/FtbSpettro.h"
#include "shell/FtbStatici.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/QtTestApp.h"

namespace {

using C = CommandId;
using mainwindow::Flush;

class TypedFactors : public HazardGridProject {
protected:
    static TtbSpettrali* FactorsWindow() {
        return dynamic_cast<TtbSpettrali*>(FormWidget(tbSpettrali));
    }
    static TtbNorma* CodeWindow() {
        return Run(C::A_Contestonormativo) ? dynamic_cast<TtbNorma*>(FormWidget(tbNorma))
                                           : nullptr;
    }
    static TtbStatici* OptionsWindow() {
        return Run(C::A_OpzAnalisi) ? dynamic_cast<TtbStatici*>(FormWidget(tbStatici)) : nullptr;
    }
    // The note of a value a recomputation replaced, numbers as the locale writes them.
    static std::string Replaced(const std::string& field, const char* old, const char* now) {
        return FillText(LoadStr(62402),
                        {field, ToCp1252(Local(old)), ToCp1252(Local(now))});
    }
    std::vector<char> SavedBytes() const {
        std::ifstream in(m_project, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const SeismicSite& site = projectSettings.seismicSite;
};

} // namespace

// qo 2,00 and qv 1,00 typed on the SLV tab and saved; "Fattori" opened only to look and closed:
// the file saved again is the same to the byte, the window showed the typed pair, and Analisi
// reads it. Once the window computed q again each time it showed (3,60 / 1,50), in silence.
// A height regularity chosen there is an input of q: q follows it, and the typed pair it
// replaces is told.
TEST_F(TypedFactors, LookingAtTheFactorsWindowKeepsATypedBehaviourFactor) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    TtbSismici* w = SiteWindow();
    ASSERT_NE(w, nullptr);
    w->TabControl->setCurrentIndex(2);
    Flush();
    TypeAndTab(w->Qo, "2.00");
    TypeAndTab(w->Qv, "1.00");
    ASSERT_EQ(site.spectrumFactor[2], (std::array<int16_t, 2>{200, 100}));
    // The reference is a save of the unchanged project: the first save after an edit also
    // stores that the data were being edited, which the second does not.
    ASSERT_TRUE(Run(C::F_Salva));
    ASSERT_TRUE(Run(C::F_Salva));
    const std::vector<char> saved = SavedBytes();
    ASSERT_FALSE(saved.empty());

    w->GuidaFattoriO->click();
    Flush(); // the first reload comes with the first paint
    TtbSpettrali* f = FactorsWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->qo->text(), Local("2.00"));
    EXPECT_EQ(f->qv->text(), Local("1.00"));
    EXPECT_EQ(modelState[0], 1); // nothing to save
    CloseForm(tbSpettrali);
    Flush();
    EXPECT_EQ(w->Qo->text(), Local("2.00"));
    ASSERT_TRUE(Run(C::F_Salva));
    EXPECT_EQ(SavedBytes(), saved);

    CloseForm(tbSismici);
    Flush();
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(site.spectrumFactor[2], (std::array<int16_t, 2>{200, 100}));

    // Not regular in height: Kr 0,80, q = 0,80 x 2,00 x 1,80 = 2,88 and qv 1,50, the typed
    // pair replaced and told.
    w = SiteWindow();
    ASSERT_NE(w, nullptr);
    w->TabControl->setCurrentIndex(2);
    Flush();
    w->GuidaFattoriO->click();
    Flush();
    f = FactorsWindow();
    ASSERT_NE(f, nullptr);
    Choose(f->CmbRegoh, 1);
    EXPECT_EQ(f->Kr->text(), Local("0.80"));
    EXPECT_EQ(f->qo->text(), Local("2.88"));
    EXPECT_EQ(f->qv->text(), Local("1.50"));
    EXPECT_EQ(site.spectrumFactor[2], (std::array<int16_t, 2>{288, 150}));
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(Status(), Replaced("Fattore dello spettro orizzontale Slv", "2.00", "2.88") +
                            Replaced("Fattore dello spettro verticale Slv", "1.00", "1.50"));
    // A q that was what its inputs gave follows them in silence.
    const std::string told = Status();
    Choose(f->CmbTipom, 1);
    EXPECT_EQ(f->qo->text(), Local("3.60"));
    EXPECT_EQ(Status(), told);
}

// Kr, Ka and au/a1 of "Fattori" emptied and left by Tab: each keeps its value, nothing is
// stored, and the status names the field.
TEST_F(TypedFactors, AnEmptiedSpectralFactorKeepsItsValueAndSaysSo) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    TtbSismici* w = SiteWindow();
    ASSERT_NE(w, nullptr);
    w->TabControl->setCurrentIndex(2);
    Flush();
    w->GuidaFattoriO->click();
    Flush();
    TtbSpettrali* f = FactorsWindow();
    ASSERT_NE(f, nullptr);
    const std::pair<QLineEdit*, int> boxes[] = {{f->Kr, 24212}, {f->Ka, 24216}, {f->Rs, 24217}};
    for (const auto& [box, name] : boxes) {
        SCOPED_TRACE(LoadStr(name));
        const QString shown = box->text();
        ASSERT_FALSE(shown.isEmpty());
        const auto stored = binio::ToImage(projectSettings);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        ASSERT_TRUE(box->text().isEmpty());
        QTest::keyClick(box, Qt::Key_Tab);
        Flush();
        EXPECT_EQ(binio::ToImage(projectSettings), stored);
        EXPECT_EQ(box->text(), shown);
        EXPECT_EQ(Status(), FieldRefusedText(LoadStr(name), LoadStr(62401)));
    }
}

// The D.M. 1996 zone 1 with beta1 1,50 and beta2 1,20, and the constant pushover distribution
// of NTC 2008: the code switched to NTC 2008 and back keeps them all, in the window and in the
// saved file. Once the switch put back zone 3, 2,00 and 2,00 (the acceleration 0,400 -> 0,160 g)
// and both distributions, in silence. The foundation factor fs1 typed 2,50 for NTC 2008 gives
// way to D.M. 1996's 3,00, told, and comes back with NTC 2008.
TEST_F(TypedFactors, EachCodesValuesStayThroughASwitchAndBack) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    TtbStatici* o = OptionsWindow();
    ASSERT_NE(o, nullptr);
    Choose(o->CmbAcc, 1);
    ASSERT_EQ(projectSettings.pushoverDistribution, 1);
    CloseForm(tbStatici);
    Flush();

    // Dati > Fondazioni, fs1 of the first type.
    ASSERT_TRUE(Run(C::D_Fondazioni));
    auto* fnd = dynamic_cast<TzkGrid*>(FormWidget(grxFnd));
    ASSERT_NE(fnd, nullptr);
    constexpr int kFs1Column = 13;
    ASSERT_NO_FATAL_FAILURE(KeysIntoCell(fnd, kFs1Column, 0, Local("2.5")));
    ASSERT_EQ(fndTable[0].safetyFactorStatic, 250);
    CloseForm(grxFnd);
    Flush();

    TtbNorma* n = CodeWindow();
    ASSERT_NE(n, nullptr);
    n->RadioItems->button(1)->click();
    Flush();
    ASSERT_EQ(projectSettings.normativeCode, 1);
    EXPECT_EQ(fndTable[0].safetyFactorStatic, 300);
    // The types came from a file, which keeps each type's pair for each code: the value typed
    // is told, each code's own giving way to the other's is not.
    EXPECT_EQ(Status(), Replaced("Tipo di fondazione 1: fs1", "2.50", "3.00"));
    TtbSismici* w = SiteWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PanelNtc96->isVisible());
    Choose(w->CmbZonaDM, 1);
    TypeAndTab(w->Be196, "1.50");
    TypeAndTab(w->Be296, "1.20");
    ASSERT_EQ(site.dmZone, 1);
    ASSERT_EQ(site.dmStructure1, 150);
    ASSERT_EQ(site.dmStructure2, 120);
    const QString pga = w->LbPga96->text();

    for (int code : {0, 1}) {
        n = CodeWindow();
        ASSERT_NE(n, nullptr);
        n->RadioItems->button(code)->click();
        Flush();
        ASSERT_EQ(projectSettings.normativeCode, code);
        EXPECT_EQ(fndTable[0].safetyFactorStatic, code == 0 ? 250 : 300);
    }
    // The D.M. 1996 values were not replaced: only the foundation factor is told.
    EXPECT_EQ(Status(), Replaced("Tipo di fondazione 1: fs1", "2.50", "3.00"));
    w = SiteWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CmbZonaDM->currentIndex(), 1);
    EXPECT_EQ(w->Be196->text(), Local("1.50"));
    EXPECT_EQ(w->Be296->text(), Local("1.20"));
    EXPECT_EQ(w->LbPga96->text(), pga);

    ASSERT_TRUE(SaveAndReopen());
    EXPECT_EQ(projectSettings.normativeCode, 1);
    EXPECT_EQ(site.dmZone, 1);
    EXPECT_EQ(site.dmIntensity, 10);
    EXPECT_EQ(site.dmStructure1, 150);
    EXPECT_EQ(site.dmStructure2, 120);
    n = CodeWindow();
    ASSERT_NE(n, nullptr);
    n->RadioItems->button(0)->click();
    Flush();
    EXPECT_EQ(projectSettings.pushoverDistribution, 1);
    o = OptionsWindow();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->CmbAcc->currentIndex(), 1);
}

// SLO's return period typed 40 years, SLV's ag typed; then VN 100 years: both are replaced by
// what the new reference life gives, and both are told. Once only the ag was.
TEST_F(TypedFactors, ATypedReturnPeriodReplacedByANewLifeIsTold) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    TtbSismici* w = SiteWindow();
    ASSERT_NE(w, nullptr);
    TypeAndTab(w->Pro, "40");
    ASSERT_EQ(site.returnPeriod[0], 40);
    w->TabControl->setCurrentIndex(2);
    Flush();
    TypeAndTab(w->Ag, "0.400");
    ASSERT_EQ(site.hazardAg[2], 400);

    Choose(w->CmbTipo, 2); // VN 100 years, class II: VR 100
    ASSERT_EQ(site.returnPeriod, (std::array<int16_t, 4>{60, 101, 949, 1950}));
    EXPECT_EQ(w->Pro->text(), QStringLiteral("60"));
    EXPECT_EQ(Status(), Replaced("Periodo di ritorno Slo", "40 anni", "60 anni") +
                            Replaced("ag di pericolosit\xE0 Slv", "0.400 g",
                                     (w->Ag->text().toStdString() + " g").c_str()));
}
