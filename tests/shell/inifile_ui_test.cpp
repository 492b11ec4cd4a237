// The INI file is written by the writer of the project file: a link to it is followed and kept,
// and the user's file modes hold as they hold for a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/Pinifile.h"
#include "tests/support/OrdinaryUser.h"

namespace fs = std::filesystem;

namespace {

class IniFileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vak-ini-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

bool WritePlacement(const std::string& path, std::string& why) {
    PIniFile ini(path);
    ini.WriteInteger("frmMain", "Top", 12);
    return ini.UpdateFile(&why);
}

TEST_F(IniFileWrite, FollowsALinkAndKeepsIt) {
    fs::create_directory(m_dir / "real");
    ordinaryuser::WriteText(m_dir / "real" / "vak.INI", "[frmMain]\nLeft=5\n");
    fs::create_symlink("real/vak.INI", m_dir / "vak.INI");
    std::string why;
    ASSERT_TRUE(WritePlacement((m_dir / "vak.INI").string(), why)) << why;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_dir / "vak.INI")));
    const PIniFile back((m_dir / "real" / "vak.INI").string());
    EXPECT_EQ(back.ReadInteger("frmMain", "Top", 0), 12);
    EXPECT_EQ(back.ReadInteger("frmMain", "Left", 0), 5);
    EXPECT_EQ(ordinaryuser::Entries(m_dir), 2u);
    EXPECT_EQ(ordinaryuser::Entries(m_dir / "real"), 1u);
}

TEST_F(IniFileWrite, HonoursTheUsersFileModes) {
    EXPECT_WRITER_HONOURS_MODES(m_dir, "vak.INI", WritePlacement);
}

} // namespace
