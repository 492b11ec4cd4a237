// The seismic site, spectral factors, code context and analysis options windows: their panels
// by code, the controls they enable, the commits of their edits and lists, and the commits run
// when another window becomes the active one.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <memory>

#include "analysis/Unsismici.h"
#include "model/Ubinio.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/FtbNorma.h"
#include "shell/FtbSismici.h"
#include "shell/FtbSpettro.h"
#include "shell/FtbStatici.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "tests/support/FakeForms.h"
#include "tests/support/HazardCsv.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/WidgetOverlap.h"
#include "tests/support/WindowFixture.h"

namespace {

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString Str(int id) {
    return FromCp1252(LoadStr(id));
}

// Another child window of the frame, whose activation deactivates the settings window.
class OtherForm : public PForm {
public:
    explicit OtherForm(FormHandle** global) : PForm(PFormStyle::MdiChild, global) {}
};

class SettingsWindows : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        const char* dir = std::getenv("VAK_PROGRAM_FOLDER");
        programFolder = dir ? std::string(dir) + "/" : std::string();
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(1200, 900);
        m_frame->show();
        m_frame->activateWindow();
        SetMdiFrame(m_frame.get());
        Flush();
        Arm();
    }
    void TearDown() override {
        CloseChildForms();
        m_frame.reset();
        SetMdiFrame(nullptr);
        Flush();
        QLocale::setDefault(QLocale::c());
        programFolder.clear();
        NewModelWindowTest::TearDown();
    }
    static void Arm() {
        modelState[0] = 1;
        modelState[6] = 1;
    }
    static bool Reported() { return modelState[6] == 0; }

    // Another window of the frame becomes the active one.
    void ActivateOther() {
        if (!m_other)
            (new OtherForm(&m_other))->ShowForm();
        else
            BringToFront(m_other);
        Flush();
    }
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::MouseFocusReason);
        edit->setText(text);
        edit->setModified(true);
    }
    // Typed key by key into the box, over what it showed; not yet left.
    static void Keys(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void PressTab(QWidget* w) {
        QTest::keyClick(w, Qt::Key_Tab);
        Flush();
    }
    static void PressEnter(QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }
    static void Choose(QComboBox* list, int item) {
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
    static TtbSismici* Site() { return static_cast<TtbSismici*>(FormWidget(tbSismici)); }
    // The site given by its coordinates, with its hazard and spectra; the window open on SLV.
    TtbSismici* OpenOnSlv(int32_t longitude, int32_t latitude) {
        site.zoneChoice = 5;
        site.coordinateMode = 1;
        site.siteLongitude = longitude;
        site.siteLatitude = latitude;
        if (!LoadHazardTable()) return nullptr;
        UpdateSiteSpectra();
        ShowSeismicSiteWindow();
        Site()->TabControl->setCurrentIndex(2);
        Flush();
        return Site();
    }
    static TtbStatici* Options() { return static_cast<TtbStatici*>(FormWidget(tbStatici)); }

    SeismicSite& site = projectSettings.seismicSite;
    ScriptedHost box;
    std::unique_ptr<QMdiArea> m_frame;
    FormHandle* m_other = nullptr;
};

} // namespace

TEST_F(SettingsWindows, SiteWindowShowsTheNtc08PanelWithItsLists) {
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->Frame(), w); // a child window of the frame
    EXPECT_EQ(w->windowTitle(), Str(24100));
    EXPECT_EQ(GuideTopicOf(w), GuideTopic::Site);
    EXPECT_TRUE(w->PanelNtc08->isVisible());
    EXPECT_FALSE(w->PanelNtc96->isVisible());
    EXPECT_TRUE(w->DefaultGeo->isHidden());
    ASSERT_EQ(w->CmbZona08->count(), 6);
    EXPECT_EQ(w->CmbZona08->itemText(5), QStringLiteral("da Lat/Long"));
    ASSERT_EQ(w->CmbTopo->count(), 12);
    EXPECT_EQ(w->CmbTopo->itemText(0), QStringLiteral("T1  [0%]"));
    EXPECT_EQ(w->CmbTopo->itemText(11), QStringLiteral("T4  [100%]"));
    EXPECT_EQ(w->CmbClasse->itemText(3), QStringLiteral("4 strategica"));
    EXPECT_EQ(w->TabControl->tabText(2), QStringLiteral("sl. Salv.Vita"));
    EXPECT_EQ(w->VnVr->text(), QStringLiteral("50/50"));
    EXPECT_EQ(w->Prv->text(), QStringLiteral("475"));

    // A new project is not seismic: everything but the site choice and the reduction is off.
    EXPECT_EQ(w->CmbZona08->currentIndex(), 0);
    EXPECT_FALSE(w->Lat->isEnabled());
    EXPECT_EQ(w->Lat->text(), QString());
    for (QWidget* c : std::initializer_list<QWidget*>{w->CmbClasse, w->Pro, w->Ag, w->Qv, w->Fo1,
                                                      w->DefaultSpettri, w->GuidaFattoriO})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w->Rsr08->isEnabled());

    // Labels and visibility by tab.
    EXPECT_EQ(w->LbQo->text(), Str(24102));
    EXPECT_EQ(w->TabControl->toolTip(), Str(24101));
    w->TabControl->setCurrentIndex(2);
    EXPECT_EQ(w->LbQo->text(), QStringLiteral("q"));
    EXPECT_EQ(w->Qo->text(), QStringLiteral("3.60"));
    w->TabControl->setCurrentIndex(3);
    EXPECT_EQ(w->TabControl->toolTip(), Str(24105));
    for (QWidget* c : std::initializer_list<QWidget*>{w->Qo, w->Qv, w->LbQo, w->LbQv,
                                                      w->GuidaFattoriO, w->GuidaFattoriV})
        EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(w->Ao->isVisible());

    // The opener brings the open window back instead of making another.
    ShowSeismicSiteWindow();
    EXPECT_EQ(Site(), w);
    EXPECT_EQ(m_frame->subWindowList().size(), 1);
}

TEST_F(SettingsWindows, ChoosingTheSiteByCoordinatesEnablesThem) {
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    Choose(w->CmbZona08, 5);
    EXPECT_EQ(site.coordinateMode, 1);
    EXPECT_TRUE(Reported());
    EXPECT_TRUE(w->Lat->isEnabled());
    EXPECT_EQ(w->Lat->text(), QStringLiteral("41.854"));
    EXPECT_EQ(w->CmbZona08->palette().color(QPalette::Base),
              QApplication::palette(w->CmbZona08).color(QPalette::Button));
    EXPECT_TRUE(w->Ag->isEnabled());
    EXPECT_GT(site.hazardAg[0], 0);
    EXPECT_EQ(w->Fo1->text(), w->Fo->text());

    Choose(w->CmbZona08, 2);
    EXPECT_EQ(site.coordinateMode, 0);
    EXPECT_FALSE(w->Lat->isEnabled());
    EXPECT_EQ(w->Lng->text(), QString());
    EXPECT_EQ(w->CmbZona08->palette().color(QPalette::Base),
              QApplication::palette(w->CmbZona08).color(QPalette::Base));
    EXPECT_TRUE(box.messages.empty());
}

TEST_F(SettingsWindows, BothCoordinatesTypedAreLookedUpOnceWhenTheWindowIsLeft) {
    site.zoneChoice = 5;
    site.coordinateMode = 1;
    site.siteLongitude = 18170; // Lecce
    site.siteLatitude = 40350;
    ASSERT_TRUE(LoadHazardTable());
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    Flush();
    Arm();

    // To Milan: leaving the latitude for the longitude commits nothing yet.
    Type(w->Lat, QStringLiteral("45.464"));
    Type(w->Lng, QStringLiteral("9.19"));
    EXPECT_EQ(site.siteLatitude, 40350);
    ActivateOther();
    EXPECT_TRUE(box.messages.empty()) << box.messages.front();
    EXPECT_EQ(site.siteLatitude, 45464);
    EXPECT_EQ(site.siteLongitude, 9190);
    EXPECT_LT(site.hazardAg[2], 60);
    EXPECT_EQ(site.spectrumAg[2][0], site.hazardAg[2]);
    EXPECT_TRUE(Reported());
    EXPECT_EQ(w->Lat->text(), QStringLiteral("45.464"));
    EXPECT_FALSE(w->Lat->isModified());
}

TEST_F(SettingsWindows, EnterCommitsAClampedReturnPeriod) {
    site.zoneChoice = 2;
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    Type(w->Prv, QStringLiteral("3000"));
    PressEnter(w->Prv);
    EXPECT_EQ(site.returnPeriod[2], 2475);
    EXPECT_EQ(w->Prv->text(), QStringLiteral("2475"));
    EXPECT_EQ(site.hazardAg[2], 461); // zone 2 at 2475 years
    EXPECT_TRUE(Reported());

    // Leaving an edit the user did not change stores nothing back.
    Arm();
    w->Pro->setFocus();
    w->Prd->setFocus();
    ActivateOther();
    EXPECT_EQ(modelState[6], 1);
}

TEST_F(SettingsWindows, ValuesFollowTheLocaleDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    site.zoneChoice = 5;
    site.coordinateMode = 1;
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    EXPECT_EQ(w->Lat->text(), QStringLiteral("41,854"));
    Type(w->Lat, QStringLiteral("45,464"));
    PressEnter(w->Lat);
    EXPECT_EQ(site.siteLatitude, 45464);
}

TEST_F(SettingsWindows, SiteWindowUnderDm96) {
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    const int ntcWidth = w->width();
    projectSettings.normativeCode = 1;
    PostFormRequest(tbSismici, rqRefresh);
    Flush();
    EXPECT_EQ(w->windowTitle(), Str(24106));
    EXPECT_EQ(GuideTopicOf(w), GuideTopic::Site);
    // F1 is answered in one place for every window: a key of the window's own would take it
    // first.
    int helpKeys = 0;
    for (const QShortcut* key : w->findChildren<QShortcut*>())
        helpKeys += key->key() == QKeySequence(QKeySequence::HelpContents);
    EXPECT_EQ(helpKeys, 0);
    EXPECT_FALSE(w->PanelNtc08->isVisible());
    EXPECT_TRUE(w->PanelNtc96->isVisible());
    EXPECT_LT(w->width(), ntcWidth); // fitted to the smaller panel
    EXPECT_EQ(w->LbPga96->text(), QStringLiteral("0.2800 g"));

    Choose(w->CmbZonaDM, 1);
    EXPECT_EQ(site.dmIntensity, 10);
    EXPECT_EQ(w->Cs96->text(), QStringLiteral("0.10"));
    EXPECT_EQ(w->LbPga96->text(), QStringLiteral("0.4000 g"));
    EXPECT_TRUE(Reported());

    // The elastic limit typed and left with the window: clamped, saved, and the stored safety
    // values it entered go with the analysis.
    Arm();
    Type(w->Vke96, QStringLiteral("2"));
    ActivateOther();
    EXPECT_EQ(site.dmSafetyElastic, 100);
    EXPECT_EQ(w->Vke96->text(), QStringLiteral("1.00"));
    EXPECT_TRUE(Reported());
    // So does the collapse limit, which also divides the seismic summary.
    Arm();
    Type(w->Vku96, QStringLiteral("2"));
    ActivateOther();
    EXPECT_EQ(site.dmSafetyUltimate, 120);
    EXPECT_EQ(w->Vku96->text(), QStringLiteral("1.20"));
    EXPECT_TRUE(Reported());
}

TEST_F(SettingsWindows, SpectralFactorsFromTheGuideButton) {
    site.zoneChoice = 2;
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    w->TabControl->setCurrentIndex(2);
    w->GuidaFattoriO->click();
    ASSERT_NE(tbSpettrali, nullptr);
    auto* f = static_cast<TtbSpettrali*>(FormWidget(tbSpettrali));
    EXPECT_EQ(f->CmbRegoh->itemText(1), QStringLiteral("Non regolare"));
    Flush(); // the first reload comes with the first refresh
    // Shown, not computed: the pair a new project holds is what its factors give.
    EXPECT_EQ(f->qo->text(), QStringLiteral("3.60"));
    EXPECT_EQ(f->qv->text(), QStringLiteral("1.50"));
    EXPECT_EQ(f->EtaO->text(), QStringLiteral("0.66"));
    EXPECT_EQ(site.spectrumFactor[2][0], 360);
    EXPECT_FALSE(Reported());

    // Kr typed: q = 0.80 x 2.00 x 1.80; the q it replaces was what its factors gave, and
    // follows in silence. The site window reloads too.
    statusText.clear();
    Type(f->Kr, QStringLiteral("0.8"));
    PressEnter(f->Kr);
    EXPECT_EQ(f->qo->text(), QStringLiteral("2.88"));
    EXPECT_TRUE(Reported());
    EXPECT_EQ(statusText, "");
    Flush();
    EXPECT_EQ(w->Qo->text(), QStringLiteral("2.88"));
    Choose(f->CmbTipom, 1);
    EXPECT_EQ(f->Ka->text(), QStringLiteral("2.50"));
    EXPECT_EQ(f->qo->text(), QStringLiteral("3.60"));

    // A typed factor is committed when the window is closed; it goes with the site window.
    Type(f->Rs, QStringLiteral("1.00"));
    w->GuidaFattoriV->click();
    EXPECT_EQ(FormWidget(tbSpettrali), f);
    CloseForm(tbSismici);
    Flush();
    EXPECT_EQ(tbSpettrali, nullptr);
    EXPECT_EQ(site.overstrengthRatio, 100);
}

TEST_F(SettingsWindows, CodeContextSwitchesTheCodeAndTheOpenWindows) {
    ShowSeismicSiteWindow();
    ShowAnalysisOptionsWindow();
    ShowCodeContextWindow();
    ASSERT_NE(tbNorma, nullptr);
    auto* n = static_cast<TtbNorma*>(FormWidget(tbNorma));
    EXPECT_EQ(n->windowTitle(), Str(24230));
    EXPECT_EQ(n->ItemIndex(), 0);
    EXPECT_EQ(n->RadioItems->button(1)->text(), QStringLiteral("Ntc 1996 /  1987"));

    Arm();
    n->RadioItems->button(0)->click(); // the item already selected
    EXPECT_EQ(modelState[6], 1);

    // The distribution chosen for NTC 2008 stays; D.M. 1996 scans the linear one alone.
    n->RadioItems->button(1)->click();
    EXPECT_EQ(projectSettings.normativeCode, 1);
    EXPECT_EQ(projectSettings.pushoverDistribution, 2);
    EXPECT_EQ(ScannedDistributionCount(), 1);
    EXPECT_TRUE(Reported());
    Flush();
    EXPECT_TRUE(Site()->PanelNtc96->isVisible());
    EXPECT_TRUE(Options()->BoxPsh96->isVisible());
    EXPECT_FALSE(Options()->CmbAcc->isEnabled());

    // Activated again, it shows the code in force.
    projectSettings.normativeCode = 0;
    ShowCodeContextWindow();
    Flush();
    EXPECT_EQ(n->ItemIndex(), 0);
}

TEST_F(SettingsWindows, OptionsWindowByCode) {
    ShowAnalysisOptionsWindow();
    TtbStatici* w = Options();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), Str(23760));
    EXPECT_EQ(GuideTopicOf(w), GuideTopic::Site);
    EXPECT_TRUE(w->BoxPsh08->isVisible());
    EXPECT_FALSE(w->BoxLico96->isVisible());
    EXPECT_EQ(w->Xhi->text(), QStringLiteral("0.05"));
    EXPECT_EQ(w->Dimx->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->Ema->text(), QStringLiteral("5"));
    EXPECT_EQ(w->Fro->text(), QStringLiteral("Auto"));
    EXPECT_FALSE(w->Fro->isEnabled());
    EXPECT_FALSE(w->ChkSlo->isChecked());
    EXPECT_TRUE(w->ChkSld->isChecked());
    EXPECT_TRUE(w->ChkSlv->isChecked());
    EXPECT_EQ(w->CmbAcc->currentIndex(), 2);
    EXPECT_EQ(w->CmbAcc->itemText(2), QStringLiteral("Lineare e Costante"));
    EXPECT_EQ(w->CmbLico->currentText(), QStringLiteral("LC2 medio"));
    EXPECT_EQ(w->Nds08->text(), QStringLiteral("8"));

    // Unticking SLV leaves it analysed and unreported; ticking SLC reports.
    Arm();
    w->ChkSlv->click();
    EXPECT_EQ(projectSettings.limitStateMask, 6);
    EXPECT_EQ(modelState[6], 1);
    w->ChkSlc->click();
    EXPECT_EQ(projectSettings.limitStateMask, 14);
    EXPECT_TRUE(Reported());
    Flush();
    EXPECT_TRUE(w->ChkSlv->isChecked()); // ticked again by the reload

    Choose(w->CmbNuovo, 1);
    Flush();
    EXPECT_EQ(w->CmbLico->currentText(), QStringLiteral("LC3 alto"));
    EXPECT_EQ(w->CmbNuovo96->currentIndex(), 1);

    Type(w->Nds08, QStringLiteral("12"));
    PressEnter(w->Nds08);
    EXPECT_EQ(projectSettings.incidenceAngleCount, 12);

    projectSettings.normativeCode = 1;
    projectSettings.pushoverDistribution = 1;
    PostFormRequest(tbStatici, rqRefresh);
    Flush();
    EXPECT_EQ(w->windowTitle(), Str(23761));
    EXPECT_FALSE(w->BoxPsh08->isVisible());
    EXPECT_TRUE(w->BoxLico96->isVisible());
    EXPECT_FALSE(w->CmbAcc->isEnabled());
    EXPECT_EQ(w->CmbAcc->currentIndex(), 1);
    EXPECT_EQ(w->Nds96->text(), QStringLiteral("12"));
    EXPECT_EQ(w->Dmax->text(), QStringLiteral("10.00"));
}

// Every label, edit, box and list of the settings windows has a place of its own, in both
// codes' layouts (the partialisation box once lay over the third row of its group).
TEST_F(SettingsWindows, NoTwoControlsShareAPlace) {
    ShowAnalysisOptionsWindow();
    ShowSeismicSiteWindow();
    ShowCodeContextWindow();
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        projectSettings.normativeCode = static_cast<int16_t>(code);
        for (FormHandle* form : {tbStatici, tbSismici, tbNorma}) {
            PostFormRequest(form, rqRefresh);
            Flush();
            for (const std::string& pair : OverlappingWidgets(FormWidget(form)))
                ADD_FAILURE() << FormWidget(form)->windowTitle().toStdString() << ": " << pair;
        }
    }
    // The partialisation box has a row of its own below the three edits.
    TtbStatici* w = Options();
    EXPECT_GT(w->ChkParz->geometry().top(), w->Ra2->geometry().bottom());
}

TEST_F(SettingsWindows, LeavingTheOptionsWindowCommitsWhatWasTyped) {
    projectSettings.seismicSite.planDimMax = 12345; // shown to the millimetre kept
    ShowAnalysisOptionsWindow();
    TtbStatici* w = Options();
    EXPECT_EQ(w->Dimx->text(), QStringLiteral("12.345"));

    // SLV at 80 % with SLC at 85: the SLC share is lowered, and its own edit, left untouched,
    // does not put it back; the plan dimension left untouched is not stored back either.
    Type(w->Xhi, QStringLiteral("0.10"));
    Type(w->Frv, QStringLiteral("80"));
    ActivateOther();
    EXPECT_EQ(projectSettings.seismicSite.dampingPct, 10);
    EXPECT_EQ(projectSettings.residualForceSlv, 80);
    EXPECT_EQ(projectSettings.residualForceSlc, 80);
    EXPECT_EQ(projectSettings.seismicSite.planDimMax, 12345);
    EXPECT_TRUE(Reported());
    Flush();
    EXPECT_EQ(w->Frc->text(), QStringLiteral("80"));
}

// A refused text never stays in its box: after Enter, after the box is left and when the window
// is left, the box shows what is stored, and the status text says what became of the text, the
// field named; under the Italian locale the limit carries its comma.
TEST_F(SettingsWindows, BoxesShowWhatIsStoredAndTheStatusSaysWhy) {
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "it_IT" : "C");
        QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());
        box.decimalSeparator = italian ? ',' : '.';
        site.zoneChoice = 2;
        ShowSeismicSiteWindow();
        ShowAnalysisOptionsWindow();
        TtbStatici* o = Options();
        TtbSismici* w = Site();
        Flush();
        const QString eccentricity = o->Ema->text();

        // Enter: a whole-number box refuses 2.5 and shows its value again.
        Type(o->Ema, QStringLiteral("2.5"));
        PressEnter(o->Ema);
        EXPECT_EQ(o->Ema->text(), eccentricity);
        EXPECT_EQ(statusText, FillText(LoadStr(61201), {LoadStr(24250), "2.5"}));

        // Leaving the box for another: two separators refused, the box shows the value.
        const QString sharing = o->Rsn->text();
        Type(o->Rsn, QStringLiteral("1.234,5"));
        o->Ra1->setFocus(Qt::TabFocusReason);
        Flush();
        EXPECT_EQ(o->Rsn->text(), sharing);
        EXPECT_NE(statusText.find("1.234,5"), std::string::npos) << statusText;

        // The damping typed as a percentage: brought to 0,55 and told how it is written.
        Type(o->Xhi, QStringLiteral("5"));
        PressEnter(o->Xhi);
        EXPECT_EQ(site.dampingPct, 55);
        EXPECT_EQ(o->Xhi->text(), italian ? QStringLiteral("0,55") : QStringLiteral("0.55"));
        EXPECT_NE(statusText.find(italian ? "0,55" : "0.55"), std::string::npos) << statusText;
        EXPECT_NE(statusText.find(italian ? "0,05" : "0.05"), std::string::npos) << statusText;

        // Two bad boxes of the site window left with it (typed, the focus not moved between
        // them): both are told.
        BringToFront(tbSismici);
        Flush();
        for (auto [edit, text] :
             {std::pair{w->Prv, QString()}, std::pair{w->Pro, QStringLiteral("1e9")}}) {
            edit->setText(text);
            edit->setModified(true);
        }
        ActivateOther();
        EXPECT_EQ(site.returnPeriod[2], 475); // an emptied box keeps its value
        EXPECT_EQ(site.returnPeriod[0], 2475);
        EXPECT_EQ(w->Prv->text(), QStringLiteral("475"));
        EXPECT_EQ(w->Pro->text(), QStringLiteral("2475"));
        EXPECT_NE(statusText.find("Periodo di ritorno Slo"), std::string::npos) << statusText;
        EXPECT_NE(statusText.find("Periodo di ritorno Slv"), std::string::npos) << statusText;
        CloseChildForms();
        Flush();
    }
    QLocale::setDefault(QLocale::c());
}

// A coordinate or a return period the hazard grid has nothing for is refused after the grid's
// message: the site keeps what it had, and the status names the field and says nothing was
// stored, never a limit the text was brought to on the way.
TEST_F(SettingsWindows, AValueTheHazardRefusesIsNotToldAsClamped) {
    site.zoneChoice = 5;
    site.coordinateMode = 1;
    site.siteLongitude = 11250; // Florence
    site.siteLatitude = 43770;
    ASSERT_TRUE(LoadHazardTable());
    const auto before = site;
    const std::string refused = LoadStr(62400);
    struct Case {
        const char* name;
        QLineEdit* (*edit)();
        QString typed;
        bool gridMissing;
        std::string field;
    };
    const Case cases[] = {
        {"latitude below 0", [] { return Site()->Lat; }, QStringLiteral("-1"), false,
         LoadStr(61220)},
        {"longitude below 0", [] { return Site()->Lng; }, QStringLiteral("-5"), false,
         LoadStr(61221)},
        {"latitude outside the grid", [] { return Site()->Lat; }, QStringLiteral("60"), false,
         LoadStr(61220)},
        {"return period below 30 without the grid", [] { return Site()->Prv; },
         QStringLiteral("10"), true, FillText(LoadStr(61222), {LoadStr(24181 + 2)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = programFolder;
        if (c.gridMissing) programFolder = testing::TempDir() + "no-program-here/";
        ShowSeismicSiteWindow();
        Flush();
        const QString shown = c.edit()->text();
        box.messages.clear();
        statusText.clear();
        Type(c.edit(), c.typed);
        PressEnter(c.edit());
        programFolder = folder;
        EXPECT_EQ(box.messages.size(), 1u); // the grid's own message
        EXPECT_EQ(site.siteLatitude, before.siteLatitude);
        EXPECT_EQ(site.siteLongitude, before.siteLongitude);
        EXPECT_EQ(site.returnPeriod, before.returnPeriod);
        EXPECT_EQ(site.hazardAg, before.hazardAg);
        EXPECT_EQ(c.edit()->text(), shown);
        EXPECT_EQ(statusText, FieldRefusedText(c.field, refused));
        EXPECT_EQ(statusText.find("limite"), std::string::npos) << statusText;
        CloseChildForms();
        Flush();
    }
}

// Sites typed to the thousandth of a degree, the latitude, Tab, the longitude, Tab: the hazard
// boxes of every tab against the annex worked out by hand from the grid's CSV (the four
// vertices of the mesh that holds the site, by inverse distance). The corner search once took
// the point west of a site at its latitude as two corners, and a mesh beside it where the rows
// lean: SLV showed 0,244, 0,244, 0,236, 0,185 and 0,093 g on the first five sites. A site on a
// grid point takes that point's values; one past the grid's last whole mesh the points to its
// west, each twice; one on an island its area's values.
TEST_F(SettingsWindows, ATypedSiteTakesTheHazardOfTheMeshThatHoldsIt) {
    using hazardcsv::Mesh;
    const auto& csv = hazardcsv::Grid();
    const auto point = [&csv](int id) { return &csv.at(id); };
    struct Case {
        const char* name;
        const char *lat, *lng;
        double publicSlvAg; // the annex's public figure, where the issue measured it; else 0
        std::optional<Mesh> corners; // none: the island record below
    };
    const Case cases[] = {
        {"at the latitude of the point west of it", "42.335", "13.824", 0.220,
         hazardcsv::MeshAt(13824, 42335)},
        {"a hundred metres north", "42.336", "13.824", 0.220, hazardcsv::MeshAt(13824, 42336)},
        {"Calabria, at the latitude of the point west of it", "40.010", "15.890", 0.252,
         hazardcsv::MeshAt(15890, 40010)},
        {"Calabria, at the latitude of the point west of it, south", "38.151", "16.278", 0.164,
         hazardcsv::MeshAt(16278, 38151)},
        // The grid's flat distances (no cosine of the latitude) give 0,1007 g here, shown 0,101,
        // where true distances give 0,1002.
        {"Liguria, on a leaning row", "44.120", "8.312", 0.100, hazardcsv::MeshAt(8312, 44120)},
        {"Florence", "43.770", "11.250", 0, hazardcsv::MeshAt(11250, 43770)},
        {"on a grid point", "42.335", "13.761", 0,
         Mesh{point(26533), point(26533), point(26533), point(26533)}},
        {"past the last whole mesh, on the Adriatic coast", "43.426", "13.813", 0,
         Mesh{point(21649), point(21649), point(21871), point(21871)}},
        {"on an island, Sardinia", "40.000", "9.000", 0, std::nullopt},
    };
    // Island record 0 at 30, 50, 475 and 975 years.
    const double islandAg[4] = {0.0186, 0.0235, 0.0500, 0.0603};
    const double islandF0[4] = {2.61, 2.67, 2.88, 2.98}, islandTc[4] = {0.27, 0.30, 0.34, 0.37};
    site.zoneChoice = 5;
    site.coordinateMode = 1;
    ASSERT_TRUE(LoadHazardTable());
    ShowSeismicSiteWindow();
    TtbSismici* w = Site();
    Flush();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keys(w->Lat, QString::fromLatin1(c.lat));
        PressTab(w->Lat);
        ASSERT_EQ(QApplication::focusWidget(), w->Lng);
        Keys(w->Lng, QString::fromLatin1(c.lng));
        PressTab(w->Lng);
        ASSERT_TRUE(box.messages.empty()) << box.messages.front();
        const long lon = hazardcsv::Thousandths(c.lng), lat = hazardcsv::Thousandths(c.lat);
        ASSERT_EQ(site.siteLatitude, lat);
        ASSERT_EQ(site.siteLongitude, lon);
        ASSERT_EQ(site.returnPeriod, (std::array<int16_t, 4>{30, 50, 475, 975}));
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            w->TabControl->setCurrentIndex(s);
            Flush();
            double ag = islandAg[s], f0 = islandF0[s], tc = islandTc[s];
            if (c.corners) {
                const auto hand =
                    hazardcsv::Interpolate(*c.corners, lon, lat, site.returnPeriod[s]);
                ag = hand.ag, f0 = hand.f0, tc = hand.tc;
            }
            // Shown to the thousandth of g and the hundredth.
            EXPECT_NEAR(w->Ag->text().toDouble(), ag, 0.0005 + 1e-9);
            EXPECT_NEAR(w->Fo->text().toDouble(), f0, 0.005 + 1e-9);
            EXPECT_NEAR(w->Tc->text().toDouble(), tc, 0.005 + 1e-9);
            // The spectrum follows.
            EXPECT_EQ(w->Ao->text(), w->Ag->text());
            if (s == 2 && c.publicSlvAg > 0) {
                EXPECT_NEAR(w->Ag->text().toDouble(), c.publicSlvAg, 0.001 + 1e-9);
            }
        }
    }
}

// Every box of the site window emptied and left by Tab (the latitude by Enter, which looks the
// point up at once): the box shows its value again, nothing is stored, and the status names the
// box. An emptied ag, F0, Tc* or spectrum ag once stored 0 in silence, leaving SLV without a
// seismic action; an emptied return period took 30 years.
TEST_F(SettingsWindows, AnEmptiedBoxKeepsItsValueAndSaysSo) {
    TtbSismici* w = OpenOnSlv(site.siteLongitude, site.siteLatitude); // the default, Rome
    ASSERT_NE(w, nullptr);
    const std::string emptied = LoadStr(62401);
    auto empty = [&](QLineEdit* edit, bool enter) {
        const QString shown = edit->text();
        ASSERT_FALSE(shown.isEmpty());
        const auto stored = binio::ToImage(projectSettings);
        box.messages.clear();
        statusText.clear();
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        ASSERT_TRUE(edit->text().isEmpty());
        if (enter)
            PressEnter(edit);
        else
            PressTab(edit);
        EXPECT_EQ(binio::ToImage(projectSettings), stored);
        EXPECT_EQ(edit->text(), shown);
        EXPECT_TRUE(box.messages.empty());
        EXPECT_EQ(statusText.rfind(" Attenzione: ", 0), 0u) << statusText;
        EXPECT_NE(statusText.find(": " + emptied + "; valore non modificato."), std::string::npos)
            << statusText;
    };
    for (const SiteEdit e :
         {SiteEdit::Lat, SiteEdit::Lng, SiteEdit::Rsr08, SiteEdit::Pro, SiteEdit::Prd,
          SiteEdit::Prv, SiteEdit::Prc, SiteEdit::Ag,    SiteEdit::Fo,  SiteEdit::Tc,
          SiteEdit::Ao,  SiteEdit::Tbo, SiteEdit::Tco,   SiteEdit::Tdo, SiteEdit::Sso,
          SiteEdit::Sto, SiteEdit::Qo,  SiteEdit::Av,    SiteEdit::Tbv, SiteEdit::Tcv,
          SiteEdit::Tdv, SiteEdit::Ssv, SiteEdit::Stv,   SiteEdit::Qv}) {
        SCOPED_TRACE(static_cast<int>(e));
        empty(w->Edit(e), e == SiteEdit::Lat);
    }
    // The field named: the SLV hazard ag.
    empty(w->Ag, false);
    EXPECT_EQ(statusText, FieldRefusedText("ag di pericolosit\xE0 Slv", emptied));

    CommitNormativeCode(1);
    Flush();
    ASSERT_TRUE(w->PanelNtc96->isVisible());
    for (const SiteEdit e :
         {SiteEdit::Cs96, SiteEdit::Be196, SiteEdit::Be296, SiteEdit::Ff96, SiteEdit::Fp96,
          SiteEdit::Rsr96, SiteEdit::Vke96, SiteEdit::Vkf96, SiteEdit::Vku96}) {
        SCOPED_TRACE(static_cast<int>(e));
        empty(w->Edit(e), false);
    }
}

// A typed hazard value belongs to its limit state: a return period typed for another state, a
// soil, a topography leave it, and its spectrum always follows it; a spectrum's ag typed is the
// state's ag. What must replace a typed value (a new use class gives every state a new return
// period; a new topography recomputes every spectrum) is told, which value replaced which. Once
// a typed SLV ag went back to the grid's at a return period typed for SLO, while the SLV
// spectrum the analysis reads kept it.
TEST_F(SettingsWindows, ATypedHazardValueStaysWithItsStateAndItsSpectrum) {
    TtbSismici* w = OpenOnSlv(13400, 42350); // L'Aquila
    ASSERT_NE(w, nullptr);
    auto grid = [](int period) {
        return std::lround(hazardcsv::AtSite(13400, 42350, period)->ag * 1000);
    };
    auto typeAndTab = [](QLineEdit* edit, const char* text) {
        Keys(edit, QString::fromLatin1(text));
        PressTab(edit);
    };

    typeAndTab(w->Ag, "0.400");
    EXPECT_EQ(w->Ag->text(), QStringLiteral("0.400"));
    EXPECT_EQ(w->Ao->text(), QStringLiteral("0.400"));
    EXPECT_EQ(w->Av->text(), QStringLiteral("0.400"));

    statusText.clear();
    typeAndTab(w->Pro, "40");
    EXPECT_EQ(site.returnPeriod[0], 40);
    EXPECT_EQ(site.hazardAg[0], grid(40));
    EXPECT_EQ(site.spectrumAg[0][0], grid(40));
    EXPECT_EQ(w->Ag->text(), QStringLiteral("0.400"));
    EXPECT_EQ(w->Ao->text(), QStringLiteral("0.400"));
    EXPECT_EQ(statusText, "");

    // Soil D: Ss = 2.40 - 1.50 F0 ag/g, from the typed ag.
    Choose(w->CmbSuolo, 3);
    Flush();
    EXPECT_EQ(w->Ao->text(), QStringLiteral("0.400"));
    EXPECT_EQ(
        site.soilFactorH[2],
        std::lround(std::clamp(2.40 - 1.50 * site.hazardF0[2] * 0.01 * 0.400, 0.9, 1.8) * 100));
    EXPECT_EQ(statusText, "");

    // A typed Ss gives way to a new topography, told.
    typeAndTab(w->Sso, "1.75");
    ASSERT_EQ(site.soilFactorH[2], 175);
    Choose(w->CmbTopo, 4); // T2 at half the height
    Flush();
    EXPECT_EQ(w->Sto->text(), QStringLiteral("1.10"));
    EXPECT_NE(w->Sso->text(), QStringLiteral("1.75"));
    EXPECT_EQ(statusText, FillText(LoadStr(62402), {"Ss dello spettro orizzontale Slv", "1.75",
                                                    w->Sso->text().toStdString()}));
    EXPECT_EQ(w->Ao->text(), QStringLiteral("0.400"));

    // A spectrum's ag typed is the state's ag, hazard and both spectra alike.
    typeAndTab(w->Av, "0.380");
    EXPECT_EQ(w->Ag->text(), QStringLiteral("0.380"));
    EXPECT_EQ(w->Ao->text(), QStringLiteral("0.380"));
    EXPECT_EQ(site.hazardAg[2], 380);
    EXPECT_EQ(site.spectrumAg[2], (std::array<int16_t, 2>{380, 380}));

    // Class III: SLO at 45 years in place of the 40 typed, SLV at 712 with the grid's hazard
    // again, both told.
    statusText.clear();
    Choose(w->CmbClasse, 2);
    Flush();
    ASSERT_EQ(site.returnPeriod[0], 45);
    ASSERT_EQ(site.returnPeriod[2], 712);
    EXPECT_EQ(site.hazardAg[2], grid(712));
    EXPECT_EQ(site.spectrumAg[2][0], grid(712));
    EXPECT_EQ(statusText,
              FillText(LoadStr(62402), {"Periodo di ritorno Slo", "40 anni", "45 anni"}) +
                  FillText(LoadStr(62402), {"ag di pericolosit\xE0 Slv", "0.380 g",
                                            w->Ag->text().toStdString() + " g"}));
    EXPECT_TRUE(box.messages.empty());
}
