#pragma once
// The project file. Paths are the file system's own 8-bit names.
//
// A file is a 128-byte header holding a version magic (and, in files this program writes, a
// seal: the file's length and checksum, in header bytes older readers never look at), the fixed
// blocks (counts, settings, combinations, model state, check summary, table and page options,
// drawing options) and the variable part: levels, catalogues, nodes, alignments, floor polygons,
// per level the panels, floors and ties, overturning sections, load categories, then the wall
// model, the analysis model and the results when the model state says they exist. A file is read
// whole into memory, into a ProjectData aside from the open model, and swapped in only when every
// block and every count and reference in it is sound.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "drawings/Udrawopt.h"
#include "model/Ubinio.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uoptions.h"
#include "model/Usafefile.h"

// Why a project file did not load.
enum class LoadFailure {
    None,
    System,         // the system did not open or read it: the notes' error says why
    Empty,          // it holds no byte
    NotProject,     // it does not begin as a project file does
    UnknownVersion, // a project file of a version this program does not know
    TooLarge,       // longer than any project can be
    Truncated,      // it ends before the data its counts announce
    Damaged,        // a value read is not sound
    Incomplete,     // shorter than its seal says (cut on the disk or by another program)
    SealBroken,     // its bytes do not match its seal (changed on the disk or by another program)
    MarkDamaged,    // its seal's mark is damaged
    BeingSaved,     // another program is writing it at this moment
    TextForm,       // the text form, which holds no data
};

// What a load or a save had to leave out or why it failed, for the message the caller shows.
struct ProjectFileNotes {
    // The load: the analysis results the file announces did not read (the file is cut or
    // damaged there); the model loaded without them and the analysis must be run again.
    bool resultsUnread = false;
    // The save: the results of the open model were left out of the file, as they would not
    // read back.
    bool resultsLeftOut = false;
    // Why the file could not be read or written, in the system's words; empty when unknown.
    std::string error;
    // The load that failed: why, and where. Truncated: the file's length; Damaged: the offset
    // of the record whose values are not sound; TooLarge: the file's length.
    LoadFailure failure = LoadFailure::None;
    size_t failedAt = 0;
    // UnknownVersion: the mark the file begins with, printable characters only.
    std::string version;
    // What the file held as it was read, or as it was written (or left: see unconfirmed).
    FileStamp stamp;
    // The save: the file was not written, as another program changed it since the stamp given.
    bool changedOnDisk = false;
    // The save that failed: the file holds the new project whole all the same, but the disk did
    // not confirm it (a sync, the cut or the closing failed after it was written), so it may
    // not be on the disk yet; error says so and stamp is what the file holds. A failure that
    // left the file changed otherwise gives its stamp too, read back; else stamp is not known.
    bool unconfirmed = false;
    // The load: a save in place stopped part way through the file, and the whole content it
    // had put at the file's end was read.
    bool recovered = false;
    // The load: a save in place stopped before it cut the file to its length; this many bytes
    // past the project were not read.
    size_t leftOver = 0;
    // Incomplete: the length the seal gives (failedAt is the file's).
    uint64_t sealedLength = 0;
    // The load or the save: the file system of the file has no working locks (NoLocksHere), so
    // that a save another program makes at the same moment is not seen.
    bool locksMissing = false;
};

// The reason of a failed load for the user, in Windows-1252 ("non è un file di progetto").
std::string LoadFailureReason(const ProjectFileNotes& notes);

// Replaces the current model by the one stored in the file. False, with the open model left as
// it was, when the file cannot be opened, its magic is unknown or its contents do not read;
// the notes then say why.
bool LoadProject(const std::string& path, ProjectFileNotes* notes = nullptr);
// Writes the current model in the current version, sealed. The file is written aside and then
// renamed over the target, so a save that fails leaves an existing file as it was; false then.
// A file written in place holds the earlier content or the new one whole at every moment. A
// failure once the new project is whole in the file (a sync after it) is false too, with the
// notes' unconfirmed.
// With unchangedSince, a file that no longer holds what that stamp says is not written: false,
// with the notes' changedOnDisk.
bool SaveProject(const std::string& path, ProjectFileNotes* notes = nullptr,
                 const FileStamp* unchangedSince = nullptr);
// The text form offered by the file dialogs, which holds no data: both report failure and
// neither touches the file.
bool LoadProjectText(const std::string& path, ProjectFileNotes* notes = nullptr);
bool SaveProjectText(const std::string& path);

constexpr size_t kProjectHeaderSize = 128;
// The seal in the header: the mark "VAKCRC32", the CRC-32 of the file with these 20 bytes taken
// as zeros, and the file's length, little-endian.
constexpr size_t kProjectSealAt = 108;
constexpr size_t kProjectSealSize = 20;
constexpr int kProjectVersionCount = 18;
constexpr int kProjectVersionCurrent = 17;
// Offset of the variable part in files of versions 16 and 17.
constexpr size_t kProjectFixedPartEnd = 7371;

class cAnalisi;
class cRisAnalisi;

// Everything a project file carries: the model tables and the global blocks saved with them.
// A reader fills one of these; LoadProject starts it as a copy of the open blocks (so that a
// version that does not store a block keeps the one in use) with empty tables.
struct ProjectData {
    ProjectData();
    ~ProjectData();

    ModelData model;
    ProjectSettings settings;
    std::array<CombinationRec, kCombinationCount> combinations;
    std::array<uint8_t, 9> modelState;
    std::array<CheckSummaryRec, kCheckSlots> checkSummary;
    TableOptions tableOptions;
    ReportPageSetup reportPageSetup;
    DrawPageSetup drawPageSetup;
    std::array<DrawOptRec, dkCount> drawOptTable;
    std::array<LoadCategoryRec, kLoadCategoryCount> loadCategories;
    // The analysis model and the analysis objects, when the file holds them (the results are
    // declared last so that they go before the state they belong to).
    ParModelTables parModelTable;
    std::unique_ptr<cAnalisi> analisi;
    std::unique_ptr<cRisAnalisi> risAnalisi;
    // The file announces results that did not read.
    bool resultsUnread = false;
};

// A reader of one file version, handed the file positioned after the header.
using ProjectReader = bool (*)(binio::ByteReader& file, ProjectData& into);

struct ProjectVersion {
    const char* magic;  // compared with the header's zero-terminated text
    ProjectReader read; // null while the version has no reader: refused like an unknown file
};

// The versions in order; a file's version number is its position here.
extern const std::array<ProjectVersion, kProjectVersionCount> projectVersions;

// The version whose magic equals the header's zero-terminated text, or -1.
int FindProjectVersion(std::span<const uint8_t> header);

// Reader of versions 16 (full false: the wall model and what follows it are not read) and 17.
bool ReadProjectCurrent(binio::ByteReader& file, bool full, ProjectData& into);
// Exchanges the model tables and the saved global blocks with those of d.
void SwapProjectBlocks(ProjectData& d);

// The bytes SaveProject writes for the open model, before their seal; false when the model's
// own counts do not match its tables. With fields, the integer fields of the image are listed there
// too.
bool BuildProjectImage(std::vector<uint8_t>& out, ProjectFileNotes* notes = nullptr,
                       std::vector<binio::FieldSpan>* fields = nullptr);
// Writes the seal into the header of an image BuildProjectImage made.
void SealProjectImage(std::vector<uint8_t>& image);

// Reads a whole project image into the open model as LoadProject does with a file's contents.
bool LoadProjectImage(std::span<const uint8_t> bytes, ProjectFileNotes* notes = nullptr);

// Bytes that rows 1 to 15 of the variable part take by the counts (levels up to livCount).
int64_t ModelRowsSize(const ModelCounts& c);

// The largest file a project within the model's limits makes: every table at its largest
// 16-bit count on 12 levels, each wall line in one wall, at most 32767 piers and 32767
// spandrels a level, and the results of two load distributions at 360 angles. Older versions
// store less. The loader refuses a larger file without reading it.
int64_t LargestProjectFileSize();

// The model's wall model can be written and read back: counts within capacities, arrays as
// long as their counts and every index within its table.
bool WallModelStorable(const ModelData& m);

// The analysis model can be written and read back: a record per wall and level, each with the
// segments and spandrels its wall's stretches make, every record on its own stretch.
bool AnalysisModelStorable(const ModelData& m, const ParModelTables& pars);

// The analysis objects can be written and read back with that analysis model: the counts of
// the state are those the model gives it, the store and the element checks have the shape of
// those counts, and every stored reference and curve length lies within its table.
bool ResultsStorable(const ModelData& m, const ProjectSettings& s, const ParModelTables& pars,
                     const cAnalisi& a, const cRisAnalisi& r);

// The first value of the analysis model or the analysis objects (any of them may be null) that
// the file would refuse, an infinity or a NaN, with the element, mode or case it belongs to.
struct NonFiniteResult {
    enum Kind { kNone, kSegment, kSpandrel, kElement, kElementResult, kMode, kCase, kState };
    Kind kind = kNone;
    // kSegment, kSpandrel: level, wall and index in the wall; kElement, kElementResult: level
    // and element check record; kMode: the mode in index.
    int level = -1, wall = -1, index = -1;
    int distribution = -1, angle = -1; // kElementResult, kCase
};
NonFiniteResult FindNonFiniteResult(const ParModelTables* pars, const cAnalisi* a,
                                    const cRisAnalisi* r);

// The upgrades that bring a model just read from a file of version v up to date.
void ApplyPostLoadUpgrades(int v);
