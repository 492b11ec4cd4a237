#pragma once
// The calculation report: one cRelazione for the whole run (calcReport) writes every chapter
// and table either as an RTF file or on the preview's page printer, through one set of
// primitives with a branch for each. Texts are Windows-1252.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/Upageprinter.h"

class zkData;
enum class ReportTable;

enum ReportOutputMode : uint8_t { PagePrinterOutput = 0, RtfFileOutput = 1 };

// The chapters and tables the composer asks for, 1 = wanted. Not saved with the project.
struct ReportSections {
    uint8_t introText, legends, summary, mur, fnd, imp, apr, trv, cor, gen, liv, nod, pan, sol, par,
        tir, rip, trt, set, seismicMasses, pushoverCheck, segmentLimits, staticTransBending,
        staticLongBending, staticLongShear, seismicTransBending, fndSoil, overturning, tieStress,
        globalChecks, seismicImprovement, vulnerability;
};
static_assert(sizeof(ReportSections) == 32);

// Whether the model offers a chapter now, as the report prints it: the wall descriptions need the
// wall model, the segments and the checks the analysis, the seismic results and the
// vulnerability a seismic site too; the others are always offered. The composer's boxes and its
// "Default" follow it.
bool ReportSectionOffered(uint8_t ReportSections::*section);
// The chapters chosen that the model offers now, those the windows' runs print: a chapter chosen
// while its data are missing stays chosen for the run after the next analysis.
ReportSections OfferedSections(const ReportSections& chosen);

// What the report reads of the printer before a run.
struct PrinterMetrics {
    int32_t dpiX = 0, dpiY = 0;                // logical pixels per inch
    int32_t pageWidthPx = 0, pageHeightPx = 0; // physical page
};

// Paragraph alignment and line spacing codes of SetParagraphStyle.
enum ReportAlign { raLeft = 0, raRight = 1, raCentre = 2 };
enum ReportSpacing { rsHalf = 0, rsSingle = 1, rsOneAndHalf = 2, rsDouble = 3 };

// A row of an RTF table: a labels row (header) is repeated by word processors on every page the
// table runs onto; the labels have a rule over the first (topRule) and under the last.
struct TableRowRules {
    bool header = false, topRule = false, bottomRule = false;
};

class cRelazione {
public:
    static constexpr int kMaxFormatColumns = 32;
    enum Side { mTop = 0, mBottom = 1, mLeft = 2, mRight = 3 };

    cRelazione();
    cRelazione(const cRelazione&) = delete;
    cRelazione& operator=(const cRelazione&) = delete;

    // Page geometry from the sheet the report is written for, as printed (its width and height
    // in the report's orientation), and the margins of reportPageSetup, for both kinds of run.
    void MeasurePage(const PrinterMetrics& printer);
    // Page-printer mode: the height of a base-size line and the last line position of a page.
    void MeasureLineHeight();

    // The RTF run around a body of writing: opens the file, measures the page, lets the body
    // write, closes the document and the file. The file is replaced whole or not at all: false,
    // with the system's reason in *reason when given, when it cannot be created or written.
    bool WriteRtfFile(const std::string& fileName, const PrinterMetrics& printer,
                      const std::function<void()>& body, std::string* reason = nullptr);

    void WriteRtfHeader();
    // keepWithNext holds the paragraph on the page of the one after it (a table's title and
    // column labels go with its first row).
    void SetParagraphStyle(int alignment, int spacing, int size, bool bold, bool italic,
                           bool keepWithNext = false);
    void WriteHeading1(const std::string& text);
    void WriteHeading2(const std::string& text);
    void WriteHeading3(const std::string& text);
    void WriteLine(const std::string& text);
    void WriteParagraph(int index);
    void FlushParagraphs();
    void PageBreak();

    void ParseColumnFormat(const std::string& format);
    void ApplyTabStops();
    void BeginTableRows();
    void SetColumnFormat(const std::string& format);
    void WriteCellRow(int size, bool bold, bool italic, TableRowRules rules = {});
    void WritePlainCellRow();
    void WriteTabbedRow(bool topRule, bool bottomRule);
    void WriteTableRow();
    void BeginTable(const std::string& title);
    void WriteTableHeader();
    bool NeedPageBreak(int lines);
    // The rows of cellBuffer, formatColumnCount cells a row, as WriteTableRows writes them.
    void WriteCellGrid();
    void WriteSummary();

    // A table model as a report table: title, header and unit lines, one row per row the model
    // keeps; continued under a new heading on the next printed page. Deletes the model.
    void WriteDataTable(std::unique_ptr<zkData> table);
    // What every column of a table model means and its unit, three cells per column. Deletes
    // the model.
    void WriteLegendTable(std::unique_ptr<zkData> table);
    // The legends of every table the wanted sections print.
    void WriteLegends();

    // The whole report in the current output mode, chapters and tables as the sections ask.
    void WriteReport();
    // The whole report of the chapters chosen that the model offers now (OfferedSections), as
    // the composer shows them; the sections stay as chosen.
    void WriteOfferedReport();
    // The range of the progress meter for the wanted sections and levels: the steps the report
    // takes, one per chapter block and two per data table, so that the bar ends with it.
    int CountReportSteps() const;
    // The pieces of the report besides its data tables.
    enum class ReportBlock {
        Text,
        Legends,
        PageBreak,
        AnalysisParameters,
        VulnerabilityNtc08,
        VulnerabilityDm96,
        Summary
    };
    // Goes through the report in its order for the wanted sections and levels, each data table
    // with the current items and table selectors it reads set: the report and the meter's count
    // follow this one walk.
    void WalkReport(const std::function<void(ReportTable)>& table,
                    const std::function<void(ReportBlock)>& block) const;
    // Analysis parameters, seismic masses, pushover checks and limit values of the segments.
    void WalkSeismicResults(const std::function<void(ReportTable)>& table,
                            const std::function<void(ReportBlock)>& block) const;

    // The opening chapters: building, codes, checks, site, model, software, conclusions.
    void WriteReportText();
    void WriteIntroChapter();
    void WriteCodesChapter();
    void WriteChecksOverviewChapter();
    void WriteSiteChapter();
    void WriteSeismicModelChapter();
    void WriteSoftwareChapter();
    void WriteConclusionsChapter();
    // The seismic parameters of the analysis as a two-column table.
    void WriteAnalysisParameters();

    int16_t firstPage = 1;
    std::array<int32_t, 2> pagePx{}, pageMm{}, printablePx{}, printableMm{};
    std::array<int32_t, 4> marginPx{}, marginMm{}; // by Side
    std::array<int32_t, 2> dpi{};
    int32_t pageBottom = 0;
    int32_t lineHeight = 0;
    uint8_t outputMode = PagePrinterOutput;
    ReportSections sections{};
    PagePrinter* pagePrinter = nullptr; // the preview's, not owned
    FILE* rtfFile = nullptr;            // not owned
    std::string cellSeparator = "|";
    std::vector<std::string> headerLines, columnFormats, cellBuffer;
    std::vector<std::string> summaryTitles, summaryPages, summaryLevels;
    std::string tableTitle;
    std::array<char, kMaxFormatColumns> columnAlign{};
    std::array<int32_t, kMaxFormatColumns> columnWidth{}; // thousandths of the printable width
    int32_t formatColumnCount = 0;

private:
    bool Rtf() const { return outputMode == RtfFileOutput; }
    int BaseSize() const;
    void Put(const std::string& rtf);
    void PutLine(const std::string& rtf);
    // Width of parsed column i in twips.
    int ColumnTwips(int i) const;
    std::string PrinterTableFormat() const;
    // The RTF row definition of a row of the given number of cells in the parsed format.
    std::string RowDefinition(size_t cells, TableRowRules rules = {}) const;
    // Cells as a row of the parsed format shows them: left-aligned ones after the first begin
    // with a blank, which keeps them off the value of the column before (cells have no padding).
    std::vector<std::string> LaidOut(std::vector<std::string> cells) const;
    std::vector<std::string> LaidOutCells() const { return LaidOut(cellBuffer); }
    // A line of a table as the column fitting measures it: its cells, their size in points and
    // whether they may wrap inside their cells (body rows) or not (header lines).
    struct FitLine {
        const std::vector<std::string>* cells;
        int points;
        bool wraps;
    };
    // The column format with its widths fitted to the lines (Unrelfit.cpp); the format itself
    // when every text fits the widths it gives. Leaves the fitted format parsed.
    std::string FittedFormat(const std::string& format, const std::vector<FitLine>& lines);
    // A new printed page, unless the current one is still empty.
    void NewPageUnlessAtTop();
    void WriteHeading(int level, const std::string& rtfParagraph, const std::string& text);
    // Lists a heading for the summary, unless it is a table's continuation.
    void RecordHeading(int level, const std::string& text);
    // The header of a table again on the next printed page, under "... continua".
    void ContinueTable();
    // A table's title and labels held on the page of its first row (KeepWithFirstRow before
    // BeginTable); the contents lists the title at the page they stand on.
    void KeepWithFirstRow();
    void EndKeep();
    // The rows of the table begun: the first ends what was kept with it; before every other
    // row that the printed page cannot hold, the table goes on on the next page under its
    // continuation heading and labels, so that neither a title nor labels end a page.
    void WriteTableRows(std::vector<std::vector<std::string>> rows);
    bool m_continuing = false;
    bool m_keeping = false;
    size_t m_keptHeadings = 0;
};

// Every table model the report prints, by the section that asks for it.
enum class ReportTable {
    Gen, Lod, Comb, MurGen, MurMec, Arm, Fnd, Imp, Cor, Apr, Trv, Rip, Liv, Nod, Pan, RinPan, AprPan, Sol,
    QuoSol, Tir, Par, Trt, Mas, MasArm, VerFnd, VptSt, VplSt, VptSi81, VptSi08, VerTir, Rib,
    PerSis, Spettri, MasSis, Din, PshMecc, PshVer96, PshVer08, VaSiSet, Rgs, Qvu96, Qvu08, Qms,
    Qvix, Qvas
};
// Builds the model of a report table (current: the titles of the current item rather than the
// collective ones); null for a table this build cannot make, which the report then leaves out.
using ReportTableFactory = std::function<std::unique_ptr<zkData>(ReportTable, bool current)>;
std::unique_ptr<zkData> MakeReportTable(ReportTable table, bool current);
// The factory the report uses; tests swap it to watch the order of the tables.
extern ReportTableFactory reportTableFactory;

// Fills the printf-style placeholders of a string-table text with ready-made texts, in order;
// "%%" gives "%". Missing arguments leave the placeholder out.
std::string FillFormat(const std::string& format, const std::vector<std::string>& args);

// The levels whose per-level tables are wanted (0 = foundation level).
extern std::array<uint8_t, 12> reportLevels;

extern cRelazione* calcReport;

// Build and free calcReport, at start-up and shutdown.
void UnrelStaticInit();
void UnrelStaticFinal();

// A Windows-1252 text as RTF body text: backslashes and braces escaped, every byte above 127 as
// \'hh, so that the file is plain ASCII.
std::string RtfText(const std::string& text);

// The decimal separator of the report: the user's, whatever locale the process runs in.
char ReportDecimalSeparator();
// A number rounded to the decimals, with the report's decimal separator.
std::string ReportNumber(double value, int decimals);

// Width of a Windows-1252 text in twips in the report's font at a size in points: Arial's
// metrics, widened a little for the other faces.
int ReportTextTwips(const std::string& text, int points);
// Column widths (thousandths of the table) from the table's own shares and what each column
// needs for its texts whole and, wrapping between words, at least: the shares where every
// whole text fits them; else the needs, taken from the columns with room to spare, as far
// toward the whole texts as the room allows; else every column in proportion to its least.
std::vector<int32_t> FitColumnWidths(const std::vector<int32_t>& share,
                                     const std::vector<int32_t>& whole,
                                     const std::vector<int32_t>& least);

// The unit of a column as the report prints it: the labels of the current unit system, "%" and
// "kg" for the two fixed codes, a blank for a column without unit.
std::string ReportUnitLabel(int unit);
