#include "model/Unfiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <thread>

#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unrib.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "model/Ucheck.h"
#include "model/Uerib.h"
#include "model/Uesol.h"
#include "model/Uewall.h"
#include "model/Umapped.h"
#include "model/Unfold.h"
#include "model/Usafefile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

enum : int {
    sBinaryFilter = 9125,
    sTextFilter = 9126,
    sFileEmpty = 9361,
    sNotProject = 9362,
    sUnknownVersion = 9363,
    sTooLarge = 9364,
    sTruncated = 9365,
    sDamaged = 9366,
    sTextForm = 9367,
    sShortened = 63001,
    sSealBroken = 63002,
    sMarkDamaged = 63003,
    sBeingSaved = 63004,
};

constexpr char kSealMark[8] = {'V', 'A', 'K', 'C', 'R', 'C', '3', '2'};
// Where a save in place puts the whole new content ahead of writing it over the start: a
// multiple of this past the earlier content and the new one.
constexpr size_t kAheadAlign = 4096;

uint32_t SealCrc(std::span<const uint8_t> image) {
    static const uint8_t zeros[kProjectSealSize] = {};
    uLong crc = ::crc32_z(0, nullptr, 0);
    crc = ::crc32_z(crc, image.data(), kProjectSealAt);
    crc = ::crc32_z(crc, zeros, kProjectSealSize);
    crc = ::crc32_z(crc, image.data() + kProjectHeaderSize, image.size() - kProjectHeaderSize);
    return static_cast<uint32_t>(crc);
}

// How many bytes of the header's seal mark differ from the mark.
int MarkDistance(std::span<const uint8_t> bytes) {
    int differ = 0;
    for (size_t i = 0; i < sizeof kSealMark; ++i)
        differ += bytes[kProjectSealAt + i] != static_cast<uint8_t>(kSealMark[i]);
    return differ;
}

// Whether the header carries a seal. A mark with a few bytes changed is a seal damaged, not a
// file without one: an older release leaves these bytes zero, and a changed byte must not turn
// the check off.
bool HasSeal(std::span<const uint8_t> bytes) {
    return bytes.size() >= kProjectHeaderSize && MarkDistance(bytes) <= 4;
}

// The length a header's seal gives, or nothing when the header carries no seal.
std::optional<uint64_t> SealedLength(std::span<const uint8_t> bytes) {
    if (!HasSeal(bytes)) return std::nullopt;
    uint64_t length = 0;
    for (int i = 7; i >= 0; --i)
        length = length << 8 | bytes[kProjectSealAt + 12 + static_cast<size_t>(i)];
    return length;
}

// Whether the bytes are a whole sealed image: its seal gives their length and checksum.
bool SealHolds(std::span<const uint8_t> bytes) {
    const std::optional<uint64_t> length = SealedLength(bytes);
    if (!length || *length != bytes.size() || MarkDistance(bytes) != 0) return false;
    uint32_t crc = 0;
    for (int i = 3; i >= 0; --i)
        crc = crc << 8 | bytes[kProjectSealAt + 8 + static_cast<size_t>(i)];
    return crc == SealCrc(bytes);
}

// The project a file holds. A file without a seal (of an older version, or of an earlier
// release of this program) is taken as it is. A sealed one is taken only whole: its start up
// to the sealed length (a save in place that stopped before cutting the file leaves more after
// it), or else the whole copy such a save put past the earlier content, which it wrote before
// the start; nothing when neither holds. fromEnd says the copy was taken.
std::optional<std::span<const uint8_t>> WholeContent(std::span<const uint8_t> file, bool& fromEnd) {
    fromEnd = false;
    const std::optional<uint64_t> length = SealedLength(file);
    if (!length) return file;
    if (*length <= file.size() && SealHolds(file.first(static_cast<size_t>(*length))))
        return file.first(static_cast<size_t>(*length));
    for (size_t at = kAheadAlign; at + kProjectHeaderSize <= file.size(); at += kAheadAlign) {
        if (SealHolds(file.subspan(at))) {
            fromEnd = true;
            return file.subspan(at);
        }
    }
    return std::nullopt;
}

bool ReadV800a(binio::ByteReader& file, ProjectData& into) {
    return ReadProjectCurrent(file, false, into);
}
bool ReadV809a(binio::ByteReader& file, ProjectData& into) {
    return ReadProjectCurrent(file, true, into);
}

} // namespace

const std::array<ProjectVersion, kProjectVersionCount> projectVersions = {{
    {"Vak 98 Win beta", ReadProjectV98Beta},
    {"VAK2kc\n", ReadProjectV2kc},
    {"VAK2000/3.0", ReadProjectV30},
    {"VAK2000/3.1", ReadProjectV31},
    {"VAK2000/3.2", ReadProjectV32},
    {"VAK2000/4.0", ReadProjectV40},
    {"VAK2000/4.12", ReadProjectV412},
    {"VAK2000/5.00", ReadProjectV500},
    {"VAK2000/5.20", ReadProjectV520},
    {"VAK2000/5.37", ReadProjectV537},
    {"VAK2000/6.00", ReadProjectV600},
    {"VAK2000/6.99", ReadProjectV699},
    {"VAK2000/6.99b", ReadProjectV699b},
    {"VAK2000/6.99c", ReadProjectV699c},
    {"VAK2000/7.00a", ReadProjectV700a},
    {"VAK2000/7.14a", ReadProjectV714a},
    {"VAK2000/8.00a", ReadV800a},
    {"VAK2000/8.09a", ReadV809a},
}};

ProjectData::ProjectData()
    : settings(projectSettings), combinations(::combinations), modelState(::modelState),
      checkSummary(::checkSummary), tableOptions(::tableOptions),
      reportPageSetup(::reportPageSetup), drawPageSetup(::drawPageSetup),
      drawOptTable(::drawOptTable), loadCategories(::loadCategories) {}

ProjectData::~ProjectData() = default;

int FindProjectVersion(std::span<const uint8_t> header) {
    const size_t n = std::min(header.size(), kProjectHeaderSize);
    const auto* text = reinterpret_cast<const char*>(header.data());
    const void* end = std::memchr(text, 0, n);
    if (!end) return -1;
    const std::string_view magic(text, static_cast<size_t>(static_cast<const char*>(end) - text));
    for (int v = 0; v < kProjectVersionCount; ++v)
        if (magic == projectVersions[static_cast<size_t>(v)].magic) return v;
    return -1;
}

void SwapProjectBlocks(ProjectData& d) {
    theModel.SwapContents(d.model);
    std::swap(projectSettings, d.settings);
    std::swap(combinations, d.combinations);
    std::swap(modelState, d.modelState);
    std::swap(checkSummary, d.checkSummary);
    std::swap(tableOptions, d.tableOptions);
    std::swap(reportPageSetup, d.reportPageSetup);
    std::swap(drawPageSetup, d.drawPageSetup);
    std::swap(drawOptTable, d.drawOptTable);
    std::swap(loadCategories, d.loadCategories);
}

namespace {

// Hands a model read aside over to the program; the one it replaces goes with d.
void CommitProject(ProjectData& d) {
    // What was built on the old model goes first, freed by the sizes it was built with.
    FreeWallModel();
    FreeAnalysisModel();
    DeleteAnalysisObjects();
    SwapProjectBlocks(d);
    // The element checks point into the walls' arrays, which a swap of the vectors keeps.
    std::swap(parModelTable, d.parModelTable);
    analisi = d.analisi.release();
    risAnalisi = d.risAnalisi.release();
    AllocElementIndexList();
    // The file's sections stand on the file's walls, which a later edit may number anew.
    ReadRibOwners();
    RememberRibPlaces();
    ForgetRibRemovals();
    ResetRecordTemplates();
    // A release that made the seismic overturning check active on a site that is not seismic
    // saved it so.
    SetOverturningChecksActive(checkSummary[static_cast<size_t>(ckStaticOverturning)].active != 0);
    // The settings the capacities' ratios were saved with are in force now.
    PreexistingCapacitiesFromFile();
    // The zones of a site a release before saved by its coordinates: the summary below reads
    // the zone.
    FindSiteAg475(projectSettings.seismicSite);
    // The summary a file keeps is what the release that wrote it made of its records: the
    // overturning figures through the section links it kept, the foundation figures with the
    // pressures it computed past a footing's base. The records give it as the program reads them.
    ComputeCheckSummary();
}

// Sets why a load failed; the first reason found stands.
void Failed(ProjectFileNotes& n, LoadFailure why, size_t at = 0) {
    if (n.failure != LoadFailure::None) return;
    n.failure = why;
    n.failedAt = at;
}
void FailedBySystem(ProjectFileNotes& n, const std::string& reason) {
    if (n.failure != LoadFailure::None) return;
    n.failure = LoadFailure::System;
    n.error = reason;
}
void FailedBySystem(ProjectFileNotes& n, int err) {
    FailedBySystem(n, SystemErrorText(err));
}

// The beginnings of the project files of every version, to tell a project of a version not
// known (or cut inside its header, even inside that beginning) from a file of another kind.
bool BeginsAsProject(std::span<const uint8_t> header) {
    const std::string_view text(reinterpret_cast<const char*>(header.data()), header.size());
    for (std::string_view start : {"VAK2000/", "VAK2k", "Vak 98"}) {
        const size_t n = std::min(text.size(), start.size());
        if (n > 0 && text.substr(0, n) == start.substr(0, n)) return true;
    }
    return false;
}

// The header's mark as the user may read it: its text up to the terminator, printable
// characters only, cut to a length a message can hold.
std::string HeaderMark(std::span<const uint8_t> header) {
    std::string mark;
    for (uint8_t b : header) {
        if (b == 0 || mark.size() == 32) break;
        if (b >= 0x20 && b < 0x7F) mark += static_cast<char>(b);
    }
    return mark;
}

// Why a header that names no version this program reads is refused. n.failure is set.
void RefuseHeader(std::span<const uint8_t> header, size_t fileSize, ProjectFileNotes& n) {
    if (fileSize == 0) {
        Failed(n, LoadFailure::Empty);
    } else if (!BeginsAsProject(header)) {
        Failed(n, LoadFailure::NotProject);
    } else if (header.size() < kProjectHeaderSize) {
        Failed(n, LoadFailure::Truncated, fileSize);
    } else {
        Failed(n, LoadFailure::UnknownVersion);
        n.version = HeaderMark(header);
    }
}

// The version of a whole header this program has a reader for, or -1.
int ReadableVersion(std::span<const uint8_t> header) {
    const int v = header.size() >= kProjectHeaderSize ? FindProjectVersion(header) : -1;
    return v >= 0 && projectVersions[static_cast<size_t>(v)].read ? v : -1;
}

// The file's bytes, read only when its header names a version this program reads and it is no
// larger than the largest project can be, so that another kind of file is refused before its
// body is read.
// The file is read holding it shared, so that no save of this program in place writes it
// meanwhile; held is false when another program kept it past the wait (it is read all the same).
bool ReadProjectFile(const std::string& path, std::vector<uint8_t>& out, ProjectFileNotes& n,
                     bool& held) {
    // Never waited on: a FIFO, a socket, a device or a folder is refused before it is read.
    std::string reason;
    std::FILE* f = OpenRegularStream(path, reason);
    if (!f) {
        FailedBySystem(n, reason);
        return false;
    }
    const int locked = LockWithin(::fileno(f), LOCK_SH, kLockWait);
    held = locked != EWOULDBLOCK;
    n.locksMissing = NoLocksHere(locked);
    bool ok = false;
    try {
        out.resize(kProjectHeaderSize);
        const size_t got = std::fread(out.data(), 1, out.size(), f);
        const int64_t largest = LargestProjectFileSize();
        long size = -1;
        if (std::ferror(f)) {
            FailedBySystem(n, errno);
        } else if (ReadableVersion(std::span(out).first(got)) < 0) {
            long whole = got;
            if (got == kProjectHeaderSize && std::fseek(f, 0, SEEK_END) == 0) whole = std::ftell(f);
            RefuseHeader(std::span(out).first(got), static_cast<size_t>(std::max(whole, 0L)), n);
        } else if (std::fseek(f, 0, SEEK_END) != 0 || (size = std::ftell(f)) < 0) {
            FailedBySystem(n, errno);
        } else if (size > largest) {
            Failed(n, LoadFailure::TooLarge, static_cast<size_t>(size));
        } else if (std::fseek(f, static_cast<long>(kProjectHeaderSize), SEEK_SET) != 0) {
            FailedBySystem(n, errno);
        } else {
            // Sized once from the file's length, then read on to the real end in case it grew.
            out.resize(static_cast<size_t>(size));
            size_t read = kProjectHeaderSize + std::fread(out.data() + kProjectHeaderSize, 1,
                                                          out.size() - kProjectHeaderSize, f);
            out.resize(read);
            uint8_t chunk[65536];
            size_t k;
            while (static_cast<int64_t>(out.size()) <= largest &&
                   (k = std::fread(chunk, 1, sizeof chunk, f)) > 0)
                out.insert(out.end(), chunk, chunk + k);
            if (std::ferror(f))
                FailedBySystem(n, errno);
            else if (static_cast<int64_t>(out.size()) > largest)
                Failed(n, LoadFailure::TooLarge, out.size());
            else
                ok = true;
        }
    } catch (const std::bad_alloc&) {
        FailedBySystem(n, ENOMEM);
        ok = false;
    } catch (const std::length_error&) {
        FailedBySystem(n, ENOMEM);
        ok = false;
    }
    std::fclose(f);
    return ok;
}

// Why a sealed file holds no whole content: a mark damaged, a file shorter than its seal says,
// or bytes that differ from the check. A save of this program never leaves such a file (a kill
// leaves the earlier content or the new one whole): the disk, or another program, changed it.
void RefuseSeal(std::span<const uint8_t> file, ProjectFileNotes& n) {
    const uint64_t length = SealedLength(file).value_or(0);
    if (MarkDistance(file) != 0) {
        Failed(n, LoadFailure::MarkDamaged);
    } else if (length > file.size()) {
        Failed(n, LoadFailure::Incomplete, file.size());
        n.sealedLength = length;
    } else {
        Failed(n, LoadFailure::SealBroken, file.size());
    }
}

// The model an image holds, read aside; null when it does not read, with the reason in the
// notes. v receives its version.
std::unique_ptr<ProjectData> ReadProjectImage(std::span<const uint8_t> bytes, int& v,
                                              ProjectFileNotes* notes = nullptr) {
    ProjectFileNotes own;
    ProjectFileNotes& n = notes ? *notes : own;
    auto header = bytes.first(std::min(bytes.size(), kProjectHeaderSize));
    v = ReadableVersion(header);
    if (v < 0) {
        RefuseHeader(header, bytes.size(), n);
        return nullptr;
    }
    bool fromEnd = false;
    const std::optional<std::span<const uint8_t>> whole = WholeContent(bytes, fromEnd);
    if (!whole) {
        RefuseSeal(bytes, n);
        return nullptr;
    }
    n.recovered = fromEnd;
    if (!fromEnd && whole->size() < bytes.size()) n.leftOver = bytes.size() - whole->size();
    if (fromEnd) v = ReadableVersion(whole->first(kProjectHeaderSize));
    if (v < 0) {
        Failed(n, LoadFailure::Damaged, bytes.size() - whole->size());
        return nullptr;
    }
    binio::ByteReader file(*whole);
    file.skip(kProjectHeaderSize);
    auto d = std::make_unique<ProjectData>();
    if (projectVersions[static_cast<size_t>(v)].read(file, *d)) return d;
    switch (file.stop()) {
    case binio::ByteReader::Stop::Short: Failed(n, LoadFailure::Truncated, file.stopAt()); break;
    case binio::ByteReader::Stop::Unsound: Failed(n, LoadFailure::Damaged, file.stopAt()); break;
    // A reader that refused a value without naming its record: where it stopped reading.
    case binio::ByteReader::Stop::None: Failed(n, LoadFailure::Damaged, file.pos()); break;
    }
    return nullptr;
}

} // namespace

bool LoadProjectImage(std::span<const uint8_t> bytes, ProjectFileNotes* notes) {
    ProjectFileNotes own;
    ProjectFileNotes& n = notes ? *notes : own;
    try {
        int v;
        auto d = ReadProjectImage(bytes, v, &n);
        if (!d) return false;
        n.resultsUnread = d->resultsUnread;
        CommitProject(*d);
        // The model replaced goes with it.
        d.reset();
        ReturnFreedMemory();
        ApplyPostLoadUpgrades(v);
        return true;
    } catch (const std::bad_alloc&) {
        FailedBySystem(n, ENOMEM);
        return false;
    }
}

bool LoadProject(const std::string& path, ProjectFileNotes* notes) {
    ProjectFileNotes own;
    ProjectFileNotes& n = notes ? *notes : own;
    n = ProjectFileNotes{};
    // What a save of this file killed part way left beside it goes at its next opening.
    cReplacingFile::RemoveLeftTemporaries(path);
    std::vector<uint8_t> bytes, again;
    bool held = true;
    if (!ReadProjectFile(path, bytes, n, held)) return false;
    n.stamp = StampOf(bytes);
    if (LoadProjectImage(bytes, &n)) return true;
    const auto sealRefused = [&n] {
        return n.failure == LoadFailure::Incomplete || n.failure == LoadFailure::SealBroken;
    };
    // A sealed file that does not hold, read while another program kept it, or whose bytes
    // change when read again, is being written by that program (one that does not lock it):
    // read again until it holds, and at most for the wait.
    const auto end = std::chrono::steady_clock::now() + kLockWait;
    while (sealRefused()) {
        if (!held) {
            n.failure = LoadFailure::BeingSaved;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ProjectFileNotes next;
        if (!ReadProjectFile(path, again, next, held)) return false;
        if (again == bytes) return false;
        bytes.swap(again);
        if (std::chrono::steady_clock::now() >= end) {
            n = ProjectFileNotes{};
            n.failure = LoadFailure::BeingSaved;
            return false;
        }
        n = next;
        n.stamp = StampOf(bytes);
        if (LoadProjectImage(bytes, &n)) return true;
    }
    return false;
}

std::string LoadFailureReason(const ProjectFileNotes& n) {
    switch (n.failure) {
    case LoadFailure::None: break;
    case LoadFailure::System: return n.error;
    case LoadFailure::Empty: return LoadStr(sFileEmpty);
    case LoadFailure::NotProject: return LoadStr(sNotProject);
    case LoadFailure::UnknownVersion: return FillText(LoadStr(sUnknownVersion), {n.version});
    case LoadFailure::TooLarge:
        return FillText(LoadStr(sTooLarge), {std::to_string(n.failedAt)});
    case LoadFailure::Truncated:
        return FillText(LoadStr(sTruncated), {std::to_string(n.failedAt)});
    case LoadFailure::Damaged: return FillText(LoadStr(sDamaged), {std::to_string(n.failedAt)});
    case LoadFailure::Incomplete:
        return FillText(LoadStr(sShortened),
                        {std::to_string(n.failedAt), std::to_string(n.sealedLength)});
    case LoadFailure::SealBroken:
        return FillText(LoadStr(sSealBroken), {std::to_string(n.failedAt)});
    case LoadFailure::MarkDamaged:
        return LoadStr(sMarkDamaged);
    case LoadFailure::BeingSaved:
        return LoadStr(sBeingSaved);
    case LoadFailure::TextForm:
        return FillText(LoadStr(sTextForm), {LoadStr(sTextFilter), LoadStr(sBinaryFilter)});
    }
    return {};
}

void ApplyPostLoadUpgrades(int v) {
    // A floor without an outline (a row added to the floors table, its nodes still to be typed)
    // is kept as it was saved, with what was typed into it: the table shows it flagged, and the
    // model check tells its removal.
    if (v <= 14) {
        for (FndRec& f : fndTable)
            f.limitLoadSeismic = f.limitLoadStatic;
        for (int i : {0, 6, 7})
            loadCategories[static_cast<size_t>(i)] = LoadCategoryDefault(i);
    }
    if (v <= 16) {
        loadCategories[8] = LoadCategoryDefault(8);
        tableOptions.gridFontHeight = 11;
    }
    for (int l = 0; l < modelCounts.livCount && l < kMaxLiv; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        for (int16_t* code :
             {&liv.failureMode[0], &liv.failureMode[1], &liv.spandrelMode[0], &liv.spandrelMode[1]})
            if (*code > 1) *code = 1;
    }
}

namespace {

template <class Rec> bool PutRecords(binio::ByteWriter& w, const ModelTable<Rec>& t, int n) {
    for (int i = 0; i < n; ++i) {
        const Rec* r = t.at(i);
        if (!r) return false;
        w.record(*r);
    }
    return true;
}

template <class Rec, size_t N> void PutArray(binio::ByteWriter& w, const std::array<Rec, N>& a) {
    for (const Rec& r : a)
        w.record(r);
}

bool PutModelRows(binio::ByteWriter& w) {
    const ModelCounts& c = modelCounts;
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l)
        w.record(livTable[l]);
    bool ok = PutRecords(w, murTable, c.murCount) && PutRecords(w, fndTable, c.fndCount) &&
              PutRecords(w, impTable, c.impCount) && PutRecords(w, aprTable, c.aprCount) &&
              PutRecords(w, corTable, c.corCount) && PutRecords(w, trvTable, c.trvCount) &&
              PutRecords(w, ripTable, c.ripCount) && PutRecords(w, armTable, c.armCount) &&
              PutRecords(w, nodTable, c.nodCount) && PutRecords(w, alignTable, c.alignCount) &&
              PutRecords(w, solPolyTable, c.solPolyCount);
    for (size_t l = 0; ok && l < static_cast<size_t>(c.livCount); ++l)
        ok = PutRecords(w, panTables[l], c.panCounts[l]) &&
             PutRecords(w, solTables[l], c.solCounts[l]) &&
             PutRecords(w, tirTables[l], c.tirCounts[l]);
    ok = ok && PutRecords(w, ribTable, c.ribCount);
    PutArray(w, loadCategories);
    return ok;
}

template <class Rec> void PutRecords(binio::ByteWriter& w, std::span<Rec> v, int n) {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        w.record(v[i]);
}
template <class Rec, class A>
void PutRecords(binio::ByteWriter& w, const std::vector<Rec, A>& v, int n) {
    PutRecords(w, std::span(v), n);
}
void PutRecords(binio::ByteWriter& w, const std::vector<int16_t>& v, int n) {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        w.i16(v[i]);
}
void PutRecords(binio::ByteWriter& w, const std::vector<int32_t>& v, int n) {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        w.i32(v[i]);
}

// Section 16, of a wall model WallModelStorable accepted.
void PutWallModel(binio::ByteWriter& w) {
    const ModelCounts& c = modelCounts;
    const WallModel& m = theModel.walls;
    const size_t levels = static_cast<size_t>(c.livCount);
    PutRecords(w, parLines, c.parLineCount);
    PutRecords(w, m.parList, c.parListCount);
    for (size_t l = 0; l < levels; ++l)
        PutRecords(w, m.parTables[l], c.parCount);
    for (size_t l = 0; l < levels; ++l)
        PutRecords(w, m.panTrtTables[l], c.panCounts[l]);
    for (size_t l = 0; l < levels; ++l)
        PutRecords(w, m.mcpTables[l], c.mcpCounts[l]);
    for (int i = 0; i < c.parListCount; ++i) {
        const ParListRec& r = m.parList[static_cast<size_t>(i)];
        if (r.count > 0) {
            PutRecords(w, r.lines, r.count);
            PutRecords(w, r.lengths, r.count);
        }
        PutRecords(w, r.nodes, r.count + 1);
        PutRecords(w, r.abscissas, r.count + 1);
    }
    for (size_t l = 0; l < levels; ++l) {
        for (int i = 0; i < c.parCount; ++i) {
            const ParRec& r = m.parTables[l][static_cast<size_t>(i)];
            if (r.entryCount > 0) {
                PutRecords(w, r.entries, r.entryCount);
                PutRecords(w, r.nodes, r.entryCount + 1);
            }
            PutRecords(w, r.trts, r.trtCount);
            PutRecords(w, r.mcps, r.mcpCount);
        }
    }
    for (size_t l = 0; l < levels; ++l)
        for (int i = 0; i < c.panCounts[l]; ++i) {
            const PanTrtRec& r = m.panTrtTables[l][static_cast<size_t>(i)];
            PutRecords(w, r.trts, r.count);
        }
    for (size_t l = 0; l < levels; ++l) {
        for (int i = 0; i < c.mcpCounts[l]; ++i) {
            const McpRec& r = m.mcpTables[l][static_cast<size_t>(i)];
            if (r.panCount > 0) {
                PutRecords(w, r.pans, r.panCount);
                PutRecords(w, r.nodes, r.panCount + 1);
            }
            PutRecords(w, r.trts, r.trtCount);
        }
    }
}

// Section 17, of an analysis model AnalysisModelStorable accepted.
void PutAnalysisModel(binio::ByteWriter& w) {
    const size_t levels = static_cast<size_t>(modelCounts.livCount);
    for (size_t l = 0; l < levels; ++l)
        for (const ParModelRec& r : parModelTable[l])
            w.record(r);
    for (size_t l = 0; l < levels; ++l) {
        for (const ParModelRec& r : parModelTable[l]) {
            PutRecords(w, r.segments, r.segmentCount);
            PutRecords(w, r.spandrels, r.spandrelCount);
        }
    }
}

// Section 18, of analysis objects ResultsStorable accepted.
void PutResults(binio::ByteWriter& w, const cAnalisi& a, const cRisAnalisi& r) {
    w.record(a);
    // Each pier's section is written for the releases that read it, as the section table gives
    // it now.
    for (const auto& checks : a.elementChecks) {
        for (ElementCheckRec e : checks) {
            e.storedRib = static_cast<int16_t>(SectionOfElement(e));
            w.record(e);
        }
    }
    PutRecords(w, a.modes, a.modeCount);
    for (const auto& blocks : r.blocks)
        PutRecords(w, blocks, static_cast<int>(blocks.size()));
    for (const auto& perAngle : r.storeyResults)
        for (const auto& storeys : perAngle)
            PutRecords(w, storeys, static_cast<int>(storeys.size()));
    for (const auto& perAngle : r.elementResults)
        for (const auto& perLevel : perAngle)
            for (const auto& results : perLevel)
                PutRecords(w, results, static_cast<int>(results.size()));
}

} // namespace

bool BuildProjectImage(std::vector<uint8_t>& out, ProjectFileNotes* notes,
                       std::vector<binio::FieldSpan>* fields) {
    if (modelCounts.livCount < 1 || modelCounts.livCount > kMaxLiv) return false;
    out.clear();
    const int64_t rows = ModelRowsSize(modelCounts);
    out.reserve(kProjectFixedPartEnd + static_cast<size_t>(std::max<int64_t>(rows, 0)));
    if (fields) fields->clear();
    binio::ByteWriter w(out, fields);
    uint8_t header[kProjectHeaderSize] = {};
    const char* magic = projectVersions[kProjectVersionCurrent].magic;
    std::memcpy(header, magic, std::strlen(magic) + 1);
    w.bytes(header, sizeof header);
    // A flag or a count is stored only with the section it announces. A wall model, analysis
    // model or set of results that does not hold together (or would not read back whole) is
    // left out with what is built on it, to be generated and analysed again.
    const bool walls = modelState[3] && WallModelStorable(theModel);
    const bool model = walls && modelState[5] && AnalysisModelStorable(theModel, parModelTable);
    const bool hadResults = modelState[6] && analisi && risAnalisi;
    const bool results =
        model && hadResults &&
        ResultsStorable(theModel, projectSettings, parModelTable, *analisi, *risAnalisi);
    if (notes) notes->resultsLeftOut = hadResults && !results;
    ModelCounts counts = modelCounts;
    if (!walls) ResetWallCounts(counts);
    w.record(counts);
    w.record(projectSettings);
    PutArray(w, combinations);
    std::array<uint8_t, 9> state = modelState;
    state[3] = walls ? 1 : 0;
    state[5] = model ? 1 : 0;
    state[6] = results ? 1 : 0;
    w.bytes(state.data(), state.size());
    auto summary = checkSummary;
    PreexistingCapacitiesToFile(summary);
    PutArray(w, summary);
    w.record(tableOptions);
    w.record(reportPageSetup);
    w.record(drawPageSetup);
    PutArray(w, drawOptTable);
    if (!PutModelRows(w)) return false;
    if (walls) PutWallModel(w);
    if (model) PutAnalysisModel(w);
    if (results) PutResults(w, *analisi, *risAnalisi);
    return true;
}

void SealProjectImage(std::vector<uint8_t>& image) {
    if (image.size() < kProjectHeaderSize) return;
    std::fill_n(image.begin() + kProjectSealAt, kProjectSealSize, uint8_t{0});
    const uint32_t crc = SealCrc(image);
    const uint64_t length = image.size();
    uint8_t* seal = image.data() + kProjectSealAt;
    std::memcpy(seal, kSealMark, sizeof kSealMark);
    for (size_t i = 0; i < 4; ++i)
        seal[8 + i] = static_cast<uint8_t>(crc >> (8 * i));
    for (size_t i = 0; i < 8; ++i)
        seal[12 + i] = static_cast<uint8_t>(length >> (8 * i));
}

namespace {

// Where the content the loader takes stands in the file open at fd: read whole only when the
// file is not exactly as long as its seal says (left longer, or torn, by a stopped save).
std::optional<ContentSpan> FindWholeContent(int fd, uint64_t fileSize) {
    std::vector<uint8_t> bytes(kProjectHeaderSize);
    const auto readAt = [fd](std::span<uint8_t> into, off_t at) {
        size_t got = 0;
        while (got < into.size()) {
            const ssize_t k =
                ::pread(fd, into.data() + got, into.size() - got, at + static_cast<off_t>(got));
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) return false;
            got += static_cast<size_t>(k);
        }
        return true;
    };
    if (fileSize < kProjectHeaderSize || !readAt(bytes, 0)) return std::nullopt;
    const std::optional<uint64_t> length = SealedLength(bytes);
    if (!length) return std::nullopt;
    if (*length == fileSize) return ContentSpan{0, fileSize};
    if (fileSize > static_cast<uint64_t>(LargestProjectFileSize()) * 3) return std::nullopt;
    bytes.resize(static_cast<size_t>(fileSize));
    if (!readAt(std::span(bytes).subspan(kProjectHeaderSize), kProjectHeaderSize))
        return std::nullopt;
    bool fromEnd = false;
    const std::optional<std::span<const uint8_t>> whole = WholeContent(bytes, fromEnd);
    if (!whole) return std::nullopt;
    return ContentSpan{static_cast<uint64_t>(whole->data() - bytes.data()), whole->size()};
}

} // namespace

bool SaveProject(const std::string& path, ProjectFileNotes* notes,
                 const FileStamp* unchangedSince) {
    ProjectFileNotes own;
    ProjectFileNotes& n = notes ? *notes : own;
    n = ProjectFileNotes{};
    try {
        std::vector<uint8_t> bytes;
        int v;
        if (!BuildProjectImage(bytes, &n)) return false;
        SealProjectImage(bytes);
        // A model whose file would not read back is not written: the old file stays.
        if (!ReadProjectImage(bytes, v)) return false;
        cReplacingFile file;
        // The loader takes the whole copy a save in place stopped part way left at the end.
        file.WriteAheadInPlace(FindWholeContent);
        if (unchangedSince) file.RequireUnchanged(*unchangedSince);
        const bool written = file.Open(path);
        // A short write leaves the stream's error flag set, which Commit reports.
        if (written) std::fwrite(bytes.data(), 1, bytes.size(), file.File());
        const bool committed = written && file.Commit();
        n.locksMissing = file.LocksMissing();
        if (!committed) {
            n.error = file.Error();
            n.changedOnDisk = file.Changed();
            n.unconfirmed = file.Placed();
            // The stamp follows what the file holds: the new project, or what a failure in
            // place left (read back), for the next save to compare with.
            n.stamp = file.StampLeft().known ? file.StampLeft()
                      : n.unconfirmed        ? StampOf(bytes)
                                             : FileStamp{};
            return false;
        }
        n.stamp = StampOf(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        n.error = SystemErrorText(ENOMEM);
        return false;
    }
}

// No text format exists: the text entry points fail without touching the file, so that saving
// in the text form never empties a file the user chose.
bool LoadProjectText(const std::string&, ProjectFileNotes* notes) {
    if (notes) {
        *notes = ProjectFileNotes{};
        Failed(*notes, LoadFailure::TextForm);
    }
    return false;
}
bool SaveProjectText(const std::string&) {
    return false;
}
