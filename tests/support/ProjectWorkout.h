#pragma once
// What a user can do with a project once it has loaded, run from start to end without windows:
// the model check and the analysis command, every drawing the print composer can lay out, the
// whole report as RTF, and a save whose image must read back. The fuzz target, the
// field-extremes sweep and its tests run it on every file that loads, under the sanitizers.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "drawings/Ucanvas.h"
#include "drawings/Unsheet.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "output/Unrel.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/NoCommandWindows.h"

namespace workout {

// The analysis command: the check and generation when needed, then the analysis.
inline void Analyse() {
    NoCommandWindows windows;
    AnalysisCommand(windows);
}

// Every drawing family on every level and wall, laid out on A4 sheets and drawn.
inline void DrawSheets() {
    const auto flags = drawFamilyFlags;
    drawFamilyFlags.fill(1);
    SheetSelection sel;
    sel.planLevels.fill(1);
    sel.seismicLevels.fill(1);
    sel.checkLevels.fill(1);
    sel.checks.fill(1);
    sel.limitStates.fill(1);
    sel.walls.assign(static_cast<size_t>(std::max<int>(modelCounts.parCount, 0)) + 1, 1);
    cDrawSheet sheet(SheetPageMetrics{}, 16, false);
    ComposeSheet(sheet, sel, sheet.marginLeft, sheet.marginTop, {});
    sheet.Layout(sheet.marginLeft, sheet.marginTop);
    // Without a window system a bitmap keeps its size and draws nothing.
    const std::unique_ptr<cBitmap> page = CreateBitmap(4961, 7016);
    for (int i = 0; i < sheet.ItemCount(); ++i)
        if (sheet.Item(i).drawing) DrawSheetItem(sheet.Item(i), page.get(), nullptr);
    drawFamilyFlags = flags;
}

// The whole report, every chapter and level, written as RTF to the path.
inline bool WriteReport(const std::string& path) {
    cRelazione r;
    std::memset(&r.sections, 1, sizeof r.sections);
    reportLevels.fill(1);
    const bool written = r.WriteRtfFile(path, {600, 600, 4961, 7016}, [&] { r.WriteReport(); });
    std::remove(path.c_str());
    return written;
}

// What a run found that is wrong without being a sanitizer report; empty when nothing.
struct Findings {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
};

// The save of the open model: its image must read back into a model, and results the model
// holds must not be left out of it.
inline void CheckSave(Findings& found) {
    std::vector<uint8_t> image;
    ProjectFileNotes notes;
    if (!BuildProjectImage(image, &notes)) {
        found.Add("the model cannot be saved");
        return;
    }
    if (notes.resultsLeftOut) found.Add("the save leaves the results out");
    if (!LoadProjectImage(image)) found.Add("the saved image does not read back");
}

// Load the image; when it loads, analyse, draw, report and save. False when the file was
// refused (the open model unchanged). The check messages of the run stay for the caller.
inline bool Run(std::span<const uint8_t> file, const std::string& reportPath, Findings& found,
                bool draw = true) {
    DeleteCheckMessages();
    if (!LoadProjectImage(file)) return false;
    // As the open command does: stored results of a model the check refuses are dropped.
    CheckStoredAnalysis();
    Analyse();
    if (draw) DrawSheets();
    WriteReport(reportPath);
    CheckSave(found);
    return true;
}

} // namespace workout
