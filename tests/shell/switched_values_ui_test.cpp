// What the engineer set for one code, through a switch to the other and back, on the example
// house through the main window: a load combination's factor typed in Analisi > Combinazioni, a
// foundation type's factor typed in Dati > Fondazioni and a D.M. 1996 zone chosen in Parametri
// sismici come back as set, with File > Salva and File > Apri in between or not, and the
// analysis gives the verdicts it gave before the switch; the switch says which value replaced
// which. And the D.M. 1996 zone a site gives, at four sites in the four use classes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbNorma.h"
#include "shell/FtbQuadri.h"
#include "shell/FtbSismici.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/HazardCsv.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/QtTestApp.h"

namespace {

using C = CommandId;
using mainwindow::Flush;

class SwitchedValues : public HazardGridProject {
protected:
    // A number as the locale writes it, as the windows and the status line show it.
    static std::string Shown(const std::string& text) { return ToCp1252(Local(text)); }
    // The notes of a switch: a value set for the code left that the other code's own replaced,
    // and one set for the code chosen put back.
    static std::string Replaced(const std::string& field, const std::string& old,
                                const std::string& now) {
        return " Attenzione: " + field + ": " + Shown(old) + " sostituito dal valore ricalcolato " +
               Shown(now) + ".";
    }
    static std::string PutBack(const std::string& field, const std::string& old,
                               const std::string& now) {
        return " Attenzione: " + field + ": " + Shown(old) + " sostituito dal valore ripristinato " +
               Shown(now) + ".";
    }
    // A figure as a window shows it, in the locale's way.
    static double Number(std::string text) {
        for (char& ch : text)
            if (ch == ',') ch = '.';
        return std::stod(text);
    }
    // Every figure the two check summaries show after Analisi.
    static std::vector<std::string> Verdict() {
        std::vector<std::string> shown;
        if (auto* s = dynamic_cast<TtbQst*>(FormWidget(tbQst)))
            for (QLabel* l : s->values)
                shown.push_back(ToCp1252(l->text()));
        if (auto* s = dynamic_cast<TtbQph*>(FormWidget(tbQph))) {
            for (const auto& row : s->local)
                for (QLabel* l : row)
                    shown.push_back(ToCp1252(l->text()));
            for (const auto& row : s->pushover)
                for (QLabel* l : row)
                    shown.push_back(ToCp1252(l->text()));
            for (QLabel* l : s->structureFactors)
                shown.push_back(ToCp1252(l->text()));
        }
        return shown;
    }
};

// The value each row sets, and where the user reads it back.
enum class Setting { Combination, Foundation, Zone };
// Where File > Salva and File > Apri come: not at all, under the code the value was set for
// (before the switch), under the other (between the switches).
enum class Reopen { No, UnderItsCode, UnderTheOther };

constexpr int kPeMaxColumn = 4; // Analisi > Combinazioni: id, name, S.limite, Pe min, Pe max
constexpr int kFs1Column = 13;  // Dati > Fondazioni

} // namespace

// Under the code the row names the value is set and the example analysed; then the other code,
// and back. "Statica locale" Pe max 1,50 typed under NTC 2008 (its own 1,30; D.M. 1996's 1,40),
// 1,60 under D.M. 1996; fs1 of type 1 3,50 under either (NTC 2008's own 2,30, D.M. 1996's
// 3,00); zone 2 chosen under D.M. 1996 at L'Aquila, whose site gives zone 1. Each comes back,
// the switch away says the value set was replaced by the other code's own and the switch back
// that it was put back (a zone is not replaced: nothing is said), and Analisi gives every figure
// of the two summaries it gave before the switch.
// Once the combination came back as the code's own in silence (a switch copied each code's
// table over the project's); the foundation factor and the zone came back so after a save
// under the other code, the factor told as "ricalcolato", the zone in silence.
TEST_F(SwitchedValues, ValuesSetForOneCodeComeBackFromTheOther) {
    const struct {
        const char* name;
        Setting setting;
        int code; // the code the value is set for
        Reopen reopen;
    } cases[] = {
        {"combination, NTC 2008", Setting::Combination, 0, Reopen::No},
        {"combination, NTC 2008, saved under D.M. 1996", Setting::Combination, 0,
         Reopen::UnderTheOther},
        {"combination, D.M. 1996", Setting::Combination, 1, Reopen::No},
        {"combination, D.M. 1996, saved under NTC 2008", Setting::Combination, 1,
         Reopen::UnderTheOther},
        {"foundation, NTC 2008", Setting::Foundation, 0, Reopen::No},
        {"foundation, NTC 2008, saved under D.M. 1996", Setting::Foundation, 0,
         Reopen::UnderTheOther},
        {"foundation, D.M. 1996", Setting::Foundation, 1, Reopen::No},
        {"foundation, D.M. 1996, saved under NTC 2008", Setting::Foundation, 1,
         Reopen::UnderTheOther},
        {"zone", Setting::Zone, 1, Reopen::No},
        {"zone, saved under D.M. 1996", Setting::Zone, 1, Reopen::UnderItsCode},
        {"zone, saved under NTC 2008", Setting::Zone, 1, Reopen::UnderTheOther},
    };
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        ASSERT_NO_FATAL_FAILURE(StartOn());
        ASSERT_EQ(projectSettings.normativeCode, 0);
        if (c.code == 1) {
            ASSERT_NO_FATAL_FAILURE(SwitchCode(1));
        }
        const int other = 1 - c.code;
        std::string field, typed, othersOwn;
        switch (c.setting) {
        case Setting::Combination:
            field = "Combinazione 1: Pe max";
            typed = c.code == 0 ? "1.50" : "1.60";
            othersOwn = other == 0 ? "1.30" : "1.40";
            ASSERT_TRUE(Run(C::A_Combinazioni));
            ASSERT_NE(Grid(grxComb), nullptr);
            ASSERT_NO_FATAL_FAILURE(KeysIntoCell(Grid(grxComb), kPeMaxColumn, 0, Local(typed)));
            CloseForm(grxComb);
            break;
        case Setting::Foundation:
            field = "Tipo di fondazione 1: fs1";
            typed = "3.50";
            othersOwn = other == 0 ? "2.30" : "3.00";
            ASSERT_TRUE(Run(C::D_Fondazioni));
            ASSERT_NE(Grid(grxFnd), nullptr);
            ASSERT_NO_FATAL_FAILURE(KeysIntoCell(Grid(grxFnd), kFs1Column, 0, Local(typed)));
            CloseForm(grxFnd);
            break;
        case Setting::Zone: {
            TtbSismici* w = SiteWindow();
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->CmbZonaDM->currentIndex(), 1); // L'Aquila's
            Choose(w->CmbZonaDM, 2);
            ASSERT_EQ(projectSettings.seismicSite.dmZone, 2);
            CloseForm(tbSismici);
            break;
        }
        }
        Flush();
        // The value shown where it was set, after every switch.
        auto shown = [&c] {
            if (c.setting == Setting::Zone) {
                TtbSismici* w = SiteWindow();
                EXPECT_NE(w, nullptr);
                if (!w) return std::string();
                const std::string zone = std::to_string(w->CmbZonaDM->currentIndex()) + " C " +
                                         ToCp1252(w->Cs96->text());
                CloseForm(tbSismici);
                Flush();
                return zone;
            }
            const bool combination = c.setting == Setting::Combination;
            EXPECT_TRUE(Run(combination ? C::A_Combinazioni : C::D_Fondazioni));
            GridFormHandle* const handle = combination ? grxComb : grxFnd;
            TzkGrid* w = Grid(handle);
            EXPECT_NE(w, nullptr);
            if (!w) return std::string();
            const std::string text = ToCp1252(w->Grid->CellText(
                c.setting == Setting::Combination ? kPeMaxColumn : kFs1Column, 0));
            CloseForm(handle);
            Flush();
            return text;
        };
        const std::string set =
            c.setting == Setting::Zone ? "2 C " + Shown("0.07") : Shown(typed);
        ASSERT_EQ(shown(), set);
        if (c.reopen == Reopen::UnderItsCode) {
            ASSERT_TRUE(SaveAndReopen());
        }
        ASSERT_TRUE(Analyse());
        const std::vector<std::string> verdict = Verdict();
        ASSERT_FALSE(verdict.empty());

        ASSERT_NO_FATAL_FAILURE(SwitchCode(other));
        EXPECT_EQ(Status(), c.setting == Setting::Zone ? "" : Replaced(field, typed, othersOwn));
        if (c.setting != Setting::Zone) {
            EXPECT_EQ(shown(), Shown(othersOwn));
        }
        if (c.reopen == Reopen::UnderTheOther) {
            ASSERT_TRUE(SaveAndReopen());
        }
        ASSERT_NO_FATAL_FAILURE(SwitchCode(c.code));
        EXPECT_EQ(Status(), c.setting == Setting::Zone ? "" : PutBack(field, othersOwn, typed));
        EXPECT_EQ(shown(), set);
        ASSERT_TRUE(Analyse());
        EXPECT_EQ(Verdict(), verdict);
    }
}

// The example house by its coordinates at four sites, in use classes I to IV (return periods
// of the SLV 332, 475, 712 and 949 years). The zones are defined on the ag at 475 years, whatever
// the class: from the published grid around each site (the annex's mean of the four vertices of
// its mesh, by the inverse of their distance on the ground) Napoli 0,168 g (zone 2), L'Aquila
// 0,261 g (zone 1), Firenze 0,131 g (zone 3), Lecce 0,048 g (zone 4). Under D.M. 1996 the zone
// the site gives is the NTC 2008 one, the two lowest as zone 3: C 0,07, 0,10, 0,04 and 0,04,
// told to nobody as nobody chose it, and the analysis gives the same figures in every class,
// as nothing of D.M. 1996 reads the class. Under NTC 2008 the zone sets the slenderness limit
// of the solid brick walls: 12 in zones 1 to 3, 20 in zone 4, so that the largest slenderness
// ratio at Lecce is 12 / 20 of the one elsewhere, in every class.
// Once the zone came from the SLV ag at the class's own return period: Napoli in class I
// (0,146 g) zone 3, C 0,04; L'Aquila in class I (0,229 g) zone 2, C 0,07; Firenze in class IV
// (0,165 g) zone 2, C 0,07; Lecce in classes III and IV (0,055 and 0,061 g) zone 3, limit 12.
TEST_F(SwitchedValues, TheZoneOfASiteIsThatOfItsAgAt475Years) {
    const struct {
        const char* name;
        long longitude, latitude; // thousandths of a degree
        double ag475;             // g, from the grid by hand
        int dmZone;
        const char* c;
    } sites[] = {
        {"Napoli", 14268, 40853, 0.1676, 2, "0.07"},
        {"L'Aquila", 13400, 42350, 0.2607, 1, "0.10"},
        {"Firenze", 11255, 43770, 0.1307, 3, "0.04"},
        {"Lecce", 18171, 40352, 0.0481, 3, "0.04"},
    };
    ScriptedDialogs dialogs;
    std::vector<double> slenderness; // the largest ratio at each site, class I
    for (const auto& s : sites) {
        SCOPED_TRACE(s.name);
        // The grid's own, as worked out above.
        const auto hazard = hazardcsv::AtSite(s.longitude, s.latitude, 475);
        ASSERT_TRUE(hazard.has_value());
        ASSERT_NEAR(hazard->ag, s.ag475, 0.00005);
        Stop();
        ASSERT_NO_FATAL_FAILURE(StartOn());
        TtbSismici* w = SiteWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->CmbZona08->currentIndex(), 5); // by coordinates
        TypeAndTab(w->Lat, FormatFixed(s.latitude * 0.001, 3));
        TypeAndTab(w->Lng, FormatFixed(s.longitude * 0.001, 3));
        ASSERT_EQ(projectSettings.seismicSite.siteLatitude, s.latitude);
        ASSERT_EQ(projectSettings.seismicSite.siteLongitude, s.longitude);
        CloseForm(tbSismici);
        Flush();
        std::vector<std::string> ratios, verdicts;
        std::vector<std::vector<std::string>> dmVerdicts;
        for (int useClass = 0; useClass < 4; ++useClass) {
            SCOPED_TRACE(useClass + 1);
            w = SiteWindow();
            ASSERT_NE(w, nullptr);
            Choose(w->CmbClasse, useClass);
            ASSERT_EQ(projectSettings.seismicSite.useClass, useClass);
            CloseForm(tbSismici);
            Flush();
            ASSERT_TRUE(Analyse());
            auto* q = dynamic_cast<TtbQst*>(FormWidget(tbQst));
            ASSERT_NE(q, nullptr);
            ratios.push_back(ToCp1252(q->Fsnl->text()));

            ASSERT_NO_FATAL_FAILURE(SwitchCode(1));
            EXPECT_EQ(Status(), "");
            w = SiteWindow();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->CmbZonaDM->currentIndex(), s.dmZone);
            EXPECT_EQ(ToCp1252(w->Cs96->text()), Shown(s.c));
            CloseForm(tbSismici);
            Flush();
            ASSERT_TRUE(Analyse());
            dmVerdicts.push_back(Verdict());
            ASSERT_NO_FATAL_FAILURE(SwitchCode(0));
        }
        for (size_t k = 1; k < 4; ++k) {
            EXPECT_EQ(ratios[k], ratios[0]) << "class " << k + 1;
            EXPECT_EQ(dmVerdicts[k], dmVerdicts[0]) << "class " << k + 1;
        }
        slenderness.push_back(Number(ratios[0]));
    }
    ASSERT_EQ(slenderness.size(), 4u);
    // Each figure is shown to the hundredth: r / 20 x 12 within 0,005 + 0,6 x 0,005.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(slenderness[3], slenderness[k] * 12 / 20, 0.0081) << sites[k].name;
}
