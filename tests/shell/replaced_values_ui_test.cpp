// A value the engineer set that a later choice replaces is told, which value replaced which, and
// a value the program computed follows in silence, through the real windows on the example
// house: the masonry factors typed in Dati > Murature under the building type, the knowledge
// level and the lists of the masonry table; a limit state ticked under a new use class; the
// other residual force and the other plan dimension that a typed one moves. Each case is
// analysed, saved and opened again. A file of the release before, whose hazard that release
// computed with its own distance, tells nothing of it; the factors window's q agrees with its
// inputs and keeps the limits of a typed one.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/Unsismici.h"
#include "grids/Fzkgrid.h"
#include "grids/Udtreport.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "output/Unrel.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbSismici.h"
#include "shell/FtbSpettro.h"
#include "shell/FtbStatici.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/HazardCsv.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/QtTestApp.h"

namespace {

using C = CommandId;
using mainwindow::Flush;

// Columns of Dati > Murature.
constexpr int kMortar = 6, kCatElements = 7, kGst = 20, kGsi = 21, kGco = 23;

class ReplacedValues : public HazardGridProject {
protected:
    // The window in front and active, as the user's click leaves it: its edits commit when
    // they lose the focus.
    template <class W> static W* Active(FormHandle* form) {
        auto* w = dynamic_cast<W*>(FormWidget(form));
        if (!w) return nullptr;
        BringToFront(form);
        w->window()->activateWindow();
        SettleUntil([w] { return QApplication::activeWindow() == w->window(); });
        return w;
    }
    static TtbSismici* SiteWindow() {
        return Run(C::A_ParSismici) ? Active<TtbSismici>(tbSismici) : nullptr;
    }
    static TtbStatici* OptionsWindow() {
        return Run(C::A_OpzAnalisi) ? Active<TtbStatici>(tbStatici) : nullptr;
    }
    static TzkGrid* MasonryWindow() {
        return Run(C::D_Murature) ? dynamic_cast<TzkGrid*>(FormWidget(grxMur)) : nullptr;
    }
    static void ToCode(int code) {
        SwitchCode(code);
        CloseForm(tbNorma);
        Flush();
    }
    static void ToDm1996() { ToCode(1); }
    static void ToNtc2008() { ToCode(0); }
    // A cell of the first masonry type typed and confirmed with Enter.
    static void TypeCell(TzkGrid* w, int column, const std::string& text) {
        KeysIntoCell(w, column, 0, Local(text));
    }
    // An item of a list cell of the first masonry type picked.
    static void PickCell(TzkGrid* w, int column, int item) { PickInCell(w, column, 0, item); }
    static std::string Replaced(const std::string& field, const std::string& old,
                                const std::string& now) {
        return FillText(LoadStr(62402), {field, ToCp1252(Local(old)), ToCp1252(Local(now))});
    }
    static std::string MasonryFactor(const char* heading, bool older = false) {
        return FillText(LoadStr(older ? 62441 : 62440), {"1", heading});
    }
    // The first masonry type of the project open.
    static const MurRec& First() { return murTable[0]; }

    const SeismicSite& site = projectSettings.seismicSite;
};

} // namespace

// Each value set, the path that replaces it, the word the status gives; then Analisi, and the
// values as the file keeps them. Once every one of these changed in silence: gsi typed 1,50
// under D.M. 1996 became 3,00 with "edificio nuovo" (the pushover capacity x1,5), gco 1,10
// became 1,00 or 1,35, a mortar reset gsi and gco, SLC ticked was lost with class III, and Frc
// and Dmin went down with Frv and Dimx. The other types, whose factors were what the settings
// gave, follow them in silence: the status holds the typed value's word alone.
TEST_F(ReplacedValues, EachValueSetThatAChoiceReplacesIsTold) {
    struct Case {
        const char* name;
        bool dm1996;
        std::vector<std::pair<int, const char*>> typed; // masonry columns of the first type
        std::function<void()> set;                      // other values set first
        std::function<void()> path;
        std::function<std::string()> told;
        std::function<void()> check; // after Analisi, and in the file opened again
    };
    int32_t dminBefore = 0;
    const Case cases[] = {
        {"Tipo di intervento: edificio nuovo (NTC 2008)",
         false,
         {{kGco, "1.10"}},
         nullptr,
         [] { Choose(OptionsWindow()->CmbNuovo, 1); },
         [] { return Replaced(MasonryFactor("gco"), "1.10", "1.00"); },
         [] {
             EXPECT_EQ(First().confidence, 100);
             EXPECT_EQ(murTable[1].confidence, 100);
         }},
        {"Livello di conoscenza LC1",
         false,
         {{kGco, "1.10"}},
         nullptr,
         [] { Choose(OptionsWindow()->CmbLico, 0); },
         [] {
             return Replaced(MasonryFactor("gco"), "1.10", First().newMasonry ? "1.00" : "1.35");
         },
         [] { EXPECT_EQ(First().confidence, First().newMasonry ? 100 : 135); }},
        {"Tipo di intervento: edificio nuovo (D.M. 1996)",
         true,
         {{kGsi, "1.50"}},
         nullptr,
         [] { Choose(OptionsWindow()->CmbNuovo96, 1); },
         [] { return Replaced(MasonryFactor("gsi", true), "1.50", "3.00"); },
         [] {
             EXPECT_EQ(First().gammaSeismicOld, 300);
             EXPECT_EQ(murTable[1].gammaSeismicOld, 300);
         }},
        // The example's first type is existing masonry at LC2: gsi 2,00 and gco 1,20 are what
        // its mortar gives; the row's replaced values in one note.
        {"Malta",
         false,
         {{kGsi, "1.80"}, {kGco, "1.10"}},
         nullptr,
         [] { PickCell(MasonryWindow(), kMortar, First().mortarClass == 3 ? 4 : 3); },
         [] {
             return std::string(" Attenzione: Tipo di muratura 1: gsi: 1.80 sostituito dal "
                                "valore ricalcolato 2.00; gco: 1.10 sostituito dal valore "
                                "ricalcolato 1.20.");
         },
         [] {
             EXPECT_EQ(First().gammaSeismic, 200);
             EXPECT_EQ(First().confidence, 120);
         }},
        // Elements of category I (the example's first type has II), mortar of prescribed
        // composition, execution class 2: gamma M 2,7 (NTC 2008 table 4.5.II).
        {"Cel",
         false,
         {{kGst, "2.00"}},
         nullptr,
         [] { PickCell(MasonryWindow(), kCatElements, 0); },
         [] {
             return std::string(" Attenzione: Tipo di muratura 1: gst: 2.00 sostituito dal "
                                "valore ricalcolato 2.70.");
         },
         [] { EXPECT_EQ(First().gammaStatic, 270); }},
        // gco typed as LC1 gives it, then LC1: nothing to replace, nothing told.
        {"Livello di conoscenza LC1 con gco 1,35 scritto",
         false,
         {{kGco, "1.35"}},
         nullptr,
         [] { Choose(OptionsWindow()->CmbLico, 0); },
         [] { return std::string(); },
         [] { EXPECT_EQ(First().confidence, 135); }},
        // The D.M. 1996 gsi does not depend on the knowledge level: one typed stays when the
        // level changes, in silence (shown again under D.M. 1996).
        {"Livello di conoscenza LC1 con gsi D.M. 1996 1,50 scritto",
         true,
         {{kGsi, "1.50"}},
         [] { ASSERT_NO_FATAL_FAILURE(ToNtc2008()); },
         [] { Choose(OptionsWindow()->CmbLico, 0); },
         [] { return std::string(); },
         [] {
             EXPECT_EQ(First().gammaSeismicOld, 150);
             EXPECT_EQ(First().confidence, 135);
         }},
        {"Classe d'uso III con Slc spuntato",
         false,
         {},
         [] {
             TtbStatici* o = OptionsWindow();
             o->ChkSlc->click();
             Flush();
             ASSERT_EQ(projectSettings.limitStateMask & 8, 8);
             CloseForm(tbStatici);
             Flush();
         },
         [] { Choose(SiteWindow()->CmbClasse, 2); },
         [] {
             return FillText(LoadStr(62442), {"Slc", LoadStr(62443), LoadStr(62444)});
         },
         [] { EXPECT_EQ(projectSettings.limitStateMask & 0x0F, 1 | 2 | 4); }},
        {"Frv 85 sotto Frc 90",
         false,
         {},
         [] { TypeAndTab(OptionsWindow()->Frc, "90"); },
         [] { TypeAndTab(OptionsWindow()->Frv, "85"); },
         [] { return Replaced("Slc: forza residua", "90 % Fmax", "85 % Fmax"); },
         [] {
             EXPECT_EQ(projectSettings.residualForceSlv, 85);
             EXPECT_EQ(projectSettings.residualForceSlc, 85);
         }},
        {"Dimx 5 m sotto Dmin",
         false,
         {},
         [this, &dminBefore] {
             dminBefore = site.planDimMin;
             ASSERT_GT(dminBefore, 5000);
         },
         [] { TypeAndTab(OptionsWindow()->Dimx, "5"); },
         [&dminBefore] {
             return Replaced("Dimensione minima", FormatFixed(dminBefore * 0.001, 2) + " m",
                             "5.00 m");
         },
         [this] {
             EXPECT_EQ(site.planDimMax, 5000);
             EXPECT_EQ(site.planDimMin, 5000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        if (c.dm1996) {
            ASSERT_NO_FATAL_FAILURE(ToDm1996());
        }
        if (!c.typed.empty()) {
            TzkGrid* w = MasonryWindow();
            ASSERT_NE(w, nullptr);
            for (const auto& [column, text] : c.typed)
                ASSERT_NO_FATAL_FAILURE(TypeCell(w, column, text));
            CloseForm(grxMur);
            Flush();
        }
        if (c.set) {
            ASSERT_NO_FATAL_FAILURE(c.set());
        }
        ASSERT_NO_FATAL_FAILURE(c.path());
        EXPECT_EQ(Status(), c.told());
        c.check();
        CloseForm(tbStatici);
        CloseForm(tbSismici);
        CloseForm(grxMur);
        Flush();
        ASSERT_TRUE(Analyse());
        c.check();
        ASSERT_TRUE(SaveAndReopen());
        c.check();
        Stop();
    }
}

// File > Nuovo, Parametri sismici > "Fattori": Kr 1,00, Ka 2,00, au/a1 1,80 and under
// "qo = Kr Ka au/a1" their product, 3,60 (once 3,24, which the analysis used), with no word of
// a pair set by hand; the example the same. Kr 6,00 typed: 6 x 2 x 1,8 = 21,60 is held at 9,00,
// the limit of a typed qo, with a word; Ka 6,00 and au/a1 2,50 give 90,00, held and told again
// (once 90,00 went to the analysis in silence). A qo typed in the site window is shown in
// "Fattori" as set by hand, beside what the formula gives, in the file opened again too.
TEST_F(ReplacedValues, TheFactorsWindowShowsTheQItsInputsGiveWithinTheLimitsOfATypedOne) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    auto factors = [] {
        TtbSismici* w = SiteWindow();
        if (!w) return static_cast<TtbSpettrali*>(nullptr);
        // A new project is not seismic: a zone first.
        if (w->CmbZona08->currentIndex() == 0) Choose(w->CmbZona08, 2);
        w->TabControl->setCurrentIndex(2);
        Flush();
        w->GuidaFattoriO->click();
        Flush();
        return dynamic_cast<TtbSpettrali*>(FormWidget(tbSpettrali));
    };
    for (const char* start : {"File > Nuovo", "esempio"}) {
        SCOPED_TRACE(start);
        if (std::string(start) == "File > Nuovo")
            ASSERT_TRUE(Run(C::F_Nuovo));
        else
            ASSERT_NO_FATAL_FAILURE(StartOn());
        TtbSpettrali* f = factors();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Kr->text(), Local("1.00"));
        EXPECT_EQ(f->Ka->text(), Local("2.00"));
        EXPECT_EQ(f->Rs->text(), Local("1.80"));
        EXPECT_EQ(f->qo->text(), Local("3.60"));
        EXPECT_EQ(f->qv->text(), Local("1.50"));
        EXPECT_FALSE(f->LbTyped->isVisibleTo(f));
        EXPECT_EQ(site.spectrumFactor[2], (std::array<int16_t, 2>{360, 150}));
        if (std::string(start) == "File > Nuovo") Stop();
    }

    TtbSpettrali* f = dynamic_cast<TtbSpettrali*>(FormWidget(tbSpettrali));
    ASSERT_NE(f, nullptr);
    const std::string qo = FillText(LoadStr(61232), {"Slv"});
    auto held = [&qo](const char* computed) {
        return FillText(LoadStr(62445), {qo, ToCp1252(Local(computed)), ToCp1252(Local("9.00"))});
    };
    TypeAndTab(f->Kr, "6");
    EXPECT_EQ(f->qo->text(), Local("9.00"));
    EXPECT_EQ(Status(), held("21.60"));
    TypeAndTab(f->Ka, "6");
    EXPECT_EQ(Status(), held("64.80"));
    TypeAndTab(f->Rs, "2.5");
    EXPECT_EQ(Status(), held("90.00"));
    EXPECT_EQ(f->qo->text(), Local("9.00"));
    EXPECT_FALSE(f->LbTyped->isVisibleTo(f));
    CloseForm(tbSpettrali);
    CloseForm(tbSismici);
    Flush();
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(site.spectrumFactor[2], (std::array<int16_t, 2>{900, 150}));
    // The report's table of the seismic checks heads its accelerations with their unit.
    TdtQvas checks;
    checks.PrepareColumns();
    EXPECT_EQ(ReportUnitLabel(checks.columns[4].unit), "g");
    EXPECT_EQ(ReportUnitLabel(checks.columns[5].unit), "g");

    TtbSismici* w = SiteWindow();
    ASSERT_NE(w, nullptr);
    w->TabControl->setCurrentIndex(2);
    Flush();
    TypeAndTab(w->Qo, "2.00");
    ASSERT_EQ(site.spectrumFactor[2][0], 200);
    CloseForm(tbSismici);
    Flush();
    ASSERT_TRUE(SaveAndReopen());
    f = factors();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->qo->text(), Local("2.00"));
    EXPECT_TRUE(f->LbTyped->isVisibleTo(f));
    EXPECT_EQ(ToCp1252(f->LbTyped->text()),
              FillText(LoadStr(62446), {ToCp1252(Local("9.00")), ToCp1252(Local("1.50"))}));
}

// A file of the release before at Roma (41,893 N, 12,483 E), its hazard as that release computed
// it, with the vertices weighted by their flat distance on the degree grid: here and there a
// rounding unit from the hazard computed now. Opened and given class III, nothing is told of
// those values: once five were told as typed and replaced. An ag typed on the SLV tab before the
// change is told, alone. The hazard is then the one computed now, analysed, saved and opened.
TEST_F(ReplacedValues, AHazardTheReleaseBeforeComputedIsNotToldAsTyped) {
    const long lon = 12483, lat = 41893;
    for (const bool typedAg : {false, true}) {
        SCOPED_TRACE(typedAg ? "ag Slv digitato" : "nessun valore digitato");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        TtbSismici* w = SiteWindow();
        ASSERT_NE(w, nullptr);
        Choose(w->CmbZona08, 5); // by coordinates
        TypeAndTab(w->Lat, "41.893");
        TypeAndTab(w->Lng, "12.483");
        ASSERT_EQ(site.coordinateMode, 1);
        ASSERT_EQ(site.siteLatitude, lat);
        ASSERT_EQ(site.siteLongitude, lon);
        CloseForm(tbSismici);
        Flush();

        // The hazard the release before stored, and its spectra from it.
        SeismicSite& stored = projectSettings.seismicSite;
        int moved = 0;
        for (size_t s = 0; s < 4; ++s) {
            const auto flat =
                hazardcsv::AtSite(lon, lat, stored.returnPeriod[s], hazardcsv::Distance::Flat);
            ASSERT_TRUE(flat.has_value());
            const int16_t ag = static_cast<int16_t>(std::lround(flat->ag * 1000)),
                          f0 = static_cast<int16_t>(std::lround(flat->f0 * 100)),
                          tc = static_cast<int16_t>(std::lround(flat->tc * 100));
            moved += (ag != stored.hazardAg[s]) + (f0 != stored.hazardF0[s]) +
                     (tc != stored.hazardTcStar[s]);
            stored.hazardAg[s] = ag;
            stored.hazardF0[s] = f0;
            stored.hazardTcStar[s] = tc;
            ComputeSiteSpectrum(stored, static_cast<int>(s));
        }
        ASSERT_GT(moved, 0); // the two distances give different hazards here
        ASSERT_TRUE(SaveAndReopen());

        w = SiteWindow();
        ASSERT_NE(w, nullptr);
        if (typedAg) {
            w->TabControl->setCurrentIndex(2);
            Flush();
            TypeAndTab(w->Ag, "0.400");
            ASSERT_EQ(site.hazardAg[2], 400);
        }
        Choose(w->CmbClasse, 2);
        ASSERT_EQ(site.useClass, 2);
        std::string told;
        if (typedAg)
            told = Replaced(FillText(LoadStr(61223), {"Slv"}), "0.400 g",
                            FormatFixed(site.hazardAg[2] * 0.001, 3) + " g");
        const std::string status = Status();
        if (typedAg)
            EXPECT_EQ(status, told);
        else
            EXPECT_EQ(status.find(LoadStr(62402).substr(0, 12)), std::string::npos) << status;
        EXPECT_EQ(status.find("Fo di"), std::string::npos) << status;

        CloseForm(tbSismici);
        Flush();
        auto computedNow = [lon, lat](const SeismicSite& st) {
            for (size_t s = 0; s < 4; ++s)
                EXPECT_EQ(st.hazardAg[s],
                          std::lround(hazardcsv::AtSite(lon, lat, st.returnPeriod[s])->ag * 1000))
                    << s;
        };
        computedNow(site);
        ASSERT_TRUE(Analyse());
        ASSERT_TRUE(SaveAndReopen());
        computedNow(site);
        Stop();
    }
}
