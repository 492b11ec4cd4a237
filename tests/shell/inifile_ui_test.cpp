// The INI file is written by the writer of the project file: a link to it is followed and kept,
// and the user's file modes hold as they hold for a save. A rewrite keeps what the user wrote
// in it, and a folder that cannot be made is told as the reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <unistd.h>

#include "platform/Pinifile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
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

// Only the lines of the values written change: comments, blank lines, lines it does not read
// (a key again, a line without "=") and the line ends stay; a new key goes after the last of
// its section, a new section at the end.
TEST_F(IniFileWrite, ARewriteKeepsWhatTheUserWrote) {
    const std::string path = (m_dir / "vak.INI").string();
    ordinaryuser::WriteText(path, "; posizione della finestra\r\n"
                                  "[frmMain]\r\n"
                                  "Top=12\r\n"
                                  "Left = -40\r\n"
                                  "\r\n"
                                  "# scritta a mano\r\n"
                                  "riga senza uguale\r\n"
                                  "[Altro]\r\n"
                                  "chiave=a=b\r\n"
                                  "chiave=seconda\r\n");
    PIniFile ini(path);
    ini.WriteInteger("frmMain", "Top", 20);
    ini.WriteInteger("frmMain", "Left", -40);
    ini.WriteInteger("frmMain", "Width", 800);
    ini.WriteString("recentfile", "recentfile", "/dati/casa.vak");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ordinaryuser::ReadAll(path), "; posizione della finestra\r\n"
                                           "[frmMain]\r\n"
                                           "Top=20\r\n"
                                           "Left = -40\r\n"
                                           "Width=800\r\n"
                                           "\r\n"
                                           "# scritta a mano\r\n"
                                           "riga senza uguale\r\n"
                                           "[Altro]\r\n"
                                           "chiave=a=b\r\n"
                                           "chiave=seconda\r\n"
                                           "\r\n"
                                           "[recentfile]\r\n"
                                           "recentfile=/dati/casa.vak\r\n");
    // A new file has the program's own line ends.
    PIniFile fresh((m_dir / "nuovo.INI").string());
    fresh.WriteInteger("frmMain", "Top", 1);
    fresh.WriteString("recentfile", "recentfile", "");
    ASSERT_TRUE(fresh.UpdateFile());
    EXPECT_EQ(ordinaryuser::ReadAll(m_dir / "nuovo.INI"),
              "[frmMain]\nTop=1\n\n[recentfile]\nrecentfile=\n");
}

// The settings folder is made at the first write where the user may make it; where not (a home
// folder the user may not write), the reason is the folder that could not be made, and why.
TEST_F(IniFileWrite, AFolderThatCannotBeMadeIsTheReason) {
    std::string why;
    const fs::path work = ordinaryuser::WorkFolder(m_dir, "home", why);
    if (work.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    const fs::path closed = work / "chiusa", open = work / "aperta";
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(
        work,
        [&]() -> std::string {
            std::string out, reason;
            fs::create_directory(closed);
            fs::create_directory(open);
            ::chmod(closed.c_str(), 0555);
            if (WritePlacement((closed / ".config" / "vak" / "vak.INI").string(), reason))
                out += "written in a folder the user may not write\n";
            const std::string expected =
                FillText(LoadStr(61004),
                         {Utf8ToCp1252((closed / ".config").string()), SystemErrorText(EACCES)});
            if (reason != expected) out += "reason: " + reason + "\n";
            if (!WritePlacement((open / ".config" / "vak" / "vak.INI").string(), reason))
                out += "not written where the folders can be made: " + reason + "\n";
            ::chmod(closed.c_str(), 0755);
            return out;
        },
        why);
    fs::remove_all(work);
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
    EXPECT_EQ(Cp1252ToUtf8(LoadStr(61004)), "la cartella %s non può essere creata: %s");
}

} // namespace
