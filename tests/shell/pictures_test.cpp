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

#include "shell/Uguide.h"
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
    int pictures = 0, pages = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(guide)) {
        if (entry.path().extension() != ".html") continue;
        ++pages;
        const fs::path page = entry.path();
        SCOPED_TRACE(fs::relative(page, guide).string());
        const std::string html = ReadFile(page);
        ASSERT_FALSE(html.empty());
        EXPECT_NE(html.find("<html lang=\"it\">"), std::string::npos);
        std::vector<std::string> targets = AttributeValues(html, "src");
        for (const std::string& href : AttributeValues(html, "href")) targets.push_back(href);
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            if (target.find(':') != std::string::npos) continue; // the guide needs no network
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const fs::path reached = file.empty() ? page : page.parent_path() / file;
            if (!file.empty()) {
                EXPECT_TRUE(fs::is_regular_file(reached));
            }
            if (fs::relative(reached, guide).string().rfind("img/", 0) == 0) ++pictures;
            // An anchor is on the page it names.
            if (hash != std::string::npos) {
                EXPECT_NE(ReadFile(reached).find("id=\"" + target.substr(hash + 1) + "\""),
                          std::string::npos);
            }
        }
    }
    EXPECT_GE(pages, 2);
    EXPECT_GE(pictures, 10);
}

// The page F1 opens for each window's section is in the guide, and leads the browser on to the
// section, by itself and by its link.
TEST(Guide, EachWindowsSectionHasAPageThatLeadsToIt) {
    const fs::path guide = kSource / "doc" / "guida";
    EXPECT_EQ(GuidePage(GuideTopic::None), "index.html");
    const std::string start = ReadFile(guide / "index.html");
    for (int t = 1; t < static_cast<int>(GuideTopic::Count); ++t) {
        const auto topic = static_cast<GuideTopic>(t);
        const std::string anchor = GuideAnchor(topic);
        SCOPED_TRACE(anchor);
        ASSERT_FALSE(anchor.empty());
        EXPECT_NE(start.find("id=\"" + anchor + "\""), std::string::npos);
        const std::string html = ReadFile(guide / GuidePage(topic));
        ASSERT_FALSE(html.empty()) << GuidePage(topic);
        const std::string target = "../index.html#" + anchor;
        EXPECT_NE(html.find("<meta http-equiv=\"refresh\" content=\"0; url=" + target + "\">"),
                  std::string::npos);
        EXPECT_EQ(AttributeValues(html, "href"),
                  (std::vector<std::string>{"../stile.css", target}));
    }
}

TEST(Guide, ShippedBesideTheBuiltProgram) {
    const char* program = std::getenv("VAK_PROGRAM_FOLDER");
    ASSERT_NE(program, nullptr);
    const fs::path shipped = fs::path(program) / "guida";
    for (const char* page :
         {"index.html", "progetto.html", "stile.css", "img/programma.png", "sezioni/pianta.html"}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ReadFile(shipped / page), ReadFile(kSource / "doc" / "guida" / page));
    }
}
