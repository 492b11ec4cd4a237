// The analysis model and the analysis results in the project file: an analysed building saved
// and loaded back, files cut or damaged inside those sections, and the writer leaving out what
// would not read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Unfiles.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Usummary.h"
#include "tests/support/AnalysisFixture.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/PlanBuild.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kStateAt = 2226;

Bytes Image() {
    Bytes out;
    EXPECT_TRUE(BuildProjectImage(out));
    return out;
}

void Put16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void PutF64(Bytes& b, size_t at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (size_t i = 0; i < 8; ++i)
        b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
int Get16(const Bytes& b, size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// Equal files; otherwise the sizes and the first offset where they differ.
::testing::AssertionResult SameBytes(const Bytes& a, const Bytes& b) {
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (diff.first == a.end() && diff.second == b.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size()
                                         << ", first difference at " << (diff.first - a.begin());
}

// The first n bytes of a file as a file of their own: without the results flag, and without
// the analysis-model flag unless the analysis model is kept.
Bytes Prefix(const Bytes& b, size_t n, bool keepModel = false) {
    Bytes out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    out[kStateAt + 6] = 0;
    if (!keepModel) out[kStateAt + 5] = 0;
    return out;
}

// A 5 m x 4 m box on three levels (foundation strips, then walls of 300 mm on levels 1 and 2,
// one opening in the first wall of level 1 so that it has a spandrel), with a floor on each
// storey; the analysis model generated from it and the analysis objects filled with distinct
// values, as an analysis would leave them.
class ResultsFile : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        ResetCurrentItems();
        BuildAnalysed(0);
    }

    static void BuildAnalysed(int code) {
        FreeModel();
        NewModel();
        DeleteAnalysisObjects();
        projectSettings.normativeCode = static_cast<int16_t>(code);
        // The combinations and foundation factors of a new project under that code.
        LoadAnalysisKindNames();
        SetFndSafetyFactors();
        projectSettings.incidenceAngleCount = 4;
        const int16_t n[4] = {AddPlanNod(0, 0), AddPlanNod(5000, 0), AddPlanNod(5000, 4000),
                              AddPlanNod(0, 4000)};
        modelCounts.livCount = 3;
        DefaultLiv(livTable[2], 3.0);
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < 4; ++i) {
                const int16_t a = n[i], b = n[(i + 1) % 4];
                AddPlanPan(l, std::min(a, b), std::max(a, b), l == 0 ? pkFoundation : pkWall, 300);
            }
        PanRec& w = panTables[1][0];
        w.openingCount = 1;
        w.aprs[0].aprType = 0;
        w.aprs[0].centre = 1500;
        w.aprs[0].sill = 900;
        DerivePlan();
        const int16_t room[] = {n[0], n[1], n[2], n[3]};
        for (int l = 1; l < 3; ++l)
            ASSERT_TRUE(InsertSol(l, 1, solTemplate, room, 4));
        ASSERT_TRUE(GenerateModel());
        modelState[5] = 1;
        ASSERT_GT(parModelTable[1][0].spandrelCount, 0) << "the fixture needs a spandrel";
        FillAnalysis();
        modelState[6] = 1;
        // The summary of these results, as the analysis computes it into every file it saves.
        ComputeCheckSummary();
        modelState[0] = 1;
    }

    // Every stored value of the analysis model and the objects set to its own number.
    static void FillAnalysis() {
        double v = 0.5;
        auto next = [&v] { return v += 1.25; };
        for (auto& level : parModelTable)
            for (ParModelRec& par : level) {
                for (SegmentRec& s : par.segments) {
                    s.k1 = next();
                    s.f1Max = next();
                    s.work[7] = next();
                    s.worstMu = next();
                    s.pastLimit2 = 1;
                }
                for (SpandrelRec& s : par.spandrels)
                    s.reserved36[5] = 0x5A;
            }
        analisi = new cAnalisi;
        risAnalisi = new cRisAnalisi;
        cAnalisi& a = *analisi;
        a.reachedSlv = 1;
        a.stepIndex = 345;
        a.currentAngle = 3;
        a.modeCount = 3;
        a.loadFactor = next();
        a.storeyShear[2] = next();
        a.storeyStiffnessCopy[1][4] = next();
        a.maxLimitRatio[3] = next();
        for (int i = 0; i < a.modeCount; ++i) {
            a.modes[static_cast<size_t>(i)].period = next();
            a.modes[static_cast<size_t>(i)].shape[1][2] = next();
        }
        // As the element checks are built: the segments of every wall, then the spandrels.
        for (size_t l = 0; l < a.elementChecks.size(); ++l) {
            size_t e = 0;
            int16_t index = 0;
            for (ParModelRec& par : parModelTable[l])
                for (SegmentRec& s : par.segments) {
                    ElementCheckRec& c = a.elementChecks[l][e++];
                    c.segment = &s;
                    c.index = index++;
                    c.level = s.level;
                    c.pan = s.pan;
                    c.par = s.par;
                    c.trt = s.trt;
                    c.storedRib = -1;
                    c.windShear = next();
                    c.ntcFss = next();
                }
            for (size_t w = 0; w < parModelTable[l].size(); ++w)
                for (SpandrelRec& s : parModelTable[l][w].spandrels) {
                    ElementCheckRec& c = a.elementChecks[l][e++];
                    c.spandrel = &s;
                    c.par = static_cast<int16_t>(w);
                    c.trt = s.trt;
                    c.storedRib = -1;
                    c.fndSafety = next();
                }
        }
        for (int d = 0; d < risAnalisi->DistributionCount(); ++d)
            for (int k = 0; k < risAnalisi->AngleCount(); ++k) {
                PushoverBlock& b = *risAnalisi->Block(d, k);
                b.angleDegrees = static_cast<int16_t>(90 * k);
                b.distribution = static_cast<int16_t>(d);
                b.pointCount = static_cast<int16_t>(10 + k);
                b.dominantModes = {2, 0};
                b.loadFactors[4] = next();
                b.curve[5] = CurvePoint{5, {}, next(), next()};
                b.limitStates[5].slots[17] = next();
                b.shapes[6].shape[1][0] = next();
                for (int l = 0; l < risAnalisi->LevelCount(); ++l) {
                    risAnalisi->StoreyResult(d, k, l)->slots[9] = next();
                    for (int e = 0; e < risAnalisi->ElementCount(l); ++e) {
                        ElementResultRec& r = *risAnalisi->ElementResult(d, k, l, e);
                        r.segmentModes[1] = 1;
                        r.ratioInPlane[2] = next();
                    }
                }
            }
    }

    // Offsets in a file of the open model: where section 17 (the analysis model) and section
    // 18 (the results) start.
    static size_t Section17At() { return SizeWithout(5); }
    static size_t Section18At() { return SizeWithout(6); }
    static size_t SizeWithout(size_t flag) {
        const auto state = modelState;
        modelState[flag] = 0;
        const size_t n = Image().size();
        modelState = state;
        return n;
    }

    // The load left the walls and every table of the file but no analysis model, no results
    // and neither flag: it saves as the file without those sections.
    static void ExpectNoAnalysis(const Bytes& without) {
        EXPECT_EQ(modelState[3], 1);
        EXPECT_EQ(modelState[5], 0);
        EXPECT_EQ(modelState[6], 0);
        EXPECT_EQ(analisi, nullptr);
        EXPECT_EQ(risAnalisi, nullptr);
        for (int l = 0; l < 12; ++l)
            EXPECT_FALSE(LevelModelExists(l)) << l;
        EXPECT_TRUE(elementIndexList.empty());
        EXPECT_TRUE(SameBytes(Image(), without));
    }
};

} // namespace

TEST_F(ResultsFile, AnalysedProjectRoundTripsUnderBothCodes) {
    for (int code : {0, 1}) {
        SCOPED_TRACE(code == 0 ? "NTC 2008" : "D.M. 1996");
        BuildAnalysed(code);
        const Bytes saved = Image();
        EXPECT_EQ(saved[kStateAt + 5], 1);
        EXPECT_EQ(saved[kStateAt + 6], 1);
        ASSERT_GT(saved.size(), Section18At());
        const fs::path path =
            fs::temp_directory_path() /
            ("vak_results_" + std::to_string(code) + "_" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".vak");
        ASSERT_TRUE(SaveProject(path.string()));

        FreeModel();
        NewModel();
        ASSERT_EQ(analisi, nullptr);
        ASSERT_TRUE(LoadProject(path.string()));
        fs::remove(path);
        EXPECT_TRUE(SameBytes(Image(), saved));
        ASSERT_EQ(modelState[5], 1);
        ASSERT_EQ(modelState[6], 1);
        ASSERT_NE(analisi, nullptr);
        ASSERT_NE(risAnalisi, nullptr);

        // A few of the values themselves, and the counts the load took from the model.
        const cAnalisi& a = *analisi;
        EXPECT_EQ(a.distributionCount, code == 0 ? 2 : 1);
        EXPECT_EQ(risAnalisi->DistributionCount(), a.distributionCount);
        EXPECT_EQ(a.angleCount, 4);
        EXPECT_EQ(a.stepIndex, 345);
        EXPECT_EQ(a.modeCount, 3);
        EXPECT_GT(a.loadFactor, 0.0);
        EXPECT_EQ(a.modes.size(), static_cast<size_t>(kMaxModes));
        EXPECT_EQ(a.storeys.size(), 3u);
        EXPECT_EQ(risAnalisi->Block(a.distributionCount - 1, 3)->pointCount, 13);
        EXPECT_EQ(risAnalisi->Block(0, 1)->curve[5].step, 5);
        EXPECT_TRUE(risAnalisi->Fits(a));
        EXPECT_EQ(parModelTable[1][0].spandrels[0].reserved36[5], 0x5A);
        EXPECT_EQ(parModelTable[2][3].segments[0].pastLimit2, 1);
        EXPECT_FALSE(elementIndexList.empty());

        // The element checks point at the records of the loaded model, segments of every wall
        // first, then the spandrels.
        for (size_t l = 0; l < 3; ++l) {
            const auto& checks = a.elementChecks[l];
            ASSERT_EQ(checks.size(), static_cast<size_t>(a.segmentCounts[l] + a.spandrelCounts[l]));
            size_t e = 0;
            for (ParModelRec& par : parModelTable[l])
                for (SegmentRec& s : par.segments) {
                    EXPECT_EQ(checks[e].segment, &s);
                    EXPECT_EQ(checks[e].spandrel, nullptr);
                    EXPECT_EQ(checks[e++].pan, s.pan);
                }
            for (ParModelRec& par : parModelTable[l])
                for (SpandrelRec& s : par.spandrels) {
                    EXPECT_EQ(checks[e].segment, nullptr);
                    EXPECT_EQ(checks[e++].spandrel, &s);
                }
            EXPECT_EQ(e, checks.size());
        }
    }
}

// A file that stops anywhere inside the analysis model or the results loads the rest of the
// model, without the analysis model, without results and with both flags clear, and says that
// the results it announced did not read. Under the sanitizers each prefix ends where its buffer
// does, so a read past it is reported.
TEST_F(ResultsFile, FileCutInsideTheAnalysisSectionsKeepsTheRest) {
    const Bytes good = Image();
    const size_t s17 = Section17At(), s18 = Section18At();
    const Bytes without = Prefix(good, s17);
    ASSERT_LT(s17, s18);
    // Strides prime to every record size, short over the analysis model and the start of the
    // results, long over the large blocks, plus the last byte: every offset within a record
    // is cut somewhere.
    const size_t dense = s18 + cAnalisi::kImageSize + 2 * ElementCheckRec::kImageSize;
    std::vector<size_t> cuts;
    for (size_t n = s17; n < good.size(); n += n < dense ? 7 : 263)
        cuts.push_back(n);
    cuts.push_back(good.size() - 1);
    Bytes buffer(good.size());
    for (size_t n : cuts) {
        SCOPED_TRACE(n);
        std::copy(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n),
                  buffer.end() - static_cast<std::ptrdiff_t>(n));
        ProjectFileNotes notes;
        ASSERT_TRUE(LoadProjectImage(std::span<const uint8_t>(buffer).last(n), &notes));
        ASSERT_TRUE(notes.resultsUnread);
        ASSERT_EQ(modelState[5], 0);
        ASSERT_EQ(modelState[6], 0);
        ASSERT_EQ(analisi, nullptr);
        ASSERT_EQ(risAnalisi, nullptr);
        ASSERT_FALSE(LevelModelExists(1));
        if (n % 10 == 0) ExpectNoAnalysis(without);
    }
    ExpectNoAnalysis(without);
    ProjectFileNotes notes;
    ASSERT_TRUE(LoadProjectImage(good, &notes));
    EXPECT_FALSE(notes.resultsUnread);
    EXPECT_TRUE(SameBytes(Image(), good));
    // A file that never held results has none to miss.
    ASSERT_TRUE(LoadProjectImage(without, &notes));
    EXPECT_FALSE(notes.resultsUnread);
}

// Damage anywhere in the analysis sections never fails the load: what is kept saves and
// reads back with the same flags.
TEST_F(ResultsFile, CorruptedAnalysisSectionsLoadSoundOrNotAtAll) {
    BuildAnalysed(1); // one distribution: half the blocks to go through
    const Bytes good = Image();
    const size_t image = Section18At() + cAnalisi::kImageSize;
    for (size_t i = Section17At(); i < good.size(); i += i < image ? 101 : 1999) {
        SCOPED_TRACE(i);
        Bytes bad = good;
        bad[i] = static_cast<uint8_t>(bad[i] ^ (i % 2 ? 0xFF : 0x40));
        ASSERT_TRUE(LoadProjectImage(bad));
        const auto state = modelState;
        ASSERT_EQ(analisi != nullptr, state[6] == 1);
        const Bytes again = Image();
        ASSERT_TRUE(LoadProjectImage(again));
        ASSERT_EQ(modelState, state);
        ASSERT_TRUE(SameBytes(Image(), again));
    }
}

// Stored counts or references that disagree with the model read before them: the section is
// refused whole, never read out of step, and the load goes on without it.
TEST_F(ResultsFile, SectionsThatDisagreeWithTheModelAreDropped) {
    const Bytes good = Image();
    const size_t s17 = Section17At(), s18 = Section18At();
    const Bytes without = Prefix(good, s17);
    const size_t walls = static_cast<size_t>(modelCounts.parCount);
    const size_t firstSegment = s17 + 3 * walls * ParModelRec::kImageSize;
    const cAnalisi& a = *analisi;
    size_t elements = 0;
    for (size_t l = 0; l < 3; ++l)
        elements += static_cast<size_t>(a.segmentCounts[l] + a.spandrelCounts[l]);
    const size_t checksAt = s18 + cAnalisi::kImageSize;
    const size_t blocksAt = checksAt + elements * ElementCheckRec::kImageSize +
                            static_cast<size_t>(a.modeCount) * ModeRec::kImageSize;
    struct Case {
        const char* what;
        size_t at;
        int delta;
    };
    const Case cases[] = {
        {"wall segment count", s17 + 0, 1},
        {"wall segment count down", s17 + 0, -1},
        {"wall spandrel count", s17 + ParModelRec::kImageSize * 4 + 2, 1},
        {"segment level", firstSegment + 10, 1},
        {"segment panel", firstSegment + 12, 1},
        {"segment wall", firstSegment + 14, 1},
        {"segment stretch", firstSegment + 16, 1},
        {"segment number", firstSegment + 20, 1},
        {"segment ring-beam type", firstSegment + 18, 1000},
        {"distribution count", s18 + 22, 1},
        {"angle count", s18 + 24, -1},
        {"level count", s18 + 26, 1},
        {"mode count up", s18 + 28, 1},
        {"mode count down", s18 + 28, -1},
        {"mode count past the buffer", s18 + 28, kMaxModes},
        {"segments of level 1", s18 + 38 + 2, 1},
        {"spandrels of level 1", s18 + 62 + 2, -1},
        {"segments above the last level", s18 + 38 + 2 * 5, 1},
        {"element check panel", checksAt + 6, 100},
        {"curve length", blocksAt + 18, kMaxCurvePoints},
        {"dominant mode", blocksAt + 20, kMaxModes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        Put16(bad, c.at, Get16(bad, c.at) + c.delta);
        ASSERT_TRUE(LoadProjectImage(bad));
        ExpectNoAnalysis(without);
        ASSERT_TRUE(LoadProjectImage(good));
    }
    // Bytes after the results do not belong to them.
    Bytes longer = good;
    longer.push_back(0);
    ASSERT_TRUE(LoadProjectImage(longer));
    ExpectNoAnalysis(without);
}

// The overturning section an element record names in the file is not read, whatever a release
// that kept it by hand left there: the results load, and the save writes the section the table
// gives the element (none here). A section past the table dropped the results.
TEST_F(ResultsFile, TheOverturningSectionAFileNamesIsNotRead) {
    const Bytes good = Image();
    const size_t at = Section18At() + cAnalisi::kImageSize + 14;
    ASSERT_EQ(Get16(good, at), -1);
    for (const int named : {0, 2, -7, INT16_MAX}) {
        SCOPED_TRACE(named);
        Bytes stale = good;
        Put16(stale, at, named);
        ASSERT_TRUE(LoadProjectImage(stale));
        EXPECT_EQ(modelState[6], 1);
        EXPECT_NE(risAnalisi, nullptr);
        EXPECT_TRUE(SameBytes(Image(), good));
    }
}

// An infinity or a NaN where the analysis or the tables would use it drops the section; the
// values an analysis leaves undefined (segment scratch, reserved mode values) may hold anything.
TEST_F(ResultsFile, NonFiniteValuesDropTheSections) {
    const Bytes good = Image();
    const size_t s17 = Section17At(), s18 = Section18At();
    const Bytes without = Prefix(good, s17);
    const size_t firstSegment = s17 + 3 * static_cast<size_t>(modelCounts.parCount) * 24;
    const cAnalisi& a = *analisi;
    size_t elements = 0;
    for (size_t l = 0; l < 3; ++l)
        elements += static_cast<size_t>(a.segmentCounts[l] + a.spandrelCounts[l]);
    const size_t checksAt = s18 + cAnalisi::kImageSize;
    const size_t modesAt = checksAt + elements * ElementCheckRec::kImageSize;
    const size_t blocksAt = modesAt + static_cast<size_t>(a.modeCount) * ModeRec::kImageSize;
    const size_t storeysAt = blocksAt + 2 * 4 * PushoverBlock::kImageSize;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        size_t at;
        double value;
        bool kept;
    };
    const Case cases[] = {
        {"segment stiffness", firstSegment + 428, nan, false},
        {"segment prestress", firstSegment + 124, -inf, false},
        {"segment scratch", firstSegment + 172, nan, true},
        {"load factor of the state", s18 + 144, inf, false},
        {"wind shear of an element check", checksAt + 24, nan, false},
        {"mode period", modesAt, nan, false},
        {"reserved value of a mode", modesAt + 24, nan, true},
        {"shape past the storeys", modesAt + 56 + 24 * 2, nan, true},
        {"curve displacement", blocksAt + 128 + 24 * 5 + 8, nan, false},
        {"storey result", storeysAt + 8 * 9, inf, false},
        {"element result", good.size() - 8, nan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        PutF64(bad, c.at, c.value);
        ASSERT_TRUE(LoadProjectImage(bad));
        if (c.kept) {
            EXPECT_EQ(modelState[6], 1);
            EXPECT_NE(risAnalisi, nullptr);
        } else {
            ExpectNoAnalysis(without);
        }
        ASSERT_TRUE(LoadProjectImage(good));
    }
}

// Flags claiming sections a file does not hold, or results without the analysis model.
TEST_F(ResultsFile, FlagsWithoutTheirSectionsAreCleared) {
    const Bytes good = Image();
    const Bytes without = Prefix(good, Section17At());
    Bytes resultsOnly = without;
    resultsOnly[kStateAt + 6] = 1;
    Bytes claims = without;
    claims[kStateAt + 5] = claims[kStateAt + 6] = 1;
    Bytes noModelFlag = good;
    noModelFlag[kStateAt + 5] = 0;
    for (const Bytes* b : {&resultsOnly, &claims, &noModelFlag}) {
        ASSERT_TRUE(LoadProjectImage(*b));
        ExpectNoAnalysis(without);
        ASSERT_TRUE(LoadProjectImage(good));
    }
    // The analysis model alone reads back with its flag.
    const Bytes model = Prefix(good, Section18At(), true);
    ASSERT_TRUE(LoadProjectImage(model));
    EXPECT_EQ(modelState[5], 1);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(analisi, nullptr);
    EXPECT_TRUE(LevelModelExists(2));
    EXPECT_TRUE(SameBytes(Image(), model));
}

// The writer stores an analysis model or results only when they would read back, and their
// flags only with them; results it leaves out are told to the caller.
TEST_F(ResultsFile, WriterLeavesOutWhatWouldNotReadBack) {
    const Bytes good = Image();
    const size_t s17 = Section17At(), s18 = Section18At();
    struct Case {
        const char* what;
        std::function<void()> damage;
        size_t size; // of the file written
    };
    const Case cases[] = {
        {"no analysis state", [] { DeleteAnalysisObjects(); }, s18},
        {"no results store", [] { DeleteRisAnalisi(); }, s18},
        {"angle count changed since", [] { analisi->angleCount = 5; }, s18},
        {"level without its element checks", [] { analisi->elementChecks[1].pop_back(); }, s18},
        {"store of another shape", [] { risAnalisi->blocks[0].pop_back(); }, s18},
        {"curve longer than the block", [] { risAnalisi->blocks[0][0].pointCount = 2000; }, s18},
        {"NaN among the results", [] { risAnalisi->blocks[1][2].loadFactors[3] = std::nan(""); },
         s18},
        {"NaN in a segment", [] { parModelTable[1][0].segments[0].f1 = std::nan(""); }, s17},
        {"segment array short of its count", [] { parModelTable[1][1].segments.pop_back(); }, s17},
        {"wall missing on a level", [] { parModelTable[2].pop_back(); }, s17},
        {"stretch no longer a segment", [] { parTables[2][0].trts[0].openHeight = 1000; }, s17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildAnalysed(0);
        c.damage();
        Bytes img;
        ProjectFileNotes notes;
        ASSERT_TRUE(BuildProjectImage(img, &notes));
        EXPECT_EQ(notes.resultsLeftOut, analisi && risAnalisi);
        EXPECT_EQ(img.size(), c.size);
        EXPECT_EQ(img[kStateAt + 5], c.size > s17 ? 1 : 0);
        EXPECT_EQ(img[kStateAt + 6], 0);
        const size_t walls = kProjectFixedPartEnd + static_cast<size_t>(ModelRowsSize(modelCounts));
        EXPECT_TRUE(std::equal(img.begin() + kStateAt + 7,
                               img.begin() + static_cast<std::ptrdiff_t>(walls),
                               good.begin() + kStateAt + 7));
    }
}

// A load reads aside: the open analysed model and its objects stay in place when a file is
// refused, and are replaced whole by a file that loads.
// A floor without a polygon in an analysed file is kept as the file holds it, and so are the
// results read with the file, with every flag that goes with them.
TEST_F(ResultsFile, AFloorWithoutPolygonKeepsTheResults) {
    solTables[2][0].poly = -1;
    const Bytes saved = Image();
    ASSERT_EQ(saved[kStateAt + 6], 1);
    ASSERT_TRUE(LoadProjectImage(saved));
    ASSERT_EQ(solTables[2].count(), 1);
    EXPECT_EQ(solTables[2][0].poly, -1);
    EXPECT_EQ(solTables[1].count(), 1);
    EXPECT_EQ(modelState[3], 1);
    EXPECT_EQ(modelState[5], 1);
    EXPECT_EQ(modelState[6], 1);
    EXPECT_NE(analisi, nullptr);
    EXPECT_NE(risAnalisi, nullptr);
}

TEST_F(ResultsFile, RefusedFileLeavesTheOpenAnalysis) {
    const Bytes good = Image();
    const cAnalisi* state = analisi;
    const cRisAnalisi* store = risAnalisi;
    const SegmentRec* segment = &parModelTable[1][0].segments[0];
    Bytes bad = good;
    Put16(bad, 128, 0); // no levels
    EXPECT_FALSE(LoadProjectImage(bad));
    EXPECT_EQ(analisi, state);
    EXPECT_EQ(risAnalisi, store);
    EXPECT_EQ(&parModelTable[1][0].segments[0], segment);
    EXPECT_EQ(analisi->elementChecks[1][0].segment, segment) << "as the fixture linked it";
    EXPECT_EQ(modelState[6], 1);
    EXPECT_TRUE(SameBytes(Image(), good));
    ASSERT_TRUE(LoadProjectImage(good));
    EXPECT_NE(analisi, nullptr);
    EXPECT_EQ(analisi->elementChecks[1][0].segment, &parModelTable[1][0].segments[0]);
    EXPECT_TRUE(SameBytes(Image(), good));
}

// A project an earlier release saved with its results and a masonry without weight, which the
// model check now refuses: the reader gives the file as it is, and the check the open command
// runs after it drops the analysis and its summary, and says why; a sound one keeps its results
// and the messages there were.
TEST(StoredAnalysisChecked, ModelTheCheckRefusesLoadsWithoutItsResults) {
    ScriptedHost host;
    ASSERT_TRUE(LoadAnalysedExample());
    const Bytes sound = Image();
    const int m = PanMurIndex(&panTables[1][0]);
    murTable[m].unitWeight = 0;
    const Bytes weightless = Image();
    ASSERT_EQ(weightless[kStateAt + 6], 1);

    DeleteCheckMessages();
    checkMessages = new std::vector<std::string>{"  avviso"};
    ProjectFileNotes notes;
    ASSERT_TRUE(LoadProjectImage(sound, &notes));
    EXPECT_TRUE(CheckStoredAnalysis());
    EXPECT_EQ(modelState[6], 1);
    ASSERT_NE(risAnalisi, nullptr);
    EXPECT_EQ(*checkMessages, std::vector<std::string>{"  avviso"});

    ASSERT_TRUE(LoadProjectImage(weightless, &notes));
    EXPECT_FALSE(notes.resultsUnread);
    EXPECT_EQ(modelState[6], 1) << "the reader checks nothing";
    EXPECT_FALSE(CheckStoredAnalysis());
    EXPECT_EQ(modelState[4], 0);
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(modelState[2], 1);
    EXPECT_EQ(analisi, nullptr);
    EXPECT_EQ(risAnalisi, nullptr);
    for (int l = 0; l < 12; ++l)
        EXPECT_FALSE(LevelModelExists(l)) << l;
    ASSERT_NE(checkMessages, nullptr);
    EXPECT_EQ(*checkMessages,
              std::vector<std::string>{FillText(LoadStr(40125), {std::to_string(m + 1)})});
    // The model itself is as the file holds it; no stored value is shown.
    EXPECT_EQ(murTable[m].unitWeight, 0);
    const SeismicSummary s = SeismicSummaryCells();
    for (const auto* box : {&s.local, &s.pushover})
        for (const auto& row : *box)
            for (const SummaryCell& cell : row)
                EXPECT_EQ(cell.text, LoadStr(26414));
    DeleteCheckMessages();
    FreeModel();
}
