// The long output commands on the analysed large building of tests/support/LargeBuilding.h: the
// DXF export of every drawing the print composer offers (its "Default" selection at its own
// scales, one file a sheet page) and the report preview of the whole report (the report composer's
// "Default"), each with the memory it takes beyond what the process held before it ("peak MB
// added"). Built with the windows, offscreen, as the program runs them.
#include <benchmark/benchmark.h>

// Before Qt, whose keywords would otherwise rename its fields.
#include "analysis/Unana.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPainter>
#include <QPicture>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uoptions.h"
#include "output/FtbPreviewDis.h"
#include "output/FtbPreviewTab.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "platform/Pcanvas.h"
#include "platform/Pprinter.h"
#include "shell/Ucommands.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "tests/support/FakeForms.h"
#include "tests/support/LargeBuilding.h"
#include "tests/support/NoCommandWindows.h"
#include "tests/support/QtTestApp.h"

namespace fs = std::filesystem;

namespace {

fs::path SourceFolder() {
    // The compiler names this file relative to the build folder, or absolutely.
    const fs::path source = fs::path(VAK_PROGRAM_FOLDER).parent_path() / __FILE__;
    return source.parent_path().parent_path();
}

bool BuildAnalysedLarge(benchmark::State& state) {
    programFolder = std::string(VAK_PROGRAM_FOLDER) + "/";
    const std::string example = (SourceFolder() / "examples" / "casa-tre-piani.vak").string();
    ScriptedHost host;
    if (BuildExampleRow(example, 9, 12)) {
        NoCommandWindows windows;
        modelState[6] = 0;
        AnalysisCommand(windows);
        if (modelState[6] == 1) return true;
    }
    state.SkipWithError("large building not analysed");
    return false;
}

// The resident memory of the process and its high-water mark, in bytes; the mark starts again
// from the resident size after ResetPeak.
long StatusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    const size_t n = std::strlen(field);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1) * 1024;
    return 0;
}

void ResetPeak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return;
    std::fputs("5", f);
    std::fclose(f);
}

// Times work with the heap trimmed first (not timed) and returns the peak resident memory it
// added, in MB.
template <class Work>
double PeakMbAdded(benchmark::State& state, const Work& work) {
    state.PauseTiming();
    malloc_trim(0);
    const long before = StatusBytes("VmRSS:");
    ResetPeak();
    state.ResumeTiming();
    work();
    state.PauseTiming();
    const double added = double(StatusBytes("VmHWM:") - before) / 1e6;
    state.ResumeTiming();
    return added;
}

void SetUpPrinter(const fs::path& dir) {
    QPrinter& p = ProgramPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Portrait);
    p.setOutputFileName(QString::fromStdString((dir / "out.pdf").string()));
}

void CloseWindows() {
    for (FormHandle* f : {tbDprw, tbStampaDis, tbTprw, tbStampaTab})
        if (f) f->CloseForm();
    Settle(20);
}

// VAK_BENCH_KEEP=folder keeps what the commands make there, to compare two builds: the DXF
// files, and a digest of the painting of every page of the report.
const char* KeepFolder() { return std::getenv("VAK_BENCH_KEEP"); }

// Every drawing of the print composer's "Default", exported as the DXF files of its
// sheet pages (written again over the same names at each iteration).
void BM_LargeDxfExport(benchmark::State& state) {
    if (!BuildAnalysedLarge(state)) return;
    const fs::path dir =
        KeepFolder() ? fs::path(KeepFolder()) / "dxf" : fs::temp_directory_path() / "vak_bench_dxf";
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetUpPrinter(dir);
    ScriptedHost host;
    InstallQtBitmaps();
    savedPrinterOrientation = 0;
    auto* composer = new TtbStampaDis;
    composer->BtnSelezioneClick();
    composer->StoreControls();
    // The sheet composed as the composer's "DXF" composes it, once.
    dxfExportRequested = 1;
    auto* preview = new TtbDprw(composer->selection);
    preview->outputMode = 3;
    dxfExportRequested = 0;
    const std::string name = (dir / "Fila.dxf").string();
    double peak = 0;
    bool written = true;
    for (auto _ : state)
        peak = std::max(peak, PeakMbAdded(state, [&] {
                            written = preview->ExportAllPages(name) && written;
                        }));
    if (!written) state.SkipWithError("export failed");
    int files = 0;
    uintmax_t bytes = 0;
    for (; fs::exists(dir / ("Fila" + std::to_string(files) + ".dxf")); ++files)
        bytes += fs::file_size(dir / ("Fila" + std::to_string(files) + ".dxf"));
    state.counters["files"] = files;
    state.counters["MB written"] = double(bytes) / 1e6;
    state.counters["peak MB added"] = peak;
    state.SetLabel(VAK_BUILD_TYPE);
    preview->close();
    CloseWindows();
    if (!KeepFolder()) fs::remove_all(dir);
    FreeModel();
}
BENCHMARK(BM_LargeDxfExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The report's composer with its default chapters, and their preview; null, the model freed and the
// benchmark told, when no preview opened.
TtbTprw* OpenReportPreview(benchmark::State& state) {
    ShowReportComposer();
    if (auto* composer = dynamic_cast<TtbStampaTab*>(tbStampaTab)) {
        composer->BtnDefaultClick();
        composer->BtnPrwClick();
        Settle(20);
    }
    auto* preview = dynamic_cast<TtbTprw*>(tbTprw);
    if (!preview) {
        state.SkipWithError("no report preview");
        CloseWindows();
        FreeModel();
    }
    return preview;
}

// The whole report laid out on the pages of the preview, as the composer's "Default" and
// "Preview" make it; each iteration lays it out again, the pages before dropped first.
void BM_LargeReportPreview(benchmark::State& state) {
    if (!BuildAnalysedLarge(state)) return;
    const fs::path dir = fs::temp_directory_path() / "vak_bench_report";
    fs::create_directories(dir);
    SetUpPrinter(dir);
    ScriptedHost host;
    ScriptedDialogs dialogs;
    TtbTprw* preview = OpenReportPreview(state);
    if (!preview) return;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        preview->PgPrn.ClearPages();
        state.ResumeTiming();
        peak = std::max(peak, PeakMbAdded(state, [&] { LayOutReport(*preview); }));
    }
    state.counters["pages"] = preview->PgPrn.PageCount();
    if (KeepFolder()) {
        // What a painter is told to draw on each page, as a picture records it.
        std::ofstream out(fs::path(KeepFolder()) / "report-pages.txt");
        for (int k = 0; k < preview->PgPrn.PageCount(); ++k) {
            QPicture picture;
            QPainter painter(&picture);
            preview->PgPrn.PaintPage(k, painter);
            painter.end();
            const QByteArray data(picture.data(), qsizetype(picture.size()));
            out << k + 1 << ' '
                << QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString()
                << '\n';
        }
    }
    state.counters["peak MB added"] = peak;
    state.SetLabel(VAK_BUILD_TYPE);
    CloseWindows();
    fs::remove_all(dir);
    FreeModel();
}
BENCHMARK(BM_LargeReportPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The whole report of the large building printed into a PDF file from its preview ("Tutto" and
// "Invio"), as the user prints it: time and peak memory per 1000 pages, and the longest the event
// loop waited meanwhile (a timer of 10 ms counts its pauses: the window paints and the meter
// moves no more often than that).
void BM_LargeReportPrint(benchmark::State& state) {
    if (!BuildAnalysedLarge(state)) return;
    const fs::path dir = fs::temp_directory_path() / "vak_bench_print";
    fs::create_directories(dir);
    SetUpPrinter(dir);
    ScriptedHost host;
    ScriptedDialogs dialogs;
    TtbTprw* preview = OpenReportPreview(state);
    if (!preview) return;
    preview->RGPrn->button(TtbTprw::prAll)->setChecked(true);
    QElapsedTimer since;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, since.restart());
    });
    double peak = 0;
    qint64 printing = 0;
    int prints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(dir / "out.pdf");
        state.ResumeTiming();
        peak = std::max(peak, PeakMbAdded(state, [&] {
                            QElapsedTimer whole;
                            whole.start();
                            since.start();
                            beat.start();
                            preview->BtnPrnClick();
                            longest = std::max(longest, since.elapsed());
                            beat.stop();
                            printing += whole.elapsed();
                            ++prints;
                        }));
    }
    const int pages = preview->PgPrn.PageCount();
    state.counters["pages"] = pages;
    state.counters["ms per 1000 pages"] =
        double(printing) / std::max(1, prints) * 1000.0 / std::max(1, pages);
    state.counters["peak MB added per 1000 pages"] = peak * 1000.0 / std::max(1, pages);
    state.counters["longest pause ms"] = double(longest);
    std::error_code error;
    state.counters["MB written"] = double(fs::file_size(dir / "out.pdf", error)) / 1e6;
    state.SetLabel(VAK_BUILD_TYPE);
    CloseWindows();
    fs::remove_all(dir);
    FreeModel();
}
BENCHMARK(BM_LargeReportPrint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestApp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
