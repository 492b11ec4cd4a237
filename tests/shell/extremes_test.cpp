// Extreme values in a project file, and what the program makes of them: the example with one
// field set to an extreme is refused by the reader, or it loads and then the check, the
// analysis, the drawings, the report and the save all run, under the sanitizers, ending with
// a message when the values make the analysis meaningless. The whole sweep over every field is
// tools/fieldsweep.cpp; these are the cases it found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "analysis/Uncheck.h"
#include "model/Ucatalog.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uewall.h"
#include "model/Uliv.h"
#include "model/Umur.h"
#include "resources/Ustrings.h"
#include "shell/Uprogram.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/ProjectWorkout.h"

namespace {

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// The example as a file and the integer fields it holds.
class Extremes : public ::testing::Test {
protected:
    void SetUp() override {
        const char* folder = std::getenv("VAK_PROGRAM_FOLDER");
        if (folder) programFolder = std::string(folder) + "/";
        FreeModel();
        NewModel();
        ResetCurrentItems();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        ASSERT_TRUE(BuildProjectImage(m_image, nullptr, &m_fields));
    }
    void TearDown() override {
        DeleteCheckMessages();
        FreeModel();
        NewModel();
    }

    // The file with field `offset` of the first record of type T (or with every record's)
    // set to v.
    template <class T> std::vector<uint8_t> With(size_t offset, int64_t v, bool every = false) {
        std::vector<uint8_t> out = m_image;
        bool found = false;
        for (const binio::FieldSpan& f : m_fields) {
            if (std::strcmp(f.record, typeid(T).name()) != 0 || f.fieldOffset != offset) continue;
            if (f.width == 2) binio::Put16(out.data() + f.offset, static_cast<int16_t>(v));
            else binio::Put32(out.data() + f.offset, static_cast<uint32_t>(v));
            found = true;
            if (!every) break;
        }
        EXPECT_TRUE(found) << typeid(T).name() << "+" << offset;
        return out;
    }

    // Whether a check message starts with the text of id up to its first placeholder.
    static bool Told(int id) {
        const std::string& text = LoadStr(id);
        const std::string head = text.substr(0, text.find('%'));
        if (!checkMessages) return false;
        for (const std::string& m : *checkMessages)
            if (m.rfind(head, 0) == 0) return true;
        return false;
    }

    std::vector<uint8_t> m_image;
    std::vector<binio::FieldSpan> m_fields;
};

} // namespace

TEST_F(Extremes, FieldsTheReaderRefusesOrTheAnalysisSurvives) {
    enum Outcome { kRefused, kAnalysed, kNotAnalysed };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        Outcome outcome;
        int message; // a check message that must be there, 0 for none
    };
    const Case cases[] = {
        {"node x at the 32-bit top", With<NodRec>(0, kMax32), kRefused, 0},
        {"node y at the 32-bit bottom", With<NodRec>(4, kMin32), kRefused, 0},
        {"panel corner far off the plan", With<PanRec>(572, kMin32), kRefused, 0},
        {"foundation flange of 2^31 tenths of mm", With<FndRec>(64, kMax32), kRefused, 0},
        {"foundation raise below the plan", With<FndRec>(100, kMin32), kRefused, 0},
        {"storey height of 2^31 mm", With<LivRec>(64, kMax32), kRefused, 0},
        {"opening type width of -1 469 678 mm", With<AprRec>(36, -1469678), kAnalysed, 0},
        {"floor-deck self weight of 2^31 kgf/m2", With<ImpRec>(56, kMax32), kAnalysed, 0},
        {"residual force at SLC of -1%", With<ProjectSettings>(652, -1), kAnalysed, 0},
        // The vulnerability tables of the report look the site up in the hazard grid.
        {"site longitude at the 32-bit bottom", With<ProjectSettings>(360, kMin32), kAnalysed, 0},
        {"site latitude at the 32-bit top", With<ProjectSettings>(364, kMax32), kAnalysed, 0},
        {"masonry without shear strength", With<MurRec>(144, 0, true), kNotAnalysed, 9453},
        {"masonry without elastic modulus", With<MurRec>(156, -1, true), kNotAnalysed, 9453},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeModel();
        NewModel();
        ResetCurrentItems();
        workout::Findings found;
        const bool loaded =
            workout::Run(c.file, testing::TempDir() + "vak_extremes.rtf", found, true);
        EXPECT_EQ(loaded, c.outcome != kRefused);
        if (!loaded) continue;
        EXPECT_TRUE(found.lines.empty()) << found.lines[0];
        EXPECT_EQ(modelState[6], c.outcome == kAnalysed ? 1 : 0);
        if (c.message) {
            EXPECT_TRUE(Told(c.message));
        }
        // Whatever was analysed holds finite numbers only.
        if (modelState[6]) {
            for (const CheckSummaryRec& s : checkSummary) {
                EXPECT_TRUE(std::isfinite(s.demand) && std::isfinite(s.capacity) &&
                            std::isfinite(s.worstRatio));
            }
        }
    }
}

// An absurd but finite value in a stored stretch (its direction's sine) runs away to infinity
// in the analysis: the analysis stops there and names the element, no result is kept, and the
// next save has nothing to leave out.
TEST_F(Extremes, NonFiniteResultsStopTheAnalysisAndNameTheElement) {
    std::vector<uint8_t> file = m_image;
    int stretches = 0;
    for (const binio::FieldSpan& f : m_fields) {
        if (std::strcmp(f.record, typeid(TrtRec).name()) != 0 || f.fieldOffset != 0) continue;
        const double sin = -9.7e288;
        uint64_t u;
        std::memcpy(&u, &sin, 8);
        binio::Put64(file.data() + f.offset + 56, u);
        ++stretches;
    }
    ASSERT_GT(stretches, 0);
    ASSERT_TRUE(LoadProjectImage(file));
    ASSERT_EQ(modelState[5], 1); // the stored analysis model is analysed as it stands
    workout::Analyse();
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(analisi, nullptr);
    EXPECT_EQ(risAnalisi, nullptr);
    EXPECT_TRUE(Told(9456) || Told(9457));
    workout::Findings found;
    workout::CheckSave(found);
    EXPECT_TRUE(found.lines.empty());
    // The model as saved analyses cleanly.
    ASSERT_TRUE(LoadProjectImage(m_image));
    workout::Analyse();
    EXPECT_EQ(modelState[6], 1);
}
