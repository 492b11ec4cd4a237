// The drawing page setup, the single drawing preview, the drawing print composer and the sheet
// preview, offscreen: pages drawn, printed to PDF, exported as DXF and JPEG.
#include <gtest/gtest.h>

// Before Qt, whose keywords would otherwise rename its fields.
#include "analysis/Unana.h"
#include "resources/Cp1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "analysis/Unsismici.h"
#include "drawings/F2dpianta.h"
#include "drawings/Udrawings.h"
#include "drawings/Unsheet.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"
#include "model/Uoptions.h"
#include "output/FtbDSprw.h"
#include "output/FtbPagDis.h"
#include "output/FtbPreviewDis.h"
#include "output/FtbStampaDis.h"
#include "output/Uoutput.h"
#include "platform/Pcanvas.h"
#include "platform/Pdialogs.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/FakeForms.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/LargeBuilding.h"
#include "tests/support/NoCommandWindows.h"
#include "tests/support/PaperPrinter.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PlanBuild.h"
#include "tests/support/PointNumber.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/RealPrintDialog.h"
#include "tests/support/WindowFixture.h"

namespace fs = std::filesystem;

namespace {

std::string Head(const fs::path& p, size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

int InkPixels(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

struct DxfGroup {
    int code;
    std::string value;
};

// The group pairs of a DXF file, code and value lines without their blanks.
std::vector<DxfGroup> ReadDxfGroups(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<DxfGroup> groups;
    auto trim = [](std::string line) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        return line.substr(std::min(line.size(), line.find_first_not_of(' ')));
    };
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
        groups.push_back({std::stoi(trim(code)), trim(value)});
    return groups;
}

// Checks the DXF files of sheets drawn at 1:scale (drawing units per paper millimetre) as the
// outside readers take them: each opens on a view (the active viewport's centre, height and
// width-to-height ratio) that holds its header extents, which hold every line, hatch boundary,
// circle and text anchor of the file; the diagonal cross over what exceeds its capacity keeps
// its lines 0.99 mm apart on paper; ezdxf recovers and audits every file without a repair or an
// error. With titleMm, the tallest text is a title of that height, written at 6/10 of it.
// Returns the number of diagonal-cross hatches.
int ExpectSoundDxfFiles(const std::vector<std::string>& files, double scale, double titleMm = 0) {
    int crossHatches = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::vector<DxfGroup> groups = ReadDxfGroups(file);
        double minX = 0, minY = 0, maxX = 0, maxY = 0, tallest = 0;
        std::map<int, double> view;
        std::string entity, section, pattern;
        std::vector<std::pair<double, double>> points;
        std::vector<std::string> angles;
        std::vector<double> offsets;
        bool boundary = false;
        double x = 0, radius = 0;
        auto endEntity = [&] {
            if (entity == "HATCH" && pattern == "ANSI37") {
                ++crossHatches;
                EXPECT_EQ(angles, (std::vector<std::string>{"45", "135"}));
                // Across the first line, at 45 degrees, from its offset.
                if (offsets.size() >= 2) {
                    EXPECT_NEAR((offsets[1] - offsets[0]) / std::sqrt(2.0) / scale, 0.99, 0.005);
                }
            }
            if (entity == "CIRCLE" && !points.empty()) {
                const auto c = points.back();
                points.back() = {c.first - radius, c.second - radius};
                points.emplace_back(c.first + radius, c.second + radius);
            }
            pattern.clear();
            angles.clear();
            offsets.clear();
            boundary = false;
        };
        for (size_t i = 0; i < groups.size(); ++i) {
            const auto& [code, value] = groups[i];
            if (code == 9 && (value == "$EXTMIN" || value == "$EXTMAX")) {
                (value == "$EXTMIN" ? minX : maxX) = PointNumber(groups[i + 1].value);
                (value == "$EXTMIN" ? minY : maxY) = PointNumber(groups[i + 2].value);
            }
            if (code == 0) {
                if (section == "ENTITIES") endEntity();
                entity = value;
            }
            if (code == 2 && entity == "SECTION") section = value;
            if (entity == "VPORT" && code >= 10 && code <= 49) view[code] = PointNumber(value);
            if (section != "ENTITIES") continue;
            if (entity == "MTEXT" && code == 40) tallest = std::max(tallest, PointNumber(value));
            if (entity == "HATCH") {
                if (code == 2) pattern = value;
                if (code == 93) boundary = true;
                if (code == 97) boundary = false;
                if (code == 53) angles.push_back(value);
                if (code == 45 || code == 46) offsets.push_back(PointNumber(value));
            }
            if (entity == "CIRCLE" && code == 40) radius = PointNumber(value);
            // Points: the vertices, the circles' centres, the texts' anchors (their 11 and 21
            // are a direction) and the hatches' boundary edges (not their elevation and seed).
            const bool located = entity == "LWPOLYLINE" || entity == "CIRCLE" ||
                                 entity == "MTEXT" || (entity == "HATCH" && boundary);
            const bool ends = entity == "HATCH";
            if (!located) continue;
            if (code == 10 || (ends && code == 11)) x = PointNumber(value);
            if (code == 20 || (ends && code == 21)) points.emplace_back(x, PointNumber(value));
        }
        EXPECT_GT(points.size(), 10u);
        size_t outside = 0;
        for (const auto& [px, py] : points)
            outside += px < minX - 1 || px > maxX + 1 || py < minY - 1 || py > maxY + 1;
        EXPECT_EQ(outside, 0u);
        const double height = view[40], width = height * view[41];
        EXPECT_LE(view[12] - width / 2, minX);
        EXPECT_GE(view[12] + width / 2, maxX);
        EXPECT_LE(view[22] - height / 2, minY);
        EXPECT_GE(view[22] + height / 2, maxY);
        if (titleMm > 0) {
            EXPECT_EQ(tallest, titleMm * scale * 0.6);
        }
    }
    if (!ezdxfcheck::Available()) {
        std::cerr << "no python3-ezdxf to read the DXF files back\n";
        return crossHatches;
    }
    EXPECT_EQ(ezdxfcheck::AuditErrors(files), "");
    return crossHatches;
}

// The files a sheet export wrote: base0.dxf, base1.dxf and so on, as many as there are pages.
std::vector<std::string> ExportedPages(const fs::path& dir, const std::string& base, int pages) {
    std::vector<std::string> files;
    for (int p = 0; p < pages; ++p) {
        files.push_back((dir / (base + std::to_string(p) + ".dxf")).string());
        EXPECT_TRUE(fs::exists(files.back()));
    }
    EXPECT_FALSE(fs::exists(dir / (base + std::to_string(pages) + ".dxf")));
    return files;
}

class PrintWindows : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        InstallQtBitmaps();
        drawPageSetup = drawPageSetupDefaults;
        savedPrinterOrientation = 0;
        drawFamilyFlags.fill(0);
        singleDrawingAlignment.fill(5);
        dir = fs::temp_directory_path() / "vak_print_ui_test";
        fs::remove_all(dir);
        fs::create_directories(dir);
        QPrinter& p = ProgramPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
        p.setOutputFileName(QString::fromStdString((dir / "out.pdf").string()));
        // Every page, once, in order, whatever a test before set.
        p.setPrintRange(QPrinter::AllPages);
        p.setCopyCount(1);
        p.setPageOrder(QPrinter::FirstPageFirst);
    }
    void TearDown() override {
        for (FormHandle* f : {tbDSprw, tbDprw, tbStampaDis, tbPagDis})
            if (f) f->CloseForm();
        Settle(20);
        NewModelWindowTest::TearDown();
    }

    // A 6 m x 4 m room on each of the first n levels.
    static void Rooms(int n) {
        modelCounts.livCount = static_cast<int16_t>(n);
        AddPlanNod(0, 0);
        AddPlanNod(6000, 0);
        AddPlanNod(6000, 4000);
        AddPlanNod(0, 4000);
        const int16_t ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
        for (int l = 0; l < n; ++l) {
            for (const auto& e : ends)
                AddPlanPan(l, e[0], e[1], pkWall, 300);
            for (NodRec& nod : nodTable)
                UpdateNodCorners(&nod, l);
        }
    }

    // The preview of the plans of three levels, one a page, set to export DXF; null when it
    // does not come up so.
    static TtbDprw* ThreePlansForDxf() {
        Rooms(3);
        modelState[3] = 1;
        auto* w = new TtbStampaDis;
        w->ChkPia->setChecked(true);
        // 1/50, the plans 100 mm apart: one a page, each whole on it.
        w->CbScalaPia->setCurrentIndex(5);
        drawPageSetup.spacingBetween = 100;
        w->EditLivPia->setText("0 .. 2");
        w->btnPreviewClick();
        auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
        if (!preview || preview->PageCount() != 3) return nullptr;
        preview->ChkDxf->click();
        return preview;
    }

    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    ScriptedDialogs dialogs;
};

TEST_F(PrintWindows, PageSetupClampsTypedValuesAndRestoresTheDefaults) {
    auto* w = new TtbPagDis;
    struct Case {
        QLineEdit* edit;
        const char* text;
        int16_t* field;
        int16_t want;
    } cases[] = {
        {w->EditTop, "150", &drawPageSetup.marginTop, 100},
        {w->EditRight, "7", &drawPageSetup.marginRight, 7},
        {w->EditSin, "0", &drawPageSetup.spacingInside, 1},
        {w->EditSes, "900", &drawPageSetup.spacingBetween, 500},
        {w->EditLeft, "abc", &drawPageSetup.marginLeft, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int16_t before = *c.field;
        modelState[0] = 1;
        c.edit->setText(c.text);
        w->EditExit();
        w->EditSinExit();
        w->EditSesExit();
        EXPECT_EQ(*c.field, c.want);
        EXPECT_EQ(c.edit->text().toStdString(), std::to_string(c.want));
        // The page setup is saved with the project: a change asks to be saved.
        EXPECT_EQ(modelState[0], before == c.want ? 1 : 0);
    }
    modelState[0] = 1;
    w->ChkRqr->click();
    EXPECT_EQ(modelState[0], 0);
    w->ChkCen->click();
    EXPECT_EQ(drawPageSetup.framed, 1);
    EXPECT_EQ(drawPageSetup.centred, 0);
    drawPageSetup.arrangement = 1;
    modelState[0] = 1;
    w->BtnDefault->click();
    EXPECT_EQ(modelState[0], 0);
    EXPECT_EQ(std::memcmp(&drawPageSetup, &drawPageSetupDefaults, sizeof drawPageSetup), 0);
    EXPECT_EQ(w->EditTop->text(), "15");
    EXPECT_TRUE(w->ChkCen->isChecked());
    EXPECT_FALSE(w->ChkRqr->isChecked());
}

TEST_F(PrintWindows, SinglePreviewPlacesPrintsAndExportsThePlan) {
    Rooms(2);
    currentLiv = 1;
    auto* w = new TtbDSprw(dkPlan, 1, 0);
    ASSERT_EQ(w->PageCount(), 1);
    SheetItemRec* it = w->Item();
    ASSERT_NE(it, nullptr);
    const cDrawSheet& s = *drawSheet;
    const IntPoint centred{s.marginLeft + s.printableWidth / 2 - it->width / 2,
                           s.marginTop + s.printableHeight / 2 + it->height / 2};
    EXPECT_EQ(it->x, centred.x);
    EXPECT_EQ(it->y, centred.y);
    const QImage page = w->PageImage(1);
    EXPECT_GT(InkPixels(page), 50);
    page.save(QString::fromStdString((dir / "single.png").string()));

    // Moved by hand, the drawing keeps its place when the page turns; centring puts it back.
    w->Move(1, 0);
    const int step = static_cast<int>(s.dpiX * 0.19685039370078738);
    EXPECT_EQ(it->x, centred.x + step);
    EXPECT_EQ(singleDrawingAlignment[dkPlan], 0);
    w->cbFoglio->setCurrentIndex(0);
    w->cbFoglioChange();
    EXPECT_EQ(savedPrinterOrientation, 1);
    EXPECT_GT(drawSheet->printableWidth, drawSheet->printableHeight);
    EXPECT_EQ(it->x, centred.x + step);
    w->Align(5);
    EXPECT_EQ(it->x, drawSheet->marginLeft + drawSheet->printableWidth / 2 - it->width / 2);

    w->BrnStampaSingolaClick();
    EXPECT_EQ(Head(dir / "out.pdf", 4), "%PDF");

    w->ChkDxf->click();
    EXPECT_EQ(w->outputMode, 3);
    const fs::path dxf = dir / "pianta.dxf";
    dialogs.files.push_back({dxf.string(), 1});
    w->BrnStampaSingolaClick();
    ASSERT_TRUE(fs::exists(dxf));
    std::ifstream in(dxf);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("LWPOLYLINE"), std::string::npos);
    // The printer's orientation comes back when the preview closes.
    w->CloseForm();
    Settle(20);
    EXPECT_EQ(drawSheet, nullptr);
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(PrintWindows, PreviewsOpenWithThePageFillingTheView) {
    Rooms(2);
    currentLiv = 1;
    QImage image(500, 400, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The single drawing preview of a plan and of the 3D image, and the sheet preview.
    std::vector<TDrawPreview*> previews = {new TtbDSprw(dkPlan, 1, 0),
                                           new TtbDSprw(dk3dImage, 0, 0, image)};
    modelState[3] = 1;
    auto* composer = new TtbStampaDis;
    composer->ChkPia->setChecked(true);
    composer->EditLivPia->setText("0 .. 1");
    composer->StoreControls();
    previews.push_back(new TtbDprw(composer->selection));
    for (TDrawPreview* p : previews) {
        SCOPED_TRACE(p->windowTitle().toStdString());
        p->ShowForm();
        Settle(30);
        // "pagina": the whole page as large as the view lets it be, whichever side limits it.
        EXPECT_EQ(p->cbZoom->currentIndex(), 7);
        const QSize page = p->ShownPageSize(), area = p->PageAreaSize();
        EXPECT_GT(area.width(), 100);
        EXPECT_TRUE(std::abs(page.width() - area.width()) <= 1 ||
                    std::abs(page.height() - area.height()) <= 1)
            << page.width() << "x" << page.height() << " in " << area.width() << "x"
            << area.height();
        EXPECT_LE(page.width(), area.width());
        EXPECT_LE(page.height(), area.height());
        p->CloseForm();
        Settle(20);
    }
    composer->CloseForm();
}

TEST_F(PrintWindows, PrintCommandPreviewsTheActiveDrawingWindow) {
    Rooms(2);
    currentLiv = 1;
    ShowPlanWindow();
    ASSERT_NE(frmDisPia, nullptr);
    ShowSingleDrawingPreview(frmDisPia);
    auto* w = dynamic_cast<TtbDSprw*>(tbDSprw);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind, dkPlan);
    EXPECT_EQ(w->param1, 1);
    EXPECT_EQ(w->PageCount(), 1);
    // A window that is no drawing has nothing to preview.
    w->CloseForm();
    Settle(20);
    ShowSingleDrawingPreview(nullptr);
    EXPECT_EQ(tbDSprw, nullptr);
    frmDisPia->CloseForm();
}

TEST_F(PrintWindows, ImageItemFollowsItsPercentAndSavesAsJpeg) {
    QImage image(500, 400, QImage::Format_RGB32);
    image.fill(Qt::red);
    drawScaleIndex[dk3dImage] = 3; // 100 %
    auto* w = new TtbDSprw(dk3dImage, 0, 0, image);
    ASSERT_NE(w->Item(), nullptr);
    EXPECT_EQ(w->Item()->width, 1000);
    EXPECT_EQ(w->Item()->height, 800);
    // The page image and the JPEG are made under a meter of their own, whose bar moves.
    ScriptedHost meter;
    EXPECT_GT(InkPixels(w->PageImage(1)), 1000);
    EXPECT_EQ(meter.meter, (std::vector<std::string>{LoadStr(57823), ""}));
    EXPECT_EQ(meter.steps, (std::vector<int>{-1, 1}));
    w->cbScala->setCurrentIndex(8); // 500 %
    w->cbScalaChange();
    EXPECT_EQ(w->Item()->width, 200);
    EXPECT_EQ(w->Item()->height, 160);
    EXPECT_EQ(drawScaleIndex[dk3dImage], 8);
    EXPECT_EQ(w->ChkDxf->text(), FromCp1252(LoadStr(57845)));
    w->ChkDxf->click();
    const fs::path jpg = dir / "vista.jpg";
    dialogs.files.push_back({jpg.string(), 1});
    meter.meter.clear();
    meter.steps.clear();
    w->BrnStampaSingolaClick();
    EXPECT_EQ(Head(jpg, 2), "\xFF\xD8");
    EXPECT_EQ(meter.meter, (std::vector<std::string>{LoadStr(57823), ""}));
    EXPECT_EQ(meter.steps, (std::vector<int>{-2, 1, 1}));
    ASSERT_FALSE(dialogs.dialogs.empty());
    EXPECT_EQ(dialogs.dialogs.back().fileName, "Tavola.jpg");
    EXPECT_EQ(FileFilterText(dialogs.dialogs.back().filters.at(0)).toStdString(),
              "Windows Jpeg (*.jpg)");
    drawScaleIndex[dk3dImage] = 2;
}

TEST_F(PrintWindows, SpectraScaleIsTwentyTimesTheListValue) {
    drawScaleIndex[dkSpectra] = 2;
    auto* w = new TtbDSprw(dkSpectra, 0, 0);
    EXPECT_EQ(w->scale, 4000);
}

TEST_F(PrintWindows, ComposerDefaultsResetAndEmptyPreview) {
    Rooms(3);
    modelCounts.parCount = 5;
    modelState[3] = 1;
    drawFamilyFlags[dfDomains] = 1;
    auto* w = new TtbStampaDis;
    // No analysis: only plans and walls can be chosen.
    EXPECT_FALSE(w->ChkDom->isEnabled());
    EXPECT_FALSE(w->ChkDom->isChecked());
    EXPECT_TRUE(w->ChkPia->isEnabled());
    w->BtnSelezioneClick();
    for (QLineEdit* e : {w->EditLivPia, w->EditLivImpS, w->EditLivImpV})
        EXPECT_EQ(e->text(), "0 .. 2");
    EXPECT_EQ(w->EditPar->text(), "1 .. 5");
    EXPECT_TRUE(w->ChkPia->isChecked());
    EXPECT_TRUE(w->ChkPar->isChecked());
    EXPECT_TRUE(w->limitBoxes[0]->isChecked()); // NTC 2008: Slo too
    w->StoreControls();
    EXPECT_EQ(w->selection.planLevels[2], 1);
    EXPECT_EQ(w->selection.walls[5], 1);

    w->BtnAzzeraClick();
    w->btnPreviewClick();
    auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->PageCount(), 0);
    preview->BtnStampaTutteClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find("Niente da stampare. Controllare le selezioni"),
              std::string::npos);
}

// An export of every page names its files after the name chosen (its ".dxf" taken off, a dot of
// the user's own kept): page files that exist already are written over only once the user agrees,
// asked once for all of them; No writes no file at all and leaves them byte for byte. Files of
// names the program does not write stay as they were.
TEST_F(PrintWindows, AnExportOfEveryPageAsksBeforeWritingOverFiles) {
    TtbDprw* preview = ThreePlansForDxf();
    ASSERT_NE(preview, nullptr);
    const std::string other = "un altro disegno, da non toccare";
    const auto write = [](const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    };
    const struct {
        const char* name;
        const char* typed;
        std::vector<std::string> written, there, untouched;
    } rows[] = {
        {"one of the page files there",
         "Tavola.dxf",
         {"Tavola0.dxf", "Tavola1.dxf", "Tavola2.dxf"},
         {"Tavola1.dxf"},
         {}},
        {"two of them there",
         "Pianta.DXF",
         {"Pianta0.dxf", "Pianta1.dxf", "Pianta2.dxf"},
         {"Pianta0.dxf", "Pianta2.dxf"},
         {}},
        {"a dot of the user's own",
         "tavola 1.5",
         {"tavola 1.50.dxf", "tavola 1.51.dxf", "tavola 1.52.dxf"},
         {},
         {"tavola 10.dxf", "tavola 11.dxf", "tavola 1.5"}},
    };
    for (const auto& r : rows) {
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            if (r.there.empty() && answer == PAnswer::No) continue;
            SCOPED_TRACE(std::string(r.name) + (answer == PAnswer::No ? ", no" : ", yes"));
            for (const std::string& name : r.written)
                fs::remove(dir / name);
            for (const std::string& name : r.there)
                write(dir / name, other);
            for (const std::string& name : r.untouched)
                write(dir / name, other);
            dialogs.boxes.clear();
            dialogs.answers = {answer};
            dialogs.files.push_back({(dir / r.typed).string(), 1});
            preview->BtnStampaTutteClick();
            Settle(20);
            const std::string first =
                Utf8ToCp1252((dir / (r.there.empty() ? "" : r.there[0])).string());
            const std::string question =
                r.there.size() == 1
                    ? FillText(LoadStr(63010), {first})
                    : FillText(LoadStr(63011), {std::to_string(r.there.size()), first});
            EXPECT_EQ(dialogs.boxes, r.there.empty()
                                         ? std::vector<std::string>{}
                                         : std::vector<std::string>{Cp1252ToUtf8(LoadStr(57822)) +
                                                                    "|" + Cp1252ToUtf8(question)});
            for (const std::string& name : r.written) {
                SCOPED_TRACE(name);
                const bool there = std::find(r.there.begin(), r.there.end(), name) != r.there.end();
                if (answer == PAnswer::No) {
                    EXPECT_EQ(fs::exists(dir / name), there);
                    if (there) {
                        EXPECT_EQ(Bytes(dir / name), other);
                    }
                } else {
                    EXPECT_NE(Bytes(dir / name).find("SECTION"), std::string::npos);
                }
            }
            for (const std::string& name : r.untouched)
                EXPECT_EQ(Bytes(dir / name), other) << name;
        }
    }
}

// The export of every page through Qt's own dialog: the files written are the pages', named
// after the name chosen, so a file of the name itself ("tav.dxf", typed "tav" or whole) is
// neither asked about nor touched; a page file there is asked about once, in a box titled as the
// preview, and No leaves every file as it was and writes none.
TEST_F(PrintWindows, AnExportOfEveryPageInTheDialogAsksOnlyAboutThePagesItWrites) {
    TtbDprw* preview = ThreePlansForDxf();
    ASSERT_NE(preview, nullptr);
    const std::string other = "un altro disegno, da non toccare";
    const std::vector<std::string> pages = {"tav0.dxf", "tav1.dxf", "tav2.dxf"};
    const struct {
        const char* typed;
        std::vector<std::string> there; // files of other drawings there before
        PAnswer answer;
        bool asked;
    } rows[] = {
        {"tav", {"tav.dxf"}, PAnswer::No, false},
        {"tav.dxf", {"tav.dxf"}, PAnswer::No, false},
        {"tav", {"tav.dxf", "tav1.dxf"}, PAnswer::No, true},
        {"tav.DXF", {"tav.dxf", "tav1.dxf"}, PAnswer::Yes, true},
    };
    realdialog::Seen seen;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + " with " + std::to_string(r.there.size()) +
                     (r.answer == PAnswer::No ? ", no" : ", yes"));
        for (const std::string& name : pages)
            fs::remove(dir / name);
        for (const std::string& name : r.there)
            std::ofstream(dir / name, std::ios::binary) << other;
        dialogs.boxes.clear();
        dialogs.answers = {r.answer};
        realdialog::TypeInNextDialog((dir / r.typed).string(), seen);
        preview->BtnStampaTutteClick();
        Settle(20);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.qtBoxes, std::vector<std::string>{});
        EXPECT_FALSE(seen.leftOpen);
        const std::string question =
            Cp1252ToUtf8(LoadStr(57822)) + "|" +
            Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252((dir / "tav1.dxf").string())}));
        EXPECT_EQ(dialogs.boxes,
                  r.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(Bytes(dir / "tav.dxf"), other);
        const bool written = !r.asked || r.answer == PAnswer::Yes;
        for (const std::string& name : pages) {
            SCOPED_TRACE(name);
            const bool was = std::find(r.there.begin(), r.there.end(), name) != r.there.end();
            if (written) {
                EXPECT_NE(Bytes(dir / name).find("SECTION"), std::string::npos);
            } else {
                EXPECT_EQ(fs::exists(dir / name), was);
                if (was) {
                    EXPECT_EQ(Bytes(dir / name), other);
                }
            }
        }
    }
}

// Every box of the drawing composer that reads a list (the levels of three families, the walls)
// given the small set of texts the tables are given, under C and under an Italian locale: a text
// is read whole or refused. What the box shows afterwards is the selection stored; a text refused
// leaves the box as it was and the status names the box and the reason, quoting at most the
// start of the text; an accepted one says nothing. "2,5" is two numbers, as in the tables.
TEST_F(PrintWindows, ComposerListBoxesStoreWhatTheyShowAndTellWhatTheyRefuse) {
    ScriptedHost host;
    Rooms(3);
    modelCounts.parCount = 5;
    modelState[3] = 1;
    struct RestoreLocale {
        ~RestoreLocale() { QLocale::setDefault(QLocale::c()); }
    } restore;
    auto* w = new TtbStampaDis;
    struct Box {
        const char* name;
        QLineEdit* edit;
        std::function<void()> exit;
        std::function<bool(int)> chosen; // whether the stored selection holds a number
        int nameId, min, max;
    };
    const Box boxes[] = {
        {"plans", w->EditLivPia, [w] { w->EditLivPiaExit(); },
         [w](int l) { return w->selection.planLevels[static_cast<size_t>(l)] != 0; }, 57892, 0, 2},
        {"seismic", w->EditLivImpS, [w] { w->EditLivImpSExit(); },
         [w](int l) { return w->selection.seismicLevels[static_cast<size_t>(l)] != 0; }, 57893, 0,
         2},
        {"checks", w->EditLivImpV, [w] { w->EditLivImpVExit(); },
         [w](int l) { return w->selection.checkLevels[static_cast<size_t>(l)] != 0; }, 57894, 0, 2},
        {"walls", w->EditPar, [w] { w->EditParExit(); },
         [w](int p) { return w->selection.walls[static_cast<size_t>(p)] != 0; }, 57895, 1, 5},
    };
    const std::string long300(300, '7');
    const std::vector<std::string> texts = {"",    "1 2", "2 1",  "1 1",  "1,2", "1",
                                            "-1",  "0",   "2.5",  "1e3",  "1e9", "abc",
                                            "1-3", "2,5", "7,77", long300};
    for (const bool italian : {false, true}) {
        std::optional<ItalianLocale> cLocale;
        if (italian) cLocale.emplace();
        QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());
        for (const Box& b : boxes) {
            const bool walls = b.min == 1;
            // The texts that name only numbers of the box's range.
            const std::set<std::string> taken =
                walls ? std::set<std::string>{"", "1 2", "2 1", "1 1", "1,2", "1", "2,5"}
                      : std::set<std::string>{"", "1 2", "2 1", "1 1", "1,2", "1", "0"};
            for (const std::string& text : texts) {
                SCOPED_TRACE(std::string(italian ? "it_IT " : "C ") + b.name + " '" +
                             text.substr(0, 20) + "'");
                b.edit->setText("2");
                b.exit();
                statusText.clear();
                // As typed: the box is marked modified.
                b.edit->selectAll();
                b.edit->insert(QString::fromStdString(text));
                b.exit();
                const std::string shown = b.edit->text().toStdString();
                if (taken.count(text)) {
                    EXPECT_EQ(statusText, "");
                } else {
                    EXPECT_EQ(shown, " 2");
                    // " Attenzione: <box>: <reason>; valore non modificato."
                    const std::string box = " Attenzione: " + LoadStr(b.nameId) + ": ";
                    EXPECT_EQ(statusText.rfind(box, 0), 0u) << statusText;
                    EXPECT_NE(statusText.find("; valore non modificato."), std::string::npos)
                        << statusText;
                    EXPECT_LT(statusText.size(), 160u) << statusText;
                }
                // What the box shows is what is stored, and reads again as itself.
                w->StoreControls();
                EXPECT_EQ(b.edit->text().toStdString(), shown);
                RangeList list{};
                std::string why;
                ASSERT_TRUE(ReadRangeList(shown, b.min, b.max, "", list, why)) << why;
                for (int n = b.min; n <= b.max; ++n)
                    EXPECT_EQ(b.chosen(n), RangeListContains(list, n)) << n;
            }
        }
    }
    // A level that went away is told by the box that names it, whose list is kept.
    w->EditLivPia->setText("2");
    w->EditLivPiaExit();
    modelCounts.livCount = 2;
    statusText.clear();
    w->StoreControls();
    EXPECT_NE(statusText.find(LoadStr(57892)), std::string::npos) << statusText;
    EXPECT_NE(statusText.find("livello 2 fuori dai limiti da 0 a 1"), std::string::npos)
        << statusText;
    EXPECT_EQ(w->selection.planLevels[2], 0);
    modelCounts.livCount = 3;
    w->CloseForm();
    Settle(20);
}

// "*" is every level (or wall) whatever is typed beside it: each box, typed into as a user types
// and confirmed with Enter, shows " *" alone and says which numbers add nothing to it, rather than
// dropping them in silence; a part that is no number of the box's range is refused as without
// the star, the box keeping its list.
TEST_F(PrintWindows, AStarAmongNumbersIsEveryNumberAndTheOthersAreNamed) {
    ScriptedHost host;
    Rooms(3);
    modelCounts.parCount = 5;
    modelState[3] = 1;
    auto* w = new TtbStampaDis;
    w->show();
    const struct {
        const char* name;
        QLineEdit* edit;
        int nameId, itemId, min, max;
        std::function<bool(int)> chosen; // whether the stored selection holds a number
    } boxes[] = {
        {"plans", w->EditLivPia, 57892, 62324, 0, 2,
         [w](int l) { return w->selection.planLevels[static_cast<size_t>(l)] != 0; }},
        {"seismic", w->EditLivImpS, 57893, 62324, 0, 2,
         [w](int l) { return w->selection.seismicLevels[static_cast<size_t>(l)] != 0; }},
        {"checks", w->EditLivImpV, 57894, 62324, 0, 2,
         [w](int l) { return w->selection.checkLevels[static_cast<size_t>(l)] != 0; }},
        {"walls", w->EditPar, 57895, 62325, 1, 5,
         [w](int p) { return w->selection.walls[static_cast<size_t>(p)] != 0; }},
    };
    const struct {
        const char* typed;
        const char* beside; // null: the text is refused
    } texts[] = {
        {"*,1", "1"}, {"1 *", "1"},       {"* 1..2;2", "1 .. 2 2"}, {"*", ""},
        {"* *", ""},  {"*,abc", nullptr}, {"*,9", nullptr},
    };
    for (const auto& b : boxes) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(b.name) + " '" + t.typed + "'");
            b.edit->setFocus();
            b.edit->setText("2");
            QTest::keyClick(b.edit, Qt::Key_Return);
            statusText.clear();
            b.edit->selectAll();
            QTest::keyClicks(b.edit, t.typed);
            QTest::keyClick(b.edit, Qt::Key_Return);
            if (!t.beside) {
                EXPECT_EQ(b.edit->text().toStdString(), " 2");
                EXPECT_EQ(statusText.rfind(" Attenzione: " + LoadStr(b.nameId) + ": ", 0), 0u)
                    << statusText;
                continue;
            }
            EXPECT_EQ(b.edit->text().toStdString(), " *");
            EXPECT_EQ(statusText, *t.beside
                                      ? FillText(LoadStr(62350),
                                                 {LoadStr(b.nameId), LoadStr(b.itemId), t.beside})
                                      : "");
            w->StoreControls();
            EXPECT_EQ(b.edit->text().toStdString(), " *");
            for (int n = b.min; n <= b.max; ++n)
                EXPECT_TRUE(b.chosen(n)) << n;
        }
    }
    w->CloseForm();
    Settle(20);
}

TEST_F(PrintWindows, SheetPreviewPagesThroughPrintsAndExportsEveryPage) {
    Rooms(3);
    modelState[3] = 1; // the plans family is shown ticked only once the walls are built
    currentLiv = 2;
    auto* w = new TtbStampaDis;
    w->ChkPia->setChecked(true);
    // 1/50, the plans 100 mm apart: one a page, each whole on it.
    w->CbScalaPia->setCurrentIndex(5);
    drawPageSetup.spacingBetween = 100;
    w->EditLivPia->setText("0 .. 2");
    w->btnPreviewClick();
    EXPECT_EQ(currentLiv, 2);
    auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(drawSheet->ItemCount(), 3);
    ASSERT_EQ(preview->PageCount(), 3);
    EXPECT_EQ(preview->Pagina->text(), "Pag. 1/3");
    preview->PageImage(1).save(QString::fromStdString((dir / "sheet1.png").string()));
    preview->btnNextClick();
    preview->btnNextClick();
    EXPECT_EQ(preview->Pagina->text(), "Pag. 3/3");
    QWheelEvent down({10, 10}, {10, 10}, {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(preview, &down);
    EXPECT_EQ(preview->pageNumber, 3);

    preview->BtnStampaTutteClick();
    EXPECT_EQ(Head(dir / "out.pdf", 4), "%PDF");

    // Turning the page lays the same items out again.
    preview->cbFoglio->setCurrentIndex(0);
    preview->cbFoglioChange();
    EXPECT_EQ(drawSheet->ItemCount(), 3);
    EXPECT_GT(drawSheet->printableWidth, drawSheet->printableHeight);

    preview->ChkDxf->click();
    dialogs.files.push_back({(dir / "Singola.dxf").string(), 1});
    preview->BrnStampaSingolaClick();
    EXPECT_TRUE(fs::exists(dir / "Singola.dxf"));
    // The status bar says what was written (its text in Windows-1252, as the path shows).
    EXPECT_EQ(statusText, "File DXF scritto: " + Utf8ToCp1252((dir / "Singola.dxf").string()));
    preview->CloseForm();
    Settle(20);

    // The composer's DXF button exports every page into a file of its own.
    dialogs.files.push_back({(dir / "Tavola.dxf").string(), 1});
    w->BtnEsportaDxfClick();
    Settle(20);
    ASSERT_FALSE(dialogs.dialogs.empty());
    EXPECT_EQ(dialogs.dialogs.back().fileName, "Tavola.dxf");
    EXPECT_EQ(FileFilterText(dialogs.dialogs.back().filters.at(0)).toStdString(),
              "Drawing Exchange Format files (*.dxf)");

    for (const char* name : {"Tavola0.dxf", "Tavola1.dxf", "Tavola2.dxf"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(dir / name));
    }
    EXPECT_FALSE(fs::exists(dir / "Tavola3.dxf"));
    // Of numbered files, the first and the last.
    EXPECT_EQ(statusText,
              "File DXF scritti: da " + Utf8ToCp1252((dir / "Tavola0.dxf").string()) + " a Tavola2.dxf");
    EXPECT_EQ(tbDprw, nullptr);
    EXPECT_EQ(dxfExportRequested, 0);
}

TEST_F(PrintWindows, FailedWritesAreToldAndKeepTheEarlierFile) {
    Rooms(2);
    currentLiv = 1;
    ScriptedHost host;
    auto earlier = [](const fs::path& p) {
        std::ofstream(p, std::ios::binary) << "earlier";
    };
    // One box, with the window's caption, naming the file and the system's reason.
    auto told = [&host](int caption, const fs::path& p, int err) {
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0],
                  LoadStr(caption) + "|" + WriteFailureText(p.string(), SystemErrorText(err)));
        host.messages.clear();
    };
    const struct {
        const char* what;
        int kind;
        const char* file;
    } cases[] = {{"a drawing as DXF", dkPlan, "pianta.dxf"},
                 {"the 3D image as JPEG", dk3dImage, "vista.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / c.file;
        earlier(file);
        QImage image(500, 400, QImage::Format_RGB32);
        image.fill(Qt::red);
        auto* w = new TtbDSprw(c.kind, 1, 0, image);
        w->ChkDxf->click();
        dialogs.files.push_back({file.string(), 1});
        // The earlier file is replaced once the user says so.
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes};
        const auto entries = FolderEntries(dir);
        {
            const FullDisk disk(64);
            w->BrnStampaSingolaClick();
        }
        EXPECT_EQ(dialogs.boxes,
                  std::vector<std::string>{
                      Cp1252ToUtf8(LoadStr(57823)) + "|" +
                      Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(file.string())}))});
        told(57823, file, EFBIG);
        EXPECT_EQ(Head(file, 64), "earlier");
        EXPECT_EQ(FolderEntries(dir), entries);
        w->CloseForm();
        Settle(20);
    }

    // Every page of a sheet into a folder that is not there: the first file is named and no
    // later page is tried.
    modelState[3] = 1;
    auto* composer = new TtbStampaDis;
    composer->ChkPia->setChecked(true);
    composer->CbScalaPia->setCurrentIndex(7); // one plan per page
    composer->EditLivPia->setText("0 .. 1");
    dialogs.files.push_back({(dir / "manca" / "Tavola.dxf").string(), 1});
    composer->BtnEsportaDxfClick();
    Settle(20);
    told(57822, dir / "manca" / "Tavola0.dxf", ENOENT);
}

TEST_F(PrintWindows, PrinterThatDoesNotStartIsToldAndTheNextPrintWorks) {
    Rooms(2);
    currentLiv = 1;
    ScriptedHost host;
    auto* w = new TtbDSprw(dkPlan, 1, 0);
    // A PDF printer without a file does not start, as a printer that is not configured.
    ProgramPrinter().setOutputFileName("");
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    ProgramPrinter().setPrintRange(QPrinter::PageRange);
    ProgramPrinter().setFromTo(1, 1);
    ProgramPrinter().setCopyCount(2);
    EXPECT_FALSE(w->PrintPages(1, 1));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], LoadStr(57823) + "|" + LoadStr(9351));
    // The same session prints to PDF afterwards, with the page and its settings as they were.
    const fs::path pdf = dir / "after.pdf";
    ProgramPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_EQ(ProgramPrinter().outputFileName().toStdString(), pdf.string());
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(ProgramPrinter().printRange(), QPrinter::PageRange);
    EXPECT_EQ(ProgramPrinter().fromPage(), 1);
    EXPECT_EQ(ProgramPrinter().copyCount(), 2);
    EXPECT_TRUE(w->PrintPages(1, 1));
    EXPECT_EQ(Head(pdf, 4), "%PDF");
    EXPECT_EQ(host.messages.size(), 1u);
}

using pdfreadback::PdfPages;

// "Default" writes the level and wall ranges as "0 .. 3" and "1 .. 6" whatever the locale, and
// every level and wall is drawn: under an Italian locale as under C the example gives every
// sheet at 1:100 (43 on the A4 page of these tests) in the preview, on the printer and as DXF
// files. A range typed with two commas, as the decimal comma invites, reads as one typed with
// two points.
TEST_F(PrintWindows, DefaultRangesComposeEverySheetUnderEveryLocale) {
    ScriptedHost host;
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    const std::string levels = "0 .. " + std::to_string(modelCounts.livCount - 1);
    const std::string walls = "1 .. " + std::to_string(modelCounts.parCount);
    struct RestoreLocale {
        ~RestoreLocale() { QLocale::setDefault(QLocale::c()); }
    } restore;
    // Every sheet: every family, level, wall, check and the limit states "Default" ticks.
    drawFamilyFlags.fill(1);
    for (int f = 0; f < dfCount; ++f)
        drawScaleIndex[static_cast<size_t>(DrawFamilyScaleEntry(f))] = 4; // 1/100
    SheetSelection every;
    for (int l = 0; l < modelCounts.livCount; ++l)
        every.planLevels[static_cast<size_t>(l)] = every.seismicLevels[static_cast<size_t>(l)] =
            every.checkLevels[static_cast<size_t>(l)] = 1;
    every.walls.assign(static_cast<size_t>(modelCounts.parCount) + 1, 1);
    every.walls[0] = 0;
    every.checks.fill(1);
    every.limitStates = {1, 1, 1, 0};
    auto* all = new TtbDprw(every);
    const int sheets = all->PageCount();
    all->CloseForm();
    Settle(20);
    EXPECT_EQ(sheets, 43);
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "it_IT" : "C");
        // The C library's locale where the machine has it, Qt's own always.
        std::optional<ItalianLocale> cLocale;
        if (italian) cLocale.emplace();
        QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());
        ASSERT_EQ(LocaleDecimalSeparator(), italian ? ',' : '.');

        auto* w = new TtbStampaDis;
        w->BtnSelezioneClick();
        for (QLineEdit* e : {w->EditLivPia, w->EditLivImpS, w->EditLivImpV})
            EXPECT_EQ(e->text().toStdString(), levels);
        EXPECT_EQ(w->EditPar->text().toStdString(), walls);
        EXPECT_EQ(w->selection.limitStates, every.limitStates);
        w->StoreControls();
        // Leaving the edits keeps the ranges; the normalised text has a blank before it.
        EXPECT_EQ(w->EditLivPia->text().toStdString(), " " + levels);
        for (int l = 0; l < modelCounts.livCount; ++l)
            EXPECT_EQ(w->selection.planLevels[static_cast<size_t>(l)], 1) << l;
        for (int p = 1; p <= modelCounts.parCount; ++p)
            EXPECT_EQ(w->selection.walls[static_cast<size_t>(p)], 1) << p;
        const SheetSelection chosen = w->selection;
        w->EditPar->setText(QString::fromStdString("1 ,, " + std::to_string(modelCounts.parCount)));
        w->EditParExit();
        EXPECT_EQ(w->EditPar->text().toStdString(), " " + walls);
        w->StoreControls();
        EXPECT_EQ(w->selection.walls, chosen.walls);

        w->btnPreviewClick();
        auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->PageCount(), sheets);
        preview->CloseForm();
        Settle(20);

        const fs::path pdf = dir / (italian ? "it.pdf" : "c.pdf");
        ProgramPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
        w->btnPrintClick();
        Settle(20);
        EXPECT_EQ(PdfPages(pdf), sheets);

        const std::string base = italian ? "Italiano" : "C";
        dialogs.files.push_back({(dir / (base + ".dxf")).string(), 1});
        w->BtnEsportaDxfClick();
        Settle(20);
        ExportedPages(dir, base, sheets);
        w->CloseForm();
        Settle(20);
    }
}

TEST_F(PrintWindows, EveryFamilyOfTheAnalysedExampleIsComposedPrintedAndExported) {
    ScriptedHost host;
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    ASSERT_NE(SeismicZone(), 0);
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);

    auto* w = new TtbStampaDis;
    w->BtnSelezioneClick();
    for (QComboBox* c : w->scaleBoxes)
        c->setCurrentIndex(0); // 1/500: small drawings
    const int32_t liv = currentLiv, psh = currentPshCase;
    w->btnPreviewClick();
    EXPECT_EQ(currentLiv, liv);
    EXPECT_EQ(currentPshCase, psh);
    auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
    ASSERT_NE(preview, nullptr);
    std::set<int> kinds;
    for (int i = 0; i < drawSheet->ItemCount(); ++i)
        kinds.insert(drawSheet->Item(i).kind);
    EXPECT_EQ(kinds, (std::set<int>{dkPlan, dkDomain, dkDemandSeismic, dkDemandCheck, dkWall,
                                    dkPushover}));
    const int pages = preview->PageCount();
    ASSERT_GT(pages, 1);
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QImage image = preview->PageImage(p);
        EXPECT_GT(InkPixels(image), 50);
        image.save(
            QString::fromStdString((dir / ("example" + std::to_string(p) + ".png")).string()));
    }
    preview->BtnStampaTutteClick();
    EXPECT_EQ(Head(dir / "out.pdf", 4), "%PDF");
    preview->ChkDxf->click();
    dialogs.files.push_back({(dir / "Casa.dxf").string(), 1});
    preview->BtnStampaTutteClick();
    // One scale for every sheet, 1:500: the titles, 6 mm on paper, are 3000 units high and
    // written as 6/10 of that, the pushover curves' too.
    EXPECT_GT(ExpectSoundDxfFiles(ExportedPages(dir, "Casa", pages), 500, 6), 0);
    preview->CloseForm();
    Settle(20);

    // The drawings that only the single preview exports: a panel, the spectra, the histogram.
    const struct {
        int kind, param1, param2;
        double unitsPerMm;
    } singles[] = {{dkPanel, 1, 1, 100}, {dkSpectra, 0, 0, 100 * 20}, {dkHistogram, 0, 0, 100}};
    const auto scales = drawScaleIndex;
    for (const auto& one : singles) {
        SCOPED_TRACE(one.kind);
        drawScaleIndex[static_cast<size_t>(one.kind)] = 4; // 1/100
        auto* single = new TtbDSprw(one.kind, one.param1, one.param2);
        single->ChkDxf->click();
        const std::string file = (dir / ("Singola" + std::to_string(one.kind) + ".dxf")).string();
        dialogs.files.push_back({file, 1});
        single->BrnStampaSingolaClick();
        EXPECT_TRUE(fs::exists(file));
        single->CloseForm();
        Settle(20);
        ExpectSoundDxfFiles({file}, one.unitsPerMm);
    }
    drawScaleIndex = scales;
}

TEST_F(PrintWindows, EveryFamilyOfAnotherBuildingIsExportedAsSoundDxf) {
    // Three copies of the example house in a row over five levels, under D.M. 1996: plans
    // several times wider than deep, and that code's own domain and demand maps.
    ScriptedHost host;
    ASSERT_TRUE(BuildExampleRow(ExampleProjectPath(), 3, 5));
    projectSettings.normativeCode = 1;
    projectSettings.seismicSite.dmZone = 2;
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    ASSERT_NE(SeismicZone(), 0);

    auto* w = new TtbStampaDis;
    w->BtnSelezioneClick();
    for (QComboBox* c : w->scaleBoxes)
        c->setCurrentIndex(2); // 1/200
    dialogs.files.push_back({(dir / "Fila.dxf").string(), 1});
    w->BtnEsportaDxfClick();
    Settle(20);
    int pages = 0;
    while (fs::exists(dir / ("Fila" + std::to_string(pages) + ".dxf")))
        ++pages;
    ASSERT_GT(pages, 6);
    const std::vector<std::string> files = ExportedPages(dir, "Fila", pages);
    std::set<std::string> layers;
    for (const std::string& f : files)
        for (const DxfGroup& g : ReadDxfGroups(f))
            if (g.code == 8) layers.insert(g.value);
    // Layers that only the plans, the domain maps and the other families use.
    for (const char* name : {"Pannelli", "Dom_ultimo", "Retini"})
        EXPECT_EQ(layers.count(name), 1u) << name;
    EXPECT_GT(ExpectSoundDxfFiles(files, 200, 6), 0);
}

// The drawings print as Stampa > Stampante sets the printer in Qt's own dialog, by the rule of the
// report's pages: of the sheets' pages 2 to 3, a single sheet or the plan's single preview outside
// them told and no file written, two copies of the plan's page.
TEST_F(PrintWindows, TheDrawingsPrintAsThePrinterDialogSets) {
    ScriptedHost host;
    const realprintdialog::KeptPrinter kept;
    Rooms(3);
    modelState[3] = 1;
    const fs::path pdf = dir / "disegni.pdf";
    const std::string file = pdf.string();
    auto* composer = new TtbStampaDis;
    composer->ChkPia->setChecked(true);
    // 1/50, the plans 100 mm apart: one a page, each whole on it.
    composer->CbScalaPia->setCurrentIndex(5);
    drawPageSetup.spacingBetween = 100;
    composer->EditLivPia->setText("0 .. 2");
    composer->btnPreviewClick();
    auto* sheets = dynamic_cast<TtbDprw*>(tbDprw);
    ASSERT_NE(sheets, nullptr);
    ASSERT_EQ(sheets->PageCount(), 3);
    auto setUp = [](const realprintdialog::Settings& settings) {
        realprintdialog::Seen seen;
        realprintdialog::SetInNextDialog(settings, seen);
        EXPECT_TRUE(RunPrinterSetup());
        EXPECT_TRUE(seen.shown);
    };
    setUp({file, 2, 3, 1, true, true});
    sheets->BtnStampaTutteClick();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(PdfPages(pdf), 2);
    const std::string printed = Bytes(pdf);
    const std::string notWritten = "\n" + FillText(LoadStr(9355), {Utf8ToCp1252(file)});
    sheets->BrnStampaSingolaClick(); // page 1
    EXPECT_EQ(host.messages, std::vector<std::string>{
                                 LoadStr(57822) + "|" +
                                 FillText(LoadStr(9354), {"singola", "da 2 a 3"}) + notWritten});
    sheets->CloseForm();
    Settle(20);

    host.messages.clear();
    currentLiv = 1;
    auto* single = new TtbDSprw(dkPlan, 1, 0);
    single->BrnStampaSingolaClick();
    EXPECT_EQ(host.messages, std::vector<std::string>{
                                 LoadStr(57823) + "|" +
                                 FillText(LoadStr(9354), {"Stampa", "da 2 a 3"}) + notWritten});
    EXPECT_EQ(Bytes(pdf), printed);
    host.messages.clear();
    setUp({file, 0, 0, 2});
    single->BrnStampaSingolaClick();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(PdfPages(pdf), 2);
    single->CloseForm();
    Settle(20);
    composer->CloseForm();
}

// The sheets' copies come out whole and in order on a printer that makes its copies itself and
// on one that does not: the pages go as one job, of which the printer makes the copies, or
// which holds them all.
TEST_F(PrintWindows, TheSheetsCopiesComeOutWholeOnEveryPrinter) {
    ScriptedHost host;
    const realprintdialog::KeptPrinter kept;
    Rooms(3);
    modelState[3] = 1;
    const std::string file = (dir / "disegni.pdf").string();
    auto* composer = new TtbStampaDis;
    composer->ChkPia->setChecked(true);
    // 1/50, the plans 100 mm apart: one a page, each whole on it.
    composer->CbScalaPia->setCurrentIndex(5);
    drawPageSetup.spacingBetween = 100;
    composer->EditLivPia->setText("0 .. 2");
    composer->btnPreviewClick();
    auto* sheets = dynamic_cast<TtbDprw*>(tbDprw);
    ASSERT_NE(sheets, nullptr);
    ASSERT_EQ(sheets->PageCount(), 3);
    const struct {
        const char* name;
        realprintdialog::Settings dialog;
        std::vector<int> printed;
    } cases[] = {
        {"2 copies collated, the last first", {file, 0, 0, 2, true, true}, {3, 2, 1, 3, 2, 1}},
        {"3 copies page by page", {file, 0, 0, 3, false}, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        realprintdialog::Seen seen;
        realprintdialog::SetInNextDialog(c.dialog, seen);
        EXPECT_TRUE(RunPrinterSetup());
        EXPECT_TRUE(seen.shown);
        for (bool makesCopies : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (makesCopies ? ", on a printer that makes copies"
                                                            : ", on a printer that makes none"));
            PaperPrinter printer(makesCopies);
            sheets->BtnStampaTutteClick();
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(printer.sheets, c.printed);
            EXPECT_EQ(printer.jobCopies, std::vector<int>{makesCopies ? c.dialog.copies : 1});
        }
    }
    sheets->CloseForm();
    Settle(20);
    composer->CloseForm();
}

} // namespace
