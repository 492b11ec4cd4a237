#pragma once
// The report the composer of Stampa > Tabulato holds, written into an RTF file by its RTF button
// through Qt's own file dialog and read back by unrtf, as an outside reader sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "output/FtbStampaTab.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/RtfReaders.h"

// Empty when the dialog did not show or no file was written.
inline rtfcheck::Reading WriteComposedReport(TtbStampaTab& composer, const std::string& file) {
    rtfcheck::Reading reading;
    realdialog::Seen seen;
    realdialog::TypeInNextDialog(file, seen);
    composer.BtnRtf->click();
    mainwindow::Flush();
    if (!seen.shown || !std::filesystem::exists(file)) return reading;
    reading = rtfcheck::ReadWithUnrtf(file);
    EXPECT_EQ(reading.failure, "");
    return reading;
}
