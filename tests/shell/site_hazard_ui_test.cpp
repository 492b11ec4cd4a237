// The site's hazard as the user typed it, through the main window on the example house: a typed
// SLV ag kept through a return period typed for another state, a new soil and a File > Salva
// with a return period still being typed; the window, the saved file opened again, the analysis
// and the report all read the same ag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <string>

#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbSismici.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "shell/Usummary.h"
#include "tests/support/HazardCsv.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/PointNumber.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RtfReaders.h"

namespace {

using C = CommandId;
using mainwindow::Flush;

// A number as the program wrote it, with either separator.
double Number(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return PointNumber(text);
}

class SiteHazard : public HazardGridProject {
protected:
    static void Tab(QLineEdit* edit) {
        QTest::keyClick(edit, Qt::Key_Tab);
        Flush();
    }
    static double Shown(QLineEdit* edit) { return Number(edit->text().toStdString()); }
    // Stampa > Tabulato: the introduction (the site's chapter) and the seismic forces (the
    // table of the hazard) written by "Rtf" into a file of the test's folder; its text.
    std::string Report() {
        // Its own answers: File > Apri through the program's dialog took the scripted ones away.
        ScriptedDialogs dialogs;
        if (!Run(C::S_Tabulato)) return {};
        auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!w) return {};
        w->BtnAzzera->click();
        w->ChkRel->click();
        w->ChkForzeSis->click();
        const std::string file = m_dir.path().toStdString() + "/relazione.rtf";
        dialogs.files.push_back({file, 1});
        w->BtnRtf->click();
        Settle(20);
        CloseForm(tbStampaTab);
        Flush();
        return rtfcheck::ReadWhole(file);
    }
    // The SLV ag the report prints: in the site's chapter and in the table of the hazard.
    static std::pair<double, double> ReportedSlvAg(const std::string& rtf) {
        const std::string text = rtfcheck::Unescape(rtf);
        const size_t slv = text.find(LoadStr(50125));
        const std::string label = LoadStr(50127);
        const size_t at = slv == std::string::npos ? slv : text.find(label, slv);
        double chapter = -1, table = -1;
        if (at != std::string::npos) {
            const size_t from = at + label.size();
            chapter =
                Number(text.substr(from, text.find_first_not_of("0123456789.,", from) - from));
        }
        for (const rtfcheck::Row& row : rtfcheck::RtfRows(rtf))
            if (row.size() == 5 && row[0] == LoadStr(60192)) table = Number(row[2]);
        return {chapter, table};
    }
};

} // namespace

TEST_F(SiteHazard, ATypedAgIsTheOneTheWindowTheFileTheAnalysisAndTheReportRead) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    const SeismicSite& site = projectSettings.seismicSite;
    ASSERT_EQ(site.coordinateMode, 1);
    const long lon = site.siteLongitude, lat = site.siteLatitude;
    TtbSismici* w = SiteWindow();
    ASSERT_NE(w, nullptr);
    w->TabControl->setCurrentIndex(2);
    Flush();

    Keys(w->Ag, "0.400");
    Tab(w->Ag);
    ASSERT_EQ(site.hazardAg[2], 400);
    // A return period of SLO, then a soil, then a return period of SLD still being typed when
    // File > Salva commits it.
    Keys(w->Pro, "40");
    Tab(w->Pro);
    w->CmbSuolo->setCurrentIndex(2);
    emit w->CmbSuolo->activated(2);
    Flush();
    Keys(w->Prd, "60");
    ASSERT_TRUE(w->Prd->isModified());
    ASSERT_TRUE(Run(C::F_Salva));
    EXPECT_EQ(site.returnPeriod[1], 60);
    const long sld = std::lround(hazardcsv::AtSite(lon, lat, 60)->ag * 1000);
    EXPECT_EQ(site.hazardAg[1], sld);
    EXPECT_EQ(site.spectrumAg[1][0], sld);
    EXPECT_DOUBLE_EQ(Shown(w->Ag), 0.400);
    EXPECT_DOUBLE_EQ(Shown(w->Ao), 0.400);

    CloseForm(tbSismici);
    ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
    EXPECT_EQ(site.returnPeriod, (std::array<int16_t, 4>{40, 60, 475, 975}));
    EXPECT_EQ(site.soilCategory, 2);
    EXPECT_EQ(site.hazardAg[2], 400);
    EXPECT_EQ(site.spectrumAg[2], (std::array<int16_t, 2>{400, 400}));
    EXPECT_EQ(site.hazardAg[0], std::lround(hazardcsv::AtSite(lon, lat, 40)->ag * 1000));
    EXPECT_EQ(site.spectrumAg[0][0], site.hazardAg[0]);
    w = SiteWindow();
    ASSERT_NE(w, nullptr);
    w->TabControl->setCurrentIndex(2);
    Flush();
    EXPECT_DOUBLE_EQ(Shown(w->Ag), 0.400);
    EXPECT_DOUBLE_EQ(Shown(w->Ao), 0.400);
    CloseForm(tbSismici);
    Flush();

    ASSERT_TRUE(Analyse());
    EXPECT_EQ(SeismicSummaryCells().pushover[1][2].text, "0.40"); // the SLV Pga demand
    const auto [chapter, table] = ReportedSlvAg(Report());
    EXPECT_DOUBLE_EQ(chapter, 0.400);
    EXPECT_DOUBLE_EQ(table, 0.400);
}

// A file whose SLV spectrum holds another ag than its hazard (an earlier release saved it so,
// after a return period typed for another state): opened and analysed, the report prints the
// ag the analysis used, the spectrum's, and the window shows both as they are stored.
TEST_F(SiteHazard, TheReportPrintsTheAgTheAnalysisUsed) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    SeismicSite& site = projectSettings.seismicSite;
    const int16_t grid = site.hazardAg[2];
    ASSERT_NE(grid, 400);
    site.spectrumAg[2] = {400, 400};
    ASSERT_TRUE(Run(C::F_Salva));
    ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
    ASSERT_EQ(site.hazardAg[2], grid);
    ASSERT_EQ(site.spectrumAg[2][0], 400);

    ASSERT_TRUE(Analyse());
    EXPECT_EQ(SeismicSummaryCells().pushover[1][2].text, "0.40");
    const auto [chapter, table] = ReportedSlvAg(Report());
    EXPECT_DOUBLE_EQ(chapter, 0.400);
    EXPECT_DOUBLE_EQ(table, 0.400);

    TtbSismici* w = SiteWindow();
    ASSERT_NE(w, nullptr);
    w->TabControl->setCurrentIndex(2);
    Flush();
    EXPECT_DOUBLE_EQ(Shown(w->Ag), grid * 0.001);
    EXPECT_DOUBLE_EQ(Shown(w->Ao), 0.400);
}
