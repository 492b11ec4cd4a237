#pragma once
// The buildings whose whole reports the report tests read: the example and the L-shaped house
// under both codes, each loaded and analysed as a user would, and their RTF report with every
// section and level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "model/Uoptions.h"
#include "output/Unrel.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/FakeForms.h"
#include "tests/support/LShapedHouse.h"
#include "tests/support/RtfReaders.h"

enum class ReportBuilding { Example, LShapedNtc08, LShapedDm96 };

inline std::string BuildingName(ReportBuilding b) {
    switch (b) {
    case ReportBuilding::Example: return "Example";
    case ReportBuilding::LShapedNtc08: return "LShapedNtc08";
    case ReportBuilding::LShapedDm96: return "LShapedDm96";
    }
    return "";
}

// Replaces the model with the analysed building; false when it cannot be made or analysed.
inline bool LoadAnalysedBuilding(ReportBuilding b) {
    if (b == ReportBuilding::Example) return LoadAnalysedExample();
    return LoadAnalysedLShapedHouse(b == ReportBuilding::LShapedNtc08 ? 0 : 1);
}

inline void FreeBuilding() {
    DeleteCheckMessages();
    FreeModel();
}

// The whole report of the model in memory as RTF, every section and level, with the user's
// decimal separator and the default page setup, written to file and read back; the meter's
// steps into meterSteps when asked.
inline std::string WholeReportRtf(const std::string& file, char separator = '.',
                                  std::vector<int>* meterSteps = nullptr) {
    ScriptedHost host;
    host.decimalSeparator = separator;
    const ReportPageSetup saved = reportPageSetup;
    reportPageSetup = reportPageSetupDefaults;
    const auto levels = reportLevels;
    reportLevels.fill(1);
    cRelazione r;
    std::memset(&r.sections, 1, sizeof r.sections);
    EXPECT_TRUE(r.WriteRtfFile(file, {600, 600, 4961, 7016}, [&] { r.WriteReport(); }));
    reportPageSetup = saved;
    reportLevels = levels;
    if (meterSteps) *meterSteps = host.steps;
    return rtfcheck::ReadWhole(file);
}
