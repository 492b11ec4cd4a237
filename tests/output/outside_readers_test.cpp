// The outside readers the tests check our files with (unrtf, pandoc, LibreOffice Writer and Calc,
// Python's ezdxf): a reader that is not there, fails, or exits as if all were well without
// writing anything fails the reading, so that a check never passes on what was not read; and a
// file in a folder whose name holds blanks, quotes and accented letters reaches the reader as it
// is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drawings/Udrawopt.h"
#include "output/Undxfwriter.h"
#include "tests/support/CalcReadBack.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/OutsideReader.h"
#include "tests/support/RtfReaders.h"

namespace fs = std::filesystem;

namespace {

class OutsideReaders : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder as users name theirs, and file names of the same kind.
        top = fs::temp_directory_path() / "vak readers";
        dir = top / "prova citt\xc3\xa0 l'ultima";
        fs::remove_all(top);
        fs::create_directories(dir);
        rtf = (dir / "relazione n\xc2\xb0 1.rtf").string();
        std::ofstream(rtf, std::ios::binary)
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Verifica della "
               "regolarit\\'e0 in pianta\\par}";
        txt = (dir / "curva \"1\" $HOME.txt").string();
        std::ofstream(txt, std::ios::binary) << "u [mm]\tf [kg]\n1.5\t200\n";
        dxf = (dir / "pianta `1`.dxf").string();
        cDxfWriter w("", "", {0, 0, 0}, {1000, 500, 0});
        ASSERT_TRUE(w.Open(dxf, dkDemandCheck));
        w.WriteLine(1, {0, 0}, {1000, 500});
        ASSERT_TRUE(w.Close());
    }
    void TearDown() override { fs::remove_all(top); }

    struct Reader {
        const char* real; // the program the tests use
        bool installed;
        bool libreOffice; // tens of seconds a start with a profile of its own
        // The reading's failure with the given program, empty when it read the file.
        std::function<std::string(const std::string& program)> failure;
    };
    std::vector<Reader> Readers() const {
        return {
            {"unrtf", rtfcheck::Installed("unrtf"), false,
             [&](const std::string& p) { return rtfcheck::ReadWithUnrtf(rtf, p).failure; }},
            {"pandoc", rtfcheck::Installed("pandoc"), false,
             [&](const std::string& p) { return rtfcheck::ReadWithPandoc(rtf, p).failure; }},
            {"soffice", rtfcheck::Installed("soffice"), true,
             [&](const std::string& p) { return rtfcheck::ReadWithLibreOffice(rtf, p).failure; }},
            {"soffice", calccheck::Available(), true,
             [&](const std::string& p) {
                 return calccheck::ReadTabbed({txt}, true, calccheck::Charset::Utf8, p).failure;
             }},
            {ezdxfcheck::kPython, ezdxfcheck::Available(), false,
             [&](const std::string& p) { return ezdxfcheck::AuditErrors({dxf}, p); }},
        };
    }

    fs::path top, dir;
    std::string rtf, txt, dxf;
};

TEST_F(OutsideReaders, AReaderThatDidNotReadFailsTheReading) {
    const std::vector<Reader> readers = Readers();
    // Not there; failed; exited 0 having written nothing.
    for (const char* program : {"/nonexistent/reader", "/bin/false", "/bin/true"}) {
        SCOPED_TRACE(program);
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.real);
            EXPECT_NE(reader.failure(program), "");
        }
    }
}

TEST_F(OutsideReaders, AFileOfAnyNameReachesTheReader) {
    size_t ran = 0;
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.real);
        // LibreOffice reads the report and the exports from the tests' own folders, which CI
        // places under a path of blanks and accented letters.
        if (!reader.installed || reader.libreOffice) continue;
        EXPECT_EQ(reader.failure(reader.real), "");
        ++ran;
    }
    if (ran == 0) GTEST_SKIP() << "none of the readers is installed";
    // What unrtf read is the file's text, accented letter and all.
    if (outsidereader::Installed("unrtf")) {
        EXPECT_NE(rtfcheck::ReadWithUnrtf(rtf).text.find("regolarit\xc3\xa0 in pianta"),
                  std::string::npos);
    }
}

// LibreOffice started with no locale (LANG unset, as in many shells) wrote its profile's
// accented folder names in Latin-1: a copy of the path beside the folder it was given, outside
// the tests' folders. Every reader runs under a UTF-8 locale whatever the tests' own.
TEST_F(OutsideReaders, LibreOfficeKeepsItsProfileInTheFolderGivenUnderNoLocale) {
    if (!rtfcheck::Installed("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const char* names[] = {"LANG", "LC_ALL", "LC_CTYPE", "TMPDIR"};
    std::vector<std::optional<std::string>> kept;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        kept.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    // The reader's scratch folder, and its profile, under the accented folder.
    ::setenv("TMPDIR", dir.c_str(), 1);
    const std::string failure = rtfcheck::ReadWithLibreOffice(rtf).failure;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]) ::setenv(names[i], kept[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
    EXPECT_EQ(failure, "");
    EXPECT_EQ(FolderEntries(top), std::set<std::string>{dir.filename().string()});
    // C.UTF-8 unless the caller names a locale of its own.
    EXPECT_EQ(outsidereader::Start({"sh", "-c", "printf %s \"$LC_ALL\""}).output, "C.UTF-8");
    EXPECT_EQ(outsidereader::Start({"sh", "-c", "printf %s \"$LC_ALL\""},
                                   outsidereader::Output::Stdout, {"LC_ALL=it_IT.UTF-8"})
                  .output,
              "it_IT.UTF-8");
}

TEST(OutsideReader, StartsAProgramWithItsArgumentsAsTheyAreAndTellsHowItEnded) {
    const outsidereader::Run echoed =
        outsidereader::Start({"printf", "%s|", "a b", "'q'", "$HOME", "citt\xc3\xa0"});
    EXPECT_TRUE(echoed.ok()) << echoed.failure();
    EXPECT_EQ(echoed.output, "a b|'q'|$HOME|citt\xc3\xa0|");
    const outsidereader::Run env =
        outsidereader::Start({"sh", "-c", "printf %s \"$VAK_X\""},
                             outsidereader::Output::Stdout, {"VAK_X=x y"});
    EXPECT_EQ(env.output, "x y");
    const outsidereader::Run failed = outsidereader::Start({"sh", "-c", "exit 3"});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.failure(), "exited with status 3");
    const outsidereader::Run killed = outsidereader::Start({"sh", "-c", "kill -9 $$"});
    EXPECT_EQ(killed.failure(), "was killed");
    const outsidereader::Run missing = outsidereader::Start({"/nonexistent/reader"});
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.failure().find("did not start"), std::string::npos) << missing.failure();
    EXPECT_FALSE(outsidereader::Installed("/nonexistent/reader"));
    EXPECT_TRUE(outsidereader::Installed("sh"));
}

TEST(OutsideReader, FileUrlPercentEncodesAllButUnreservedLettersAndSlashes) {
    // RFC 3986: UTF-8 bytes of a letter each as %HH; blanks, quotes and '%' encoded too.
    EXPECT_EQ(outsidereader::FileUrl("/tmp/prova citt\xc3\xa0/vak"),
              "file:///tmp/prova%20citt%C3%A0/vak");
    EXPECT_EQ(outsidereader::FileUrl("/a/l'x\"%#?;=b_c-d.e~f"),
              "file:///a/l%27x%22%25%23%3F%3B%3Db_c-d.e~f");
}

} // namespace
