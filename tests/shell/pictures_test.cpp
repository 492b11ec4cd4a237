// The pictures of the buttons and menus, and the user's guide shipped beside the program: what
// the commands name is there, and the guide's pages and pictures reach each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <sstream>
#include <string>

#include "shell/Uicons.h"

namespace {

namespace fs = std::filesystem;
using C = CommandId;

const fs::path kSource = fs::path(VAK_TEST_DATA) / ".." / "..";

// The values of every attribute of that name ("src") on a page.
std::vector<std::string> AttributeValues(const std::string& html, const std::string& attribute) {
    std::vector<std::string> values;
    const std::string open = " " + attribute + "=\"";
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const size_t start = at + open.size();
        const size_t end = html.find('"', start);
        if (end == std::string::npos) break;
        values.push_back(html.substr(start, end - start));
    }
    return values;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(Pictures, EveryButtonHasOneThatSaysWhatItDoes) {
    // Two buttons that do different things never look the same.
    std::map<std::string, CommandId> actionOfPicture;
    for (const CommandDesc& d : CommandTable()) {
        if (d.kind != CommandKind::Button) continue;
        SCOPED_TRACE(d.name);
        const char* name = CommandIconName(d.id);
        ASSERT_NE(name, nullptr);
        auto [it, added] = actionOfPicture.emplace(name, d.action);
        EXPECT_TRUE(added || it->second == d.action) << name << " is on two commands";
    }
    // A button shows the picture of the menu item it shares its handler with.
    EXPECT_STREQ(CommandIconName(C::BtnPianta), CommandIconName(C::E_Pianta));
    EXPECT_STREQ(CommandIconName(C::BtnSalva), CommandIconName(C::F_Salva));
    // Items without a picture of their own or of their command have none.
    EXPECT_EQ(CommandIconName(C::Suddividi), nullptr);
    EXPECT_EQ(CommandIconName(C::tbOggetti), nullptr);
}

TEST(Pictures, EveryNamedPictureIsAFileOfTheSet) {
    for (const CommandDesc& d : CommandTable()) {
        const char* name = CommandIconName(d.id);
        if (!name) continue;
        SCOPED_TRACE(std::string(d.name) + " " + name);
        const std::string svg =
            ReadFile(kSource / "resources" / "icons" / (std::string(name) + ".svg"));
        ASSERT_FALSE(svg.empty());
        // One grid for the whole set, so the pictures line up on the tool bars.
        EXPECT_NE(svg.find("viewBox=\"0 0 24 24\""), std::string::npos);
    }
    EXPECT_TRUE(fs::is_regular_file(kSource / "resources" / "icons" / "vak2000.svg"));
    EXPECT_TRUE(fs::is_regular_file(kSource / "resources" / "icons" / "README.md"));
}

TEST(Guide, PagesAndPicturesReachEachOther) {
    const fs::path guide = kSource / "doc" / "guida";
    int pictures = 0;
    for (const char* page : {"index.html", "progetto.html"}) {
        SCOPED_TRACE(page);
        const std::string html = ReadFile(guide / page);
        ASSERT_FALSE(html.empty());
        EXPECT_NE(html.find("<html lang=\"it\">"), std::string::npos);
        std::vector<std::string> targets = AttributeValues(html, "src");
        for (const std::string& href : AttributeValues(html, "href")) targets.push_back(href);
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            if (target.find(':') != std::string::npos) continue; // the guide needs no network
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            if (!file.empty()) {
                EXPECT_TRUE(fs::is_regular_file(guide / file));
            }
            if (file.rfind("img/", 0) == 0) ++pictures;
            // An anchor on the same page is there.
            if (file.empty() && hash != std::string::npos) {
                EXPECT_NE(html.find("id=\"" + target.substr(hash + 1) + "\""), std::string::npos);
            }
        }
    }
    EXPECT_GE(pictures, 10);
}

TEST(Guide, ShippedBesideTheBuiltProgram) {
    const char* program = std::getenv("VAK_PROGRAM_FOLDER");
    ASSERT_NE(program, nullptr);
    const fs::path shipped = fs::path(program) / "guida";
    for (const char* page : {"index.html", "progetto.html", "stile.css", "img/programma.png"}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ReadFile(shipped / page), ReadFile(kSource / "doc" / "guida" / page));
    }
}
