// The report windows offscreen: the page setup's limits and defaults, the composer's offered
// sections, level selection and runs, and the preview's pages, zoom, paging and print ranges.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Uoptions.h"
#include "output/FtbPagTab.h"
#include "output/FtbPreviewTab.h"
#include "output/FtbStampaTab.h"
#include "output/Unrel.h"
#include "output/Uoutput.h"
#include "platform/Pdialogs.h"
#include "platform/Ppageprinter.h"
#include "platform/Pprinter.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/FakeForms.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/MdiTestFrame.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/QtTestApp.h"

namespace {

class ReportWindows : public NewModelTest {
protected:
    void SetUp() override {
        TestApp();
        NewModelTest::SetUp();
        m_setup = reportPageSetup;
        m_sections = calcReport->sections;
        reportPageSetup = reportPageSetupDefaults;
        modelState.fill(0);
    }
    void TearDown() override {
        for (FormHandle* f : {tbPagTab, tbStampaTab, tbTprw}) CloseForm(f);
        Settle(20);
        reportPageSetup = m_setup;
        calcReport->sections = m_sections;
        reportLevels.fill(0);
        modelState.fill(0);
        NewModelTest::TearDown();
    }

    // Types a text into an edit and leaves it with Enter.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        edit->setModified(true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
    }

    // The analysed example's whole report in the preview, as the composer's "Default" and
    // "Preview" make it; null (with a failure) when any step fails.
    static TtbTprw* PreviewOfTheExample() {
        if (!LoadAnalysedExample()) return nullptr;
        ShowReportComposer();
        auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!w) return nullptr;
        w->BtnDefaultClick();
        w->BtnPrwClick();
        return dynamic_cast<TtbTprw*>(tbTprw);
    }

    // The preview of the report with only the given sections, as the composer's "Azzera", the
    // boxes and "Preview" make it; null (with a failure) when either window is missing.
    static TtbTprw* PreviewOf(std::initializer_list<QCheckBox* TtbStampaTab::*> boxes) {
        ShowReportComposer();
        auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        w->BtnAzzeraClick();
        for (QCheckBox* TtbStampaTab::*box : boxes) (w->*box)->setChecked(true);
        w->BtnPrwClick();
        Settle(30);
        auto* p = dynamic_cast<TtbTprw*>(tbTprw);
        EXPECT_NE(p, nullptr);
        return p;
    }

    ScriptedDialogs dialogs;

private:
    ReportPageSetup m_setup{};
    ReportSections m_sections{};
};

TEST_F(ReportWindows, PageSetupClampsToItsLimitsAndRestoresDefaults) {
    ShowReportPageSetup();
    auto* w = dynamic_cast<TtbPagTab*>(tbPagTab);
    ASSERT_NE(w, nullptr);
    struct Case {
        QLineEdit* edit;
        const char* text;
        int16_t ReportPageSetup::*field;
        int expected;
    } cases[] = {
        {w->EditMsup, "50", &ReportPageSetup::marginTop, 40},
        {w->EditMsup, "5", &ReportPageSetup::marginTop, 20},
        {w->EditMsup, "abc", &ReportPageSetup::marginTop, 20}, // not a number: kept
        {w->EditMinf, "10", &ReportPageSetup::marginBottom, 25},
        {w->EditMsin, "33", &ReportPageSetup::marginLeft, 33},
        {w->EditChSize, "14", &ReportPageSetup::fontSize, 12}, // the hint's 14 is beyond 12
        {w->EditChSize, "6", &ReportPageSetup::fontSize, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = reportPageSetup.*c.field;
        modelState[0] = 1;
        Type(c.edit, c.text);
        w->EditChSizeExit();
        w->EditExit();
        EXPECT_EQ(reportPageSetup.*c.field, c.expected);
        EXPECT_EQ(c.edit->text().toInt(), c.expected); // the stored value shown again
        // The page setup is saved with the project: a change asks to be saved.
        EXPECT_EQ(modelState[0], before == c.expected ? 1 : 0);
    }
    w->CmbVdir->setCurrentIndex(0);
    w->CmbFont->setCurrentIndex(2);
    w->RadBtnTabul->setChecked(true);
    w->FormDeactivate();
    EXPECT_EQ(reportPageSetup.portrait, 0);
    EXPECT_EQ(reportPageSetup.fontIndex, 2);
    EXPECT_EQ(reportPageSetup.rtfTables, 0);

    w->BtnDefaultClick();
    const ReportPageSetup& p = reportPageSetup;
    EXPECT_EQ(p.fontIndex, 0);
    EXPECT_EQ(p.fontSize, 9);
    EXPECT_EQ((std::array<int, 4>{p.marginLeft, p.marginRight, p.marginTop, p.marginBottom}),
              (std::array<int, 4>{15, 15, 20, 25}));
    EXPECT_EQ(p.portrait, 1);
    EXPECT_EQ(p.rtfTables, 1);
    EXPECT_EQ(w->CmbVdir->currentIndex(), 1);
    EXPECT_TRUE(w->RadBtnTable->isChecked());
}

TEST_F(ReportWindows, ComposerOpensAtItsFullSizeInTheFrame) {
    MdiTestFrame frame;
    ShowReportComposer();
    auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(w, nullptr);
    Settle(20);
    ASSERT_NE(w->Frame(), w);
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
    EXPECT_GE(w->width(), w->minimumSizeHint().width());
    // The last row of controls shows whole.
    EXPECT_EQ(w->BtnRtf->visibleRegion().boundingRect().size(), w->BtnRtf->size());
}

TEST_F(ReportWindows, PreviewOpensAtAUsableSizeInTheFrame) {
    // The main window's frame at 1366 x 768 leaves about 1366 x 600 pixels to child windows.
    MdiTestFrame frame;
    frame.Resize(1366, 600);
    TtbTprw* p = PreviewOf({&TtbStampaTab::ChkRel});
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Frame(), p);
    const QSize size = p->Frame()->size();
    // Its tool panel shows whole, the page below it fills most of the frame's height and all
    // of it stays inside the frame.
    EXPECT_GE(size.width(), p->minimumSizeHint().width());
    EXPECT_GE(size.width(), 700) << size.width() << " x " << size.height();
    EXPECT_GE(size.height(), 500) << size.width() << " x " << size.height();
    EXPECT_TRUE(QRect(QPoint(0, 0), QSize(1366, 600)).contains(p->Frame()->geometry()))
        << p->Frame()->geometry().x() << "," << p->Frame()->geometry().y();
    EXPECT_EQ(p->BtnPrn->visibleRegion().boundingRect().size(), p->BtnPrn->size());
    EXPECT_GT(p->Scroll->viewport()->height(), 350);
}

TEST_F(ReportWindows, ComposerOffersResultSectionsOnlyWithResults) {
    calcReport->sections = ReportSections{};
    std::memset(&calcReport->sections, 1, sizeof(ReportSections));
    ShowReportComposer();
    auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(w, nullptr);
    // Before any analysis: result boxes unchecked and disabled, wall boxes too.
    for (QCheckBox* b : {w->ChkPar, w->ChkTrt, w->ChkSet, w->ChkVerFnd, w->ChkVerRib,
                         w->ChkForzeSis, w->ChkVerPsh, w->ChkVulnerabilita}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->isChecked());
    }
    EXPECT_TRUE(w->ChkRel->isChecked());
    EXPECT_TRUE(w->ChkQuadroVer->isEnabled());

    // Analysed, not seismic: Default ticks the static checks only.
    modelState[3] = modelState[5] = modelState[6] = 1;
    projectSettings.normativeCode = 0;
    projectSettings.seismicSite.zoneChoice = 0;
    w->BtnDefaultClick();
    EXPECT_TRUE(w->ChkVerPreFlexStaTrs->isChecked());
    EXPECT_TRUE(w->ChkSet->isChecked());
    EXPECT_TRUE(w->ChkPar->isChecked());
    for (QCheckBox* b : {w->ChkForzeSis, w->ChkVerPsh, w->ChkValoriSis, w->ChkVerPreFlexSisTrs,
                         w->ChkVulnerabilita}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_FALSE(b->isChecked());
    }
    EXPECT_EQ(w->EditLiv->text(), "*");

    // Unticking "Cordoli" drops both the ring-beam and the beam types.
    w->ChkCor->setChecked(false);
    w->FormDeactivate();
    EXPECT_EQ(calcReport->sections.cor, 0);
    EXPECT_EQ(calcReport->sections.trv, 0);

    w->BtnAzzeraClick();
    EXPECT_TRUE(w->EditLiv->text().isEmpty());
    EXPECT_FALSE(w->ChkRel->isChecked());
}

// The levels of the per-level tables are read whole, as a table reads a list, under C and under
// an Italian locale: what the box shows afterwards is what the report prints; a text refused
// leaves the box as it was and the status names the box and the reason; an emptied box is no
// level, not the levels typed before.
TEST_F(ReportWindows, LevelSelectionIsReadWholeAndShownAsStored) {
    ScriptedHost host;
    modelCounts.livCount = 4;
    ShowReportComposer();
    auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(w, nullptr);
    Type(w->EditLiv, "0..2");
    w->FormDeactivate();
    EXPECT_EQ(reportLevels, (std::array<uint8_t, 12>{1, 1, 1, 0}));
    EXPECT_EQ(w->EditLiv->text(), " 0 .. 2");
    struct RestoreLocale {
        ~RestoreLocale() { QLocale::setDefault(QLocale::c()); }
    } restore;
    const std::vector<std::pair<std::string, std::array<uint8_t, 12>>> taken = {
        {"", {}},           {"1 2", {0, 1, 1}}, {"2 1", {0, 1, 1}}, {"1 1", {0, 1}},
        {"1,2", {0, 1, 1}}, {"1", {0, 1}},      {"0", {1}},         {"*", {1, 1, 1, 1}},
    };
    const std::vector<std::string> refused = {
        "-1", "2.5", "1e3", "1e9", "abc", "1-3", "2,5", "7,77", std::string(300, '7'), "3,,1"};
    for (const bool italian : {false, true}) {
        std::optional<ItalianLocale> cLocale;
        if (italian) cLocale.emplace();
        QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());
        for (const auto& [text, levels] : taken) {
            SCOPED_TRACE(std::string(italian ? "it_IT '" : "C '") + text + "'");
            Type(w->EditLiv, "3");
            statusText.clear();
            Type(w->EditLiv, QString::fromStdString(text));
            w->FormDeactivate();
            EXPECT_EQ(statusText, "");
            EXPECT_EQ(reportLevels, levels);
        }
        for (const std::string& text : refused) {
            SCOPED_TRACE(std::string(italian ? "it_IT '" : "C '") + text.substr(0, 20) + "'");
            Type(w->EditLiv, "3");
            statusText.clear();
            Type(w->EditLiv, QString::fromStdString(text));
            w->FormDeactivate();
            EXPECT_EQ(w->EditLiv->text(), " 3");
            EXPECT_EQ(reportLevels, (std::array<uint8_t, 12>{0, 0, 0, 1}));
            EXPECT_EQ(statusText.rfind(" Attenzione: " + LoadStr(51158) + ": ", 0), 0u)
                << statusText;
            EXPECT_LT(statusText.size(), 160u) << statusText;
        }
    }
}

// "*" beside other levels is every level, as in the drawing composer's boxes: the box shows " *"
// and the status names the levels that add nothing to it.
TEST_F(ReportWindows, AStarAmongLevelsIsEveryLevelAndTheOthersAreNamed) {
    ScriptedHost host;
    modelCounts.livCount = 4;
    ShowReportComposer();
    auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(w, nullptr);
    for (const auto& [typed, beside] :
         std::vector<std::pair<QString, std::string>>{{"*,1", "1"}, {"2 *", "2"}, {"*", ""}}) {
        SCOPED_TRACE(typed.toStdString());
        Type(w->EditLiv, "3");
        statusText.clear();
        Type(w->EditLiv, typed);
        EXPECT_EQ(w->EditLiv->text(), " *");
        EXPECT_EQ(statusText, beside.empty() ? std::string()
                                             : FillText(LoadStr(62350),
                                                        {LoadStr(51158), LoadStr(62324), beside}));
        w->FormDeactivate();
        EXPECT_EQ(reportLevels, (std::array<uint8_t, 12>{1, 1, 1, 1}));
    }
}

TEST_F(ReportWindows, RtfRunWritesTheChosenFile) {
    ShowReportComposer();
    auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(w, nullptr);
    w->BtnAzzeraClick();
    w->ChkRel->setChecked(true);
    // Cancelled: nothing is written.
    w->BtnRtfClick();
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_EQ(dialogs.dialogs[0].filters.at(0).pattern, "*.rtf");
    // The dialog lists the filter with its pattern once.
    EXPECT_EQ(FileFilterText(dialogs.dialogs[0].filters.at(0)).toStdString(), "file Rtf (*.rtf)");
    const std::string file = testing::TempDir() + "vak_report_ui.rtf";
    std::remove(file.c_str()); // a new file: one an earlier run left would be asked about
    dialogs.files.push_back({file, 1});
    w->BtnRtfClick();
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string rtf = ss.str();
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(rtf.back(), '}');
    EXPECT_NE(rtf.find(RtfText(LoadStr(50007))), std::string::npos);
    // The status bar says where the report went (its text in Windows-1252, as the path shows).
    EXPECT_EQ(statusText, "Relazione scritta nel file " + Utf8ToCp1252(file));

    // A disk that fills up half-way: the report is named with the reason, and the complete
    // report of before stays whole, with nothing left beside it.
    ScriptedHost host;
    dialogs.files.push_back({file, 1});
    // The report of before is replaced once the user says so.
    dialogs.boxes.clear();
    dialogs.answers = {PAnswer::Yes};
    const auto entries = FolderEntries(testing::TempDir());
    {
        const FullDisk disk(64);
        w->BtnRtfClick();
    }
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{
                                 Cp1252ToUtf8(LoadStr(51150)) + "|" +
                                 Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(file)}))});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              LoadStr(51150) + "|" + WriteFailureText(file, SystemErrorText(EFBIG)));
    std::ifstream again(file, std::ios::binary);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), rtf);
    EXPECT_EQ(FolderEntries(testing::TempDir()), entries);
    std::remove(file.c_str());
}

TEST_F(ReportWindows, PreviewPagesZoomPagingPrintRangesAndOrientation) {
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    TtbTprw* p = PreviewOf({&TtbStampaTab::ChkRel, &TtbStampaTab::ChkLeg, &TtbStampaTab::ChkGen});
    ASSERT_NE(p, nullptr);
    const int pages = p->PgPrn.PageCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(p->CurrentPage(), 1);
    EXPECT_EQ(p->LbPage->text(), "Pag. 1/" + QString::number(pages));
    // VAK_KEEP_PREVIEW=path.png keeps a picture of the first page.
    if (const char* keep = std::getenv("VAK_KEEP_PREVIEW")) p->View->grab().save(keep);
    // The preview turns the printer to the report's orientation.
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Portrait);

    // Page Up at the top of the first page does nothing; Page Down walks on to page 2.
    p->ScrollStep(false, 3);
    EXPECT_EQ(p->CurrentPage(), 1);
    for (int i = 0; i < 4 && p->CurrentPage() == 1; ++i) p->ScrollStep(true, 3);
    EXPECT_EQ(p->CurrentPage(), 2);
    p->GoToPage(pages);
    QScrollBar* bar = p->Scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    p->ScrollStep(true, 3);
    EXPECT_EQ(p->CurrentPage(), pages); // the last page's bottom is the end

    // "Pagina" refits after a resize, "100%" keeps its scale.
    p->CmbZoom->setCurrentIndex(TtbTprw::zPage);
    p->CmbZoomChange();
    const double fitted = p->View->scale;
    p->resize(p->width() / 2, p->height() / 2);
    Settle(30);
    EXPECT_LT(p->View->scale, fitted);
    p->CmbZoom->setCurrentIndex(TtbTprw::z100);
    p->CmbZoomChange();
    const double full = p->View->scale;
    p->resize(p->width() * 2, p->height() * 2);
    Settle(30);
    EXPECT_DOUBLE_EQ(p->View->scale, full);

    // Print ranges as print jobs.
    p->GoToPage(2);
    struct Case {
        int range;
        std::vector<std::pair<int, int>> jobs;
    } cases[] = {{TtbTprw::prCurrent, {{2, 2}}}, {TtbTprw::prAll, {{1, pages}}}};
    for (const Case& c : cases) {
        p->RGPrn->button(c.range)->setChecked(true);
        EXPECT_EQ(p->PrintJobs(), c.jobs);
    }
    p->RGPrn->button(TtbTprw::prEven)->setChecked(true);
    EXPECT_EQ(int(p->PrintJobs().size()), pages / 2);
    p->RGPrn->button(TtbTprw::prOdd)->setChecked(true);
    EXPECT_EQ(int(p->PrintJobs().size()), (pages + 1) / 2);

    // Closing restores the orientation that was in force before the preview.
    CloseForm(tbTprw);
    Settle(20);
    EXPECT_EQ(tbTprw, nullptr);
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
}

TEST_F(ReportWindows, TableRulesClearTheTextsAtEveryZoom) {
    TtbTprw* p = PreviewOf({&TtbStampaTab::ChkGen, &TtbStampaTab::ChkMur});
    ASSERT_NE(p, nullptr);
    const PrinterMetrics& page = p->PgPrn.Page();
    for (int zoom : {TtbTprw::z150, TtbTprw::z125, TtbTprw::z100, TtbTprw::z75, TtbTprw::z50}) {
        SCOPED_TRACE(p->CmbZoom->itemText(zoom).toStdString());
        p->CmbZoom->setCurrentIndex(zoom);
        p->CmbZoomChange();
        int rules = 0;
        for (int k = 1; k <= p->PgPrn.PageCount(); ++k) {
            p->GoToPage(k);
            const QImage image = p->View->grab().toImage();
            // VAK_KEEP_PREVIEW_ZOOM=folder keeps a picture of every page at every zoom.
            if (const char* keep = std::getenv("VAK_KEEP_PREVIEW_ZOOM"))
                image.save(QString("%1/zoom%2-page%3.png").arg(keep).arg(zoom).arg(k));
            const double scale = p->View->scale;
            const int left = int(std::ceil(p->PgPrn.PageLines(0).front().box.left() * scale));
            const int right = int(image.width() - left);
            const int top = int(p->PgPrn.TopMarginY() * scale);
            auto ink = [&](int y) {
                int n = 0;
                for (int x = left; x < right; ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
                return n;
            };
            // A rule is a band of rows inked across the printable width; the rows just above
            // and below it are blank, or it strikes a text.
            for (int y = top; y < int(page.pageHeightPx * scale) - 1; ++y) {
                if (ink(y) < (right - left) * 9 / 10) continue;
                const int first = y;
                while (y + 1 < image.height() && ink(y + 1) >= (right - left) * 9 / 10) ++y;
                ++rules;
                EXPECT_EQ(ink(first - 1), 0) << "above the rule at " << first << " of page " << k;
                EXPECT_EQ(ink(y + 1), 0) << "below the rule at " << y << " of page " << k;
            }
        }
        EXPECT_GE(rules, 10);
    }
}

TEST_F(ReportWindows, EvenPagesOfAOnePageReportPrintNothing) {
    auto* p = new TtbTprw;
    p->PgPrn.BeginDoc();
    p->PgPrn.WriteLine("riga");
    p->PgPrn.EndDoc();
    ASSERT_EQ(p->PgPrn.PageCount(), 1);
    p->RGPrn->button(TtbTprw::prEven)->setChecked(true);
    EXPECT_TRUE(p->PrintJobs().empty());
}

TEST_F(ReportWindows, PrintOnAPrinterThatDoesNotStartIsToldThenPrintsToPdf) {
    auto* p = new TtbTprw;
    p->PgPrn.BeginDoc();
    p->PgPrn.WriteLine("riga");
    p->PgPrn.EndDoc();
    ScriptedHost host;
    // A PDF printer without a file does not start, as a printer that is not configured.
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName("");
    p->BtnPrnClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], LoadStr(51130) + "|" + LoadStr(9351));
    const std::string pdf = testing::TempDir() + "vak_report_ui.pdf";
    ProgramPrinter().setOutputFileName(QString::fromStdString(pdf));
    p->BtnPrnClick();
    EXPECT_EQ(host.messages.size(), 1u);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    std::remove(pdf.c_str());
    ProgramPrinter().setOutputFileName("");
}

TEST_F(ReportWindows, PreviewRefreshWithoutComposerCloses) {
    new TtbTprw;
    ASSERT_NE(tbTprw, nullptr);
    PostFormRequest(tbTprw, rqRefresh);
    Settle(30);
    EXPECT_EQ(tbTprw, nullptr);
}

TEST_F(ReportWindows, PreviewOfTheWholeExampleReport) {
    TtbTprw* p = PreviewOfTheExample();
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->PgPrn.PageCount(), 20);
    // Every text of every page stands inside the page, and inside its own box: no value or
    // name runs into the next column; a long name wraps inside its cell.
    const PrinterMetrics& page = p->PgPrn.Page();
    int wrapped = 0;
    for (int k = 0; k < p->PgPrn.PageCount(); ++k) {
        const std::vector<PPagePrinter::Step> steps = p->PgPrn.PageSteps(k);
        for (size_t i = 0; i < steps.size(); ++i) {
            const PPagePrinter::Step& s = steps[i];
            if (s.isLine) continue;
            EXPECT_GE(s.box.top(), 0);
            EXPECT_LE(s.box.bottom(), page.pageHeightPx);
            EXPECT_LE(QFontMetricsF(s.font).horizontalAdvance(s.text), s.box.width() + 1)
                << s.text.toStdString();
            if (i > 0 && !steps[i - 1].isLine && steps[i - 1].box.left() == s.box.left() &&
                steps[i - 1].box.bottom() == s.box.top() && s.box.width() < page.pageWidthPx / 3)
                ++wrapped;
        }
    }
    EXPECT_GT(wrapped, 0); // the foundation types' names, in a table too full for them
    // The summary of a page-printer run holds the headings with their pages.
    EXPECT_FALSE(calcReport->summaryTitles.empty());
    EXPECT_EQ(calcReport->summaryTitles.size(), calcReport->summaryPages.size());

    // No page ends with a heading, a table's title or its labels: the labels stand between two
    // rules, and a row stands under the last rule of a page.
    std::set<QString> headings = {QString("... continua")};
    for (const std::string& title : calcReport->summaryTitles)
        headings.insert(QString::fromLatin1(title.c_str()));
    int tables = 0;
    for (int k = 0; k < p->PgPrn.PageCount(); ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        const std::vector<PPagePrinter::Step> steps = p->PgPrn.PageSteps(k);
        double lastRule = -1;
        const PPagePrinter::Step* last = nullptr;
        for (const PPagePrinter::Step& s : steps) {
            if (s.isLine)
                lastRule = s.line.y1();
            else if (s.text.trimmed().size() > 0)
                last = &s;
        }
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(headings.count(last->text), 0u) << last->text.toStdString();
        if (lastRule >= 0) {
            EXPECT_GT(last->box.top(), lastRule) << last->text.toStdString();
            ++tables;
        }
    }
    EXPECT_GT(tables, 20);

    // Every page carries the header line above its top margin, as the RTF's header has it, and
    // its number centred under the bottom margin.
    const int pages = p->PgPrn.PageCount();
    const int bottomMargin =
        page.pageHeightPx - int(reportPageSetup.marginBottom * page.dpiY / 25.4);
    for (int k = 0; k < pages; ++k) {
        SCOPED_TRACE(k);
        QString header, footer;
        bool rule = false;
        for (const PPagePrinter::Step& s : p->PgPrn.PageLines(k)) {
            if (s.isLine)
                rule = s.line.y1() <= p->PgPrn.TopMarginY();
            else if (s.box.bottom() <= p->PgPrn.TopMarginY())
                header += s.text + "|";
            else if (s.box.top() >= bottomMargin && s.box.bottom() <= page.pageHeightPx &&
                     (s.flags & Qt::AlignHCenter))
                footer += s.text;
        }
        EXPECT_EQ(header, "Vak 2000|" + QString::fromLatin1(LoadStr(50001).c_str()) + "|");
        EXPECT_TRUE(rule);
        EXPECT_EQ(footer, QString::number(k + 1));
    }
    // They are painted with the page, on the screen and on paper (at half the page's size,
    // where a thin page number such as "77" still leaves some ink).
    QImage image(page.pageWidthPx / 2, page.pageHeightPx / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(0.5, 0.5);
        p->PgPrn.PaintPage(pages - 1, painter);
    }
    int headerInk = 0, footerInk = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
            if (y < p->PgPrn.TopMarginY() / 2) ++headerInk;
            if (y > bottomMargin / 2) ++footerInk;
        }
    EXPECT_GT(headerInk, 100);
    EXPECT_GT(footerInk, 10) << "page " << pages;
}

TEST_F(ReportWindows, PreviewLaysTheReportOutAgainWhenTheModelChanges) {
    TtbTprw* p = PreviewOfTheExample();
    ASSERT_NE(p, nullptr);
    auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    auto shows = [p](const QString& text) {
        for (int k = 0; k < p->PgPrn.PageCount(); ++k)
            for (const PPagePrinter::Step& s : p->PgPrn.PageSteps(k))
                if (s.text.contains(text)) return true;
        return false;
    };
    const int pages = p->PgPrn.PageCount();
    ASSERT_FALSE(shows("Villa Nuova"));
    p->GoToPage(3);

    // An edit of the building's name while the preview is open.
    binio::SetText(modelCounts.generalTexts[0], "Villa Nuova");
    NotifyDataChanged(ccLoads, cdEdit);
    Settle(50);
    EXPECT_TRUE(shows("Villa Nuova"));
    EXPECT_EQ(p->CurrentPage(), 3); // the page shown stays
    EXPECT_EQ(tbTprw, p);

    // A change that drops the results: the result sections go with them.
    NotifyDataChanged(ccLoads, cdModel);
    Settle(50);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_FALSE(w->ChkSet->isChecked());
    EXPECT_LT(p->PgPrn.PageCount(), pages);
    EXPECT_TRUE(shows("Villa Nuova"));
}

TEST(ReportPagePrinter, LongParagraphsWrapBetweenWords) {
    TestApp();
    PPagePrinter printer;
    printer.SetPage({600, 600, 4961, 7016});
    printer.SetFontName("Arial");
    printer.SetFontSize(10);
    printer.BeginDoc();
    std::string paragraph;
    for (int i = 0; i < 60; ++i) paragraph += "parola" + std::to_string(i) + " ";
    printer.WriteLine("  -rientro");
    printer.WriteLine(paragraph);
    printer.EndDoc();
    const std::vector<PPagePrinter::Step> steps = printer.PageSteps(0);
    ASSERT_GT(steps.size(), 3u);
    // The indent of a short line is kept; the paragraph's words all appear, in order, each
    // line within the printable width.
    EXPECT_EQ(steps[0].text, "  -rientro");
    QString joined;
    const QFontMetricsF metrics(steps[1].font);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_LE(metrics.horizontalAdvance(steps[i].text), steps[i].box.width());
        EXPECT_GT(steps[i].box.top(), steps[i - 1].box.top());
        joined += (i > 1 ? " " : "") + steps[i].text;
    }
    EXPECT_EQ(joined.toStdString(), paragraph);
}

} // namespace
