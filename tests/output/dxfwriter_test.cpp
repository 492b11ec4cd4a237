// The DXF writer: the R14 file around the entities, the entity records, colours and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Uoptions.h"
#include "output/Undxfwriter.h"
#include "resources/Cp1252.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PointNumber.h"
#include "tests/support/RefusedCalls.h"

namespace {

using Lines = std::vector<std::string>;

struct Group {
    int code;
    std::string value;
};

// Platform colours (0x00BBGGRR).
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

class DxfWriterTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& f : m_files)
            std::remove(f.c_str());
        drawOptTable = drawOptDefaults;
    }

    // A file name in the temporary folder, removed after the test.
    std::string TempName(const std::string& tag) {
        std::string name = testing::TempDir() + "vak_dxfw_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           tag + ".dxf";
        m_files.push_back(name);
        return name;
    }

    static std::string ReadAll(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The lines of a file, each checked to end with CR LF.
    static Lines ReadLines(const std::string& name) {
        const std::string text = ReadAll(name);
        Lines lines;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find("\r\n", at);
            if (end == std::string::npos) {
                ADD_FAILURE() << "text after the last line end: " << text.substr(at);
                break;
            }
            lines.push_back(text.substr(at, end - at));
            EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
            at = end + 2;
        }
        return lines;
    }

    // The group pairs of a file; every code line must be a number.
    static std::vector<Group> Groups(const Lines& lines) {
        EXPECT_EQ(lines.size() % 2, 0u);
        std::vector<Group> groups;
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            size_t used = 0;
            int code = -1;
            try {
                code = std::stoi(lines[i], &used);
            } catch (...) {
            }
            EXPECT_EQ(used, lines[i].size()) << "line " << i + 1 << ": '" << lines[i] << "'";
            groups.push_back({code, lines[i + 1]});
        }
        return groups;
    }

    // The lines of the ENTITIES section, without its start and end.
    static Lines EntityLines(const Lines& lines) {
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i] == "  2" && lines[i + 1] == "ENTITIES") {
                for (size_t j = i + 2; j + 1 < lines.size(); j += 2)
                    if (lines[j] == "  0" && lines[j + 1] == "ENDSEC")
                        return Lines(lines.begin() + static_cast<long>(i + 2),
                                     lines.begin() + static_cast<long>(j));
            }
        }
        ADD_FAILURE() << "no ENTITIES section";
        return {};
    }

    // The value of the first group `code` after the group 9 naming a header variable.
    static std::string HeaderValue(const std::vector<Group>& g, const std::string& var, int code) {
        for (size_t i = 0; i < g.size(); ++i) {
            if (g[i].code != 9 || g[i].value != var) continue;
            for (size_t j = i + 1; j < g.size() && g[j].code != 9 && g[j].code != 0; ++j)
                if (g[j].code == code) return g[j].value;
        }
        return "<missing>";
    }

    // Writes one file of the kind with the entities `draw` produces, and returns its lines.
    template <class Draw>
    Lines WriteFile(cDxfWriter& w, int kind, const Draw& draw, const std::string& tag = "f") {
        const std::string name = TempName(tag);
        EXPECT_TRUE(w.Open(name, kind));
        draw(w);
        EXPECT_TRUE(w.Close());
        return ReadLines(name);
    }

    template <class Draw> Lines Entities(const Draw& draw) {
        cDxfWriter w("", "", {0, 0, 0}, {100, 100, 0});
        return EntityLines(WriteFile(w, dkPlan, draw));
    }

    Lines Entities(cDxfWriter& w, const std::function<void(cDxfWriter&)>& draw) {
        return EntityLines(WriteFile(w, dkPlan, draw));
    }

    // Entity records of one entity section, split where a group 0 starts one.
    static std::vector<Lines> Records(const Lines& entities) {
        std::vector<Lines> records;
        for (size_t i = 0; i + 1 < entities.size(); i += 2) {
            if (entities[i] == "  0") records.emplace_back();
            if (records.empty()) {
                ADD_FAILURE() << "entities do not start with a group 0";
                return records;
            }
            records.back().push_back(entities[i]);
            records.back().push_back(entities[i + 1]);
        }
        return records;
    }

    static std::string Kind(const Lines& record) { return record.size() > 1 ? record[1] : ""; }

private:
    std::vector<std::string> m_files;
};

// The value lines following a code line, in order, within one record.
Lines Values(const Lines& record, const std::string& code) {
    Lines v;
    for (size_t i = 0; i + 1 < record.size(); i += 2)
        if (record[i] == code) v.push_back(record[i + 1]);
    return v;
}

} // namespace

TEST_F(DxfWriterTest, EmptyFileHoldsTheSectionsTablesAndHandlesOfAnR14Drawing) {
    cDxfWriter w("", "", {0, 0, 0}, {4500, 3000, 0});
    const Lines lines = WriteFile(w, dkPlan, [](cDxfWriter&) {});
    const std::vector<Group> g = Groups(lines);
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(lines.front(), "  0");
    EXPECT_EQ(lines.back(), "EOF");

    // The listing's 718 groups and twelve layer records of 8 groups, two lines each.
    EXPECT_EQ(lines.size(), 2u * (718 + 12 * 8));

    // Group code lines are right-aligned in three characters.
    for (size_t i = 0; i < lines.size(); i += 2)
        EXPECT_EQ(lines[i].size(), 3u) << lines[i];

    Lines sections, tables;
    for (size_t i = 0; i + 1 < g.size(); ++i) {
        if (g[i].code == 0 && g[i].value == "SECTION") sections.push_back(g[i + 1].value);
        if (g[i].code == 0 && g[i].value == "TABLE") tables.push_back(g[i + 1].value);
    }
    EXPECT_EQ(sections, (Lines{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
    EXPECT_EQ(tables, (Lines{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE",
                             "BLOCK_RECORD"}));
    EXPECT_TRUE(EntityLines(lines).empty());

    EXPECT_EQ(HeaderValue(g, "$ACADVER", 1), "AC1014");
    EXPECT_EQ(HeaderValue(g, "$DWGCODEPAGE", 3), "ANSI_1252");
    // The drawings are in millimetres, and the file says so.
    EXPECT_EQ(HeaderValue(g, "$INSUNITS", 70), "     4");
    EXPECT_EQ(HeaderValue(g, "$HANDLING", 70), "     1");
    EXPECT_EQ(HeaderValue(g, "$CECOLOR", 62), "   256");
    EXPECT_EQ(HeaderValue(g, "$TREEDEPTH", 70), "  3020");
    EXPECT_EQ(HeaderValue(g, "$DIMBLK", 1), "");
    EXPECT_EQ(HeaderValue(g, "$TDCREATE", 40), "2451242.389557754");
    EXPECT_EQ(HeaderValue(g, "$PEXTMAX", 10), "-1.000000E+20");
    // With no entity the first free handle is 40: the view takes it, the seed is one more.
    EXPECT_EQ(HeaderValue(g, "$HANDSEED", 5), "41");
    int vports = 0;
    for (size_t i = 0; i + 2 < g.size(); ++i) {
        if (g[i].code == 0 && g[i].value == "VPORT" && g[i + 1].code == 5) {
            EXPECT_EQ(g[i + 1].value, "40");
            ++vports;
        }
    }
    EXPECT_EQ(vports, 1);

    // Integers of the 16-bit group codes are right-aligned in six characters, as the DXF
    // reference writes them; the LAYER table (its count and colours) is the one exception.
    bool inLayers = false;
    for (const Group& x : g) {
        if (x.code == 2 && x.value == "LAYER") inLayers = true;
        if (x.code == 0 && x.value == "ENDTAB") inLayers = false;
        const bool int16 = x.code == 62 || x.code == 67 || (x.code >= 70 && x.code <= 78) ||
                           (x.code >= 170 && x.code <= 178) || (x.code >= 270 && x.code <= 275) ||
                           (x.code >= 280 && x.code <= 288);
        if (!int16 || inLayers) continue;
        EXPECT_EQ(x.value.size(), 6u) << x.code << " '" << x.value << "'";
        EXPECT_NE(x.value.find_first_of("0123456789"), std::string::npos) << x.code;
        EXPECT_EQ(x.value.find_first_not_of(" -0123456789"), std::string::npos) << x.code;
    }

    // Every CLASS names the application in quotes and writes its 32-bit group 90 in 9 places.
    int classes = 0;
    for (size_t i = 0; i + 4 < g.size(); ++i) {
        if (g[i].code != 0 || g[i].value != "CLASS") continue;
        ++classes;
        EXPECT_EQ(g[i + 3].value, "\"AutoCAD\"");
        EXPECT_EQ(g[i + 4].code, 90);
        EXPECT_EQ(g[i + 4].value, "        0");
    }
    EXPECT_EQ(classes, 7);

    // The model-space block ends its BLOCK record with a value line of one blank.
    bool blank = false;
    for (size_t i = 0; i + 1 < g.size(); ++i)
        if (g[i].code == 3 && g[i].value == "*MODEL_SPACE") blank = g[i + 1].value == " ";
    EXPECT_TRUE(blank);

    // Each object but the root dictionary names its owner after its reactors: the group
    // dictionary and the multiline style dictionary belong to the root, the style to the latter.
    std::vector<std::pair<std::string, std::string>> owners;
    for (size_t i = 0; i + 1 < g.size(); ++i) {
        if (g[i].code != 0 || (g[i].value != "DICTIONARY" && g[i].value != "MLINESTYLE")) continue;
        std::string handle, owner;
        bool inReactors = false;
        for (size_t j = i + 1; j < g.size() && g[j].code != 0; ++j) {
            if (g[j].code == 5) handle = g[j].value;
            if (g[j].code == 102) inReactors = g[j].value != "}";
            if (g[j].code == 330 && !inReactors) owner = g[j].value;
        }
        owners.emplace_back(handle, owner);
    }
    EXPECT_EQ(owners, (std::vector<std::pair<std::string, std::string>>{
                          {"C", ""}, {"D", "C"}, {"1B", "C"}, {"1C", "1B"}}));
}

TEST_F(DxfWriterTest, AnOutsideReaderTakesTheFileAsItIs) {
    // ezdxf's recover repairs what a file gets wrong and its audit finds what is left: neither
    // may have anything to say, with an entity of every kind and a hatch of every brush.
    if (!ezdxfcheck::Available()) GTEST_SKIP() << "no python3-ezdxf to read the file back";
    cDxfWriter w("", "", {-100, -100, 0}, {2000, 600, 0});
    const std::string name = TempName("f");
    ASSERT_TRUE(w.Open(name, dkDemandCheck));
    const IntPoint square[] = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    for (int style = dbsSolid; style <= dbsDiagCross; ++style) {
        w.SetBrushStyle(style);
        w.SetBrushColor(0x0000FF);
        w.WritePolygon(square, 4, true, 2, 1);
    }
    w.SetPenColor(0xFF0000);
    w.WriteLine(1, {0, 0}, {1000, 500});
    w.WriteCircle(1, {500, 200}, 75.5);
    w.SetTextColor(0x008000);
    w.WriteMText("Verifica a taglio \xe8 soddisfatta", "Arial", {10, 400}, 1, 0, 0, 1, 150, 3);
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(ezdxfcheck::AuditErrors({name}), "");
}

TEST_F(DxfWriterTest, LayerTableHoldsTheTwelveLayersOfTheDrawingKind) {
    struct Case {
        int kind;
        std::vector<std::pair<std::string, std::string>> layers; // name, colour line
    };
    const Case cases[] = {
        {dkPlan,
         {{"0", "     166"},
          {"Nodi", "     1"},
          {"Pannelli", "     7"},
          {"Solai", "     5"},
          {"Aperture", "     3"},
          {"Indici_nodi", "     115"},
          {"Indici_pannelli", "     155"},
          {"Indici_solai", "     195"},
          {"Quotature", "     241"},
          {"Retino_pannelli", "     161"},
          {"Retino_solai", "     21"},
          {"Varie1", "     9"}}},
        {dkDomain,
         {{"0", "     166"},
          {"Pianta", "     7"},
          {"Cerchi_mappa", "     9"},
          {"Dom_elastico", "     3"},
          {"Dom_fessurazione", "     1"},
          {"Dom_ultimo", "     5"},
          {"Legenda", "     115"},
          {"Quotature", "     241"},
          {"Retino_pannelli", "     161"},
          {"Layer9", "     9"},
          {"Layer10", "     9"},
          {"Layer11", "     9"}}},
        {dkHistogram,
         {{"0", "     166"},
          {"Linee", "     7"},
          {"Retini", "     161"},
          {"Testi", "     155"},
          {"Layer4", "     9"},
          {"Layer5", "     9"},
          {"Layer6", "     9"},
          {"Layer7", "     9"},
          {"Layer8", "     9"},
          {"Layer9", "     9"},
          {"Layer10", "     9"},
          {"Layer11", "     9"}}},
    };
    cDxfWriter w("", "", {0, 0, 0}, {10, 10, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Lines lines = WriteFile(
            w, c.kind, [](cDxfWriter&) {}, std::to_string(c.kind));
        size_t at = 0;
        while (at + 1 < lines.size() && !(lines[at] == "  2" && lines[at + 1] == "LAYER"))
            ++at;
        ASSERT_LT(at + 7, lines.size());
        EXPECT_EQ(lines[at + 6], " 70");
        EXPECT_EQ(lines[at + 7], "     12"); // five blanks and 12, not right-aligned
        at += 8;
        for (size_t i = 0; i < c.layers.size(); ++i, at += 16) {
            ASSERT_LE(at + 16, lines.size());
            char handle[24];
            std::snprintf(handle, sizeof handle, "%zX", i + 32);
            const Lines expected = {"  0", "LAYER",
                                    "  5", handle,
                                    "100", "AcDbSymbolTableRecord",
                                    "100", "AcDbLayerTableRecord",
                                    "  2", c.layers[i].first,
                                    " 70", "     0",
                                    " 62", c.layers[i].second,
                                    "  6", "CONTINUOUS"};
            EXPECT_EQ(Lines(lines.begin() + static_cast<long>(at),
                            lines.begin() + static_cast<long>(at + 16)),
                      expected);
        }
        EXPECT_EQ(lines[at], "  0");
        EXPECT_EQ(lines[at + 1], "ENDTAB");
    }
}

TEST_F(DxfWriterTest, LayerNamesOfTheStringTableOutliveTheWriter) {
    std::snprintf(dxfLayerTable[dkPlan][1].name, sizeof dxfLayerTable[dkPlan][1].name, "x");
    std::snprintf(dxfLayerTable[dkSpectra][3].name, sizeof dxfLayerTable[dkSpectra][3].name, "x");
    { cDxfWriter w("", "", {0, 0, 0}, {1, 1, 0}); }
    EXPECT_STREQ(dxfLayerTable[dkPlan][1].name, "Nodi");
    EXPECT_STREQ(dxfLayerTable[dkSpectra][3].name, "Testi");
    EXPECT_STREQ(dxfLayerTable[dkSpectra][4].name, "Layer4");
    EXPECT_EQ(dxfLayerTable[dkPlan][10].aci, 21);
}

TEST_F(DxfWriterTest, HandlesAreUniqueAndBelowTheSeed) {
    cDxfWriter w("", "", {0, 0, 0}, {100, 100, 0});
    const IntPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Group> g = Groups(WriteFile(w, dkPlan, [&](cDxfWriter& d) {
        for (int i = 0; i < 20; ++i) {
            d.WritePolygon(square, 4, true, 9, 2);
            d.WriteCircle(1, {i, i}, 5);
        }
    }));
    const int seed = std::stoi(HeaderValue(g, "$HANDSEED", 5), nullptr, 16);
    EXPECT_EQ(seed, 0x40 + 60 + 1); // 60 entities from 40, the view handle, then the seed
    std::vector<int> handles;
    bool inHeader = true;
    for (const Group& x : g) {
        if (x.code == 0 && x.value == "ENDSEC") inHeader = false;
        // Group 5 is also a name inside the dimension style, where it is empty.
        if (inHeader || (x.code != 5 && x.code != 105) || x.value.empty()) continue;
        handles.push_back(std::stoi(x.value, nullptr, 16));
    }
    // Nine tables, their 26 records (view, 3 line types, 12 layers, style, application,
    // dimension style, 2 block records), 4 block ends and 4 objects; then the entities.
    EXPECT_EQ(handles.size(), 9u + 1 + 3 + 12 + 1 + 1 + 1 + 2 + 4 + 4 + 60);
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
    EXPECT_GT(handles.front(), 0);
    EXPECT_LT(handles.back(), seed);
}

TEST_F(DxfWriterTest, TextStyleNamesTheFontFileOfTheKindsFontIndex) {
    const struct {
        int16_t fontIndex;
        const char* file;
    } cases[] = {{0, "Arial.ttf"}, {2, "Lsansi.ttf"}, {4, "Romans.shx"}, {5, "Simplex.shx"},
                 {9, "Arial.ttf"}, {-1, "Arial.ttf"}}; // an index no font has: the first
    cDxfWriter w("", "", {0, 0, 0}, {10, 10, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontIndex);
        drawOptTable[dkWall].fontIndex = c.fontIndex;
        drawOptTable[dkPlan].fontIndex = 3; // another kind's font must not count
        const std::vector<Group> g = Groups(WriteFile(w, dkWall, [](cDxfWriter&) {}));
        std::string font = "<missing>";
        for (size_t i = 0; i + 1 < g.size(); ++i)
            if (g[i].code == 2 && g[i].value == "STANDARD" && i > 0 && g[i - 3].value == "F") {
                for (size_t j = i; j < g.size() && g[j].code != 0; ++j)
                    if (g[j].code == 3) font = g[j].value;
            }
        EXPECT_EQ(font, c.file);
    }
}

TEST_F(DxfWriterTest, NumbersUseThePointWhateverTheLocale) {
    ItalianLocale italian;
    const struct {
        double v;
        const char *fixed6, *fixed8, *general;
    } cases[] = {
        {1.5, "1.500000", "1.500000", "1.5"},
        {12345.678, "12345.700000", "12345.678000", "12345.678"},
        {0.1234567, "0.123457", "0.123457", "0.1234567"},
        {0.8660254, "0.866025", "0.866025", "0.8660254"},
        {1, "1.000000", "1.000000", "1"},
        {2250, "2250.000000", "2250.000000", "2250"},
        {-2.5, "-2.500000", "-2.500000", "-2.5"},
        {0, "0.000000", "0.000000", "0"},
        {-1e-9, "0.000000", "0.000000", "-1e-09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(cDxfWriter::FormatFixed6(c.v), c.fixed6);
        EXPECT_EQ(cDxfWriter::FormatFixed8(c.v), c.fixed8);
        EXPECT_EQ(cDxfWriter::FormatGeneral(c.v), c.general);
    }

    // The extents, the view and the entity numbers of a file.
    cDxfWriter w("", "", {-40.5, 0, 0}, {4501.5, 1234.5, 0.1234567});
    const Lines lines = WriteFile(w, dkPlan, [](cDxfWriter& d) {
        d.WriteCircle(1, {-20, 30}, 12.25);
        d.WriteMText("x", "Arial", {5, 700}, 0.8660254, 0.5, 1234.5678, 1, 15, 3);
    });
    const std::vector<Group> g = Groups(lines);
    EXPECT_EQ(HeaderValue(g, "$EXTMIN", 10), "-40.500000");
    EXPECT_EQ(HeaderValue(g, "$EXTMIN", 20), "0.000000");
    EXPECT_EQ(HeaderValue(g, "$EXTMAX", 10), "4501.500000");
    EXPECT_EQ(HeaderValue(g, "$EXTMAX", 20), "1234.500000");
    EXPECT_EQ(HeaderValue(g, "$EXTMAX", 30), "0.123457");
    std::vector<Group> vport;
    for (size_t i = 0; i < g.size(); ++i)
        if (g[i].code == 0 && g[i].value == "VPORT")
            for (size_t j = i + 1; j < g.size() && g[j].code != 0; ++j)
                vport.push_back(g[j]);
    auto vportValue = [&](int code) {
        for (const Group& x : vport)
            if (x.code == code) return x.value;
        return std::string("<missing>");
    };
    EXPECT_EQ(vportValue(12), "2230.5"); // (-40.5 + 4501.5) / 2
    EXPECT_EQ(vportValue(22), "617.25"); // 1234.5 / 2
    // The page is wider than the view (41 = 1.617133): the height that shows its width, 4542 /
    // 1.617133 = 2808.7, with 5 % to spare, in whole units.
    EXPECT_EQ(vportValue(40), "2950");
    EXPECT_EQ(vportValue(5), "42"); // after two entities
    EXPECT_EQ(HeaderValue(g, "$HANDSEED", 5), "43");

    const std::vector<Lines> records = Records(EntityLines(lines));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Values(records[0], " 10"), Lines{"-20"});
    EXPECT_EQ(Values(records[0], " 40"), Lines{"12.250000"});
    EXPECT_EQ(Values(records[1], " 41"), Lines{"1234.570000"});
    EXPECT_EQ(Values(records[1], " 11"), Lines{"0.866025"});
    EXPECT_EQ(Values(records[1], " 21"), Lines{"0.500000"});
}

TEST_F(DxfWriterTest, FirstViewShowsTheWholePage) {
    // The active viewport's centre, height and width-to-height ratio frame the window a CAD
    // program opens the file on: every page, wide or tall, lies within it, with little to spare.
    const struct {
        const char* name;
        Vector3 lo, hi;
    } pages[] = {
        {"a plan as tall as wide", {0, 0, 0}, {12000, 12000, 0}},
        {"a tall wall", {-500, -2000, 0}, {9000, 30000, 0}},
        {"a page of the view's shape", {0, 0, 0}, {16171.33, 10000, 0}},
        {"two domains side by side", {-4562, -121001, 0}, {89004, -45384, 0}},
        {"nine houses in a row at 1:500", {-2496, -108858, 0}, {594916, -52002, 0}},
        {"a strip of one line", {0, 0, 0}, {5000, 0, 0}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        cDxfWriter w("", "", p.lo, p.hi);
        const std::vector<Group> g = Groups(WriteFile(w, dkPlan, [](cDxfWriter&) {}));
        std::map<int, double> vport;
        for (size_t i = 0; i < g.size(); ++i)
            if (g[i].code == 0 && g[i].value == "VPORT")
                for (size_t j = i + 1; j < g.size() && g[j].code != 0; ++j)
                    if (g[j].code >= 10 && g[j].code <= 51)
                        vport[g[j].code] = PointNumber(g[j].value);
        const double height = vport[40], width = height * vport[41];
        const double cx = vport[12], cy = vport[22];
        EXPECT_LE(cx - width / 2, p.lo.x);
        EXPECT_GE(cx + width / 2, p.hi.x);
        EXPECT_LE(cy - height / 2, p.lo.y);
        EXPECT_GE(cy + height / 2, p.hi.y);
        // The page fills the view in one direction, to within the margin.
        const double fill = std::max((p.hi.x - p.lo.x) / width, (p.hi.y - p.lo.y) / height);
        EXPECT_GT(fill, 0.9);
        // The header extents are the page's.
        EXPECT_DOUBLE_EQ(PointNumber(HeaderValue(g, "$EXTMIN", 10)), p.lo.x);
        EXPECT_DOUBLE_EQ(PointNumber(HeaderValue(g, "$EXTMAX", 20)), p.hi.y);
    }
}

TEST_F(DxfWriterTest, HeaderExtentsTakeInWhatTheDrawingsWriteBeyondTheirOwn) {
    // A drawing's extents come from its layout; whatever it writes past them (a label set
    // outside its frame) widens the file's extents and view, so that nothing lies outside.
    const struct {
        const char* name;
        std::function<void(cDxfWriter&)> draw;
        double minX, minY, maxX, maxY;
    } cases[] = {
        {"everything inside",
         [](cDxfWriter& d) {
             d.WriteLine(1, {10, 10}, {90, 90});
         },
         0, 0, 100, 100},
        {"a line beyond the right edge",
         [](cDxfWriter& d) {
             d.WriteLine(1, {10, 10}, {250, 50});
         },
         0, 0, 250, 100},
        {"a circle across the bottom left corner",
         [](cDxfWriter& d) {
             d.WriteCircle(1, {0, 0}, 30);
         },
         -30, -30, 100, 100},
        {"a hatch below",
         [](cDxfWriter& d) {
             const IntPoint tri[] = {{10, -50}, {60, -50}, {10, 5}};
             d.WriteHatch(tri, 3, 9);
         },
         0, -50, 100, 100},
        // Six characters 10 high at 0.7 of the height, from its top left corner.
        {"a text running out on the right",
         [](cDxfWriter& d) {
             d.WriteMText("Parete", "Arial", {90, 50}, 1, 0, 0, 1, 10, 3);
         },
         0, 0, 132, 100},
        // Upright (direction 0, 1) from its bottom left corner: the letters stand left of it.
        {"an upright text left of the edge",
         [](cDxfWriter& d) {
             d.WriteMText("Pga", "Arial", {5, 20}, 0, 1, 0, 7, 10, 3);
         },
         -5, 0, 100, 100},
        // Two lines 5/3 of the height apart, hanging from its bottom centre: 1 + 5/3 heights.
        {"two lines of text over the top",
         [](cDxfWriter& d) {
             d.WriteMText("ab\ncd", "Arial", {50, 95}, 1, 0, 0, 8, 12, 3);
         },
         0, 0, 100, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cDxfWriter w("", "", {0, 0, 0}, {100, 100, 0});
        const std::vector<Group> g = Groups(WriteFile(w, dkPlan, c.draw));
        EXPECT_NEAR(PointNumber(HeaderValue(g, "$EXTMIN", 10)), c.minX, 1e-6);
        EXPECT_NEAR(PointNumber(HeaderValue(g, "$EXTMIN", 20)), c.minY, 1e-6);
        EXPECT_NEAR(PointNumber(HeaderValue(g, "$EXTMAX", 10)), c.maxX, 1e-6);
        EXPECT_NEAR(PointNumber(HeaderValue(g, "$EXTMAX", 20)), c.maxY, 1e-6);
        std::map<int, double> vport;
        for (size_t i = 0; i < g.size(); ++i)
            if (g[i].code == 0 && g[i].value == "VPORT")
                for (size_t j = i + 1; j < g.size() && g[j].code != 0; ++j)
                    if (g[j].code == 12 || g[j].code == 22)
                        vport[g[j].code] = PointNumber(g[j].value);
        EXPECT_DOUBLE_EQ(vport[12], (c.minX + c.maxX) / 2);
        EXPECT_DOUBLE_EQ(vport[22], (c.minY + c.maxY) / 2);
    }
    // The next file starts again from the extents the writer was given.
    cDxfWriter w("", "", {0, 0, 0}, {100, 100, 0});
    WriteFile(
        w, dkPlan,
        [](cDxfWriter& d) {
            d.WriteLine(1, {0, 0}, {500, 500});
        },
        "a");
    const std::vector<Group> g = Groups(WriteFile(
        w, dkPlan, [](cDxfWriter&) {}, "b"));
    EXPECT_EQ(HeaderValue(g, "$EXTMAX", 10), "100.000000");
}

TEST_F(DxfWriterTest, EntityRecordsCarryTheirGroupsInOrder) {
    cDxfWriter w("", "", {0, 0, 0}, {100, 100, 0});
    const Lines entities = Entities(w, [](cDxfWriter& d) {
        d.WriteLine(2, {10, -20}, {3000, 40}); // no colour set yet: no group 62
        d.SetTextColor(kBlue);
        d.WriteMText("Parete 1", "Arial", {100, 200}, 1, 0, 0, 7, 150, 5);
        d.SetPenColor(kRed);
        d.WriteCircle(1, {-5, 6}, 50);
        const IntPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
        d.SetBrushColor(0x0080FF); // red 255, green 128: ACI 30
        d.SetBrushStyle(dbsSolid);
        d.WriteHatch(tri, 3, 9);
    });
    const std::vector<Lines> records = Records(entities);
    ASSERT_EQ(records.size(), 4u);

    const Lines line = {"  0", "LWPOLYLINE",   "  5", "40",  "100", "AcDbEntity", "  8", "Pannelli",
                        "100", "AcDbPolyline", " 90", "  2", " 70", "     0",     " 43", "0",
                        " 10", "10",           " 20", "-20", " 10", "3000",       " 20", "40"};
    EXPECT_EQ(records[0], line);

    const Lines mtext = {"  0", "MTEXT",       "  5", "41",       "100", "AcDbEntity",
                         "  8", "Indici_nodi", " 62", "     5",   "100", "AcDbMText",
                         " 10", "100",         " 20", "200",      " 30", "0.0",
                         " 40", "150",         " 41", "0.000000", " 71", "     7",
                         " 72", "     5",      "  1", "Parete 1", " 11", "1.000000",
                         " 21", "0.000000",    " 31", "0.0"};
    EXPECT_EQ(records[1], mtext);

    const Lines circle = {"  0",  "CIRCLE", "  5",    "42",  "100",        "AcDbEntity", "  8",
                          "Nodi", " 62",    "     1", "100", "AcDbCircle", " 10",        "-5",
                          " 20",  "6",      " 30",    "0.0", " 40",        "50.000000"};
    EXPECT_EQ(records[2], circle);

    const Lines hatch = {
        "  0", "HATCH",   "  5", "43",        "100", "AcDbEntity", "  8", "Retino_pannelli",
        " 62", "     30", "100", "AcDbHatch", " 10", "0.0",        " 20", "0.0",
        " 30", "0.0",     "210", "0.0",       "220", "0.0",        "230", "1.0",
        "  2", "SOLID",   " 70", "  1",       " 71", "  1",        " 91", "  1",
        " 92", "  1",     " 93", "3",         " 72", "  1",        " 10", "0",
        " 20", "0",       " 11", "10",        " 21", "0",          " 72", "  1",
        " 10", "10",      " 20", "0",         " 11", "0",          " 21", "10",
        " 72", "  1",     " 10", "0",         " 20", "10",         " 11", "0",
        " 21", "0", // back to the first
        " 97", "  0",     " 75", "  0",       " 76", "  1",        " 98", "  1",
        " 10", "0.0",     " 20", "0.0"};
    EXPECT_EQ(records[3], hatch);
}

TEST_F(DxfWriterTest, HatchPatternFollowsTheBrushStyle) {
    struct Case {
        int32_t style;
        Lines lines; // from the pattern name to the seed count
    };
    const Case cases[] = {
        {dbsClear, {"  2", "", " 70", "  1"}},
        {dbsHorizontal, {"  2",  "ANSI31", " 70",  "  0", " 52",  " 45", " 41",  " 20",
                         " 77",  "  0",    " 78",  "1",   " 53",  "0",   " 43",  " 0.0",
                         "  44", " 0.0",   "  45", "0",   "  46", "100", "  79", "   0"}},
        {dbsVertical, {"  2",  "ANSI31", " 70",  "  0",  " 52",  "-45", " 41",  " 20",
                       " 77",  "  0",    " 78",  "1",    " 53",  "90",  " 43",  " 0.0",
                       "  44", " 0.0",   "  45", "-100", "  46", "0",   "  79", "   0"}},
        {dbsFDiagonal, {"  2",  "ANSI31", " 70",  "  0", " 52",  " 0",  " 41",  " 20",
                        " 77",  "  0",    " 78",  "1",   " 53",  "135", " 43",  " 0.0",
                        "  44", " 0.0",   "  45", "-70", "  46", "-70", "  79", "   0"}},
        {dbsBDiagonal, {"  2",  "ANSI31", " 70",  "  0", " 52",  " 0", " 41",  " 20",
                        " 77",  "  0",    " 78",  "1",   " 53",  "45", " 43",  " 0.0",
                        "  44", " 0.0",   "  45", "-70", "  46", "70", "  79", "   0"}},
        {dbsCross, {"  2",  "ANSI37", " 70",  "  0",  " 52",  "  0",  " 41",  " 20",  " 77",
                    "  0",  " 78",    "2",    " 53",  "0",    " 43",  " 0.0", "  44", " 0.0",
                    "  45", "0",      "  46", "100",  "  79", "   0", " 53",  "90",   " 43",
                    " 0.0", "  44",   " 0.0", "  45", "-100", "  46", "0",    "  79", "   0"}},
        {dbsDiagCross, {"  2",  "ANSI37", " 70",  "  0",  " 52",  "0.0",  " 41",  "10.0", " 77",
                        "  0",  " 78",    "2",    " 53",  "45",   " 43",  " 0.0", "  44", " 0.0",
                        "  45", "-70",    "  46", "70",   "  79", "   0", " 53",  "135",  " 43",
                        " 0.0", "  44",   " 0.0", "  45", "-70",  "  46", "-70",  "  79", "   0"}},
    };
    const IntPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    cDxfWriter w("", "", {0, 0, 0}, {100, 100, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const std::vector<Lines> records = Records(Entities(w, [&](cDxfWriter& d) {
            d.SetBrushStyle(c.style);
            d.WriteHatch(square, 4, 2);
        }));
        ASSERT_EQ(records.size(), 1u);
        const Lines& r = records[0];
        // The pattern name follows the extrusion; the boundary comes between 70 and 52.
        auto from = std::find(r.begin(), r.end(), "  2");
        auto boundary = std::find(r.begin(), r.end(), " 71");
        auto afterBoundary = std::find(r.begin(), r.end(), " 76") + 2;
        auto seeds = std::find(r.begin(), r.end(), " 98");
        ASSERT_TRUE(from < boundary && boundary < afterBoundary && afterBoundary <= seeds);
        Lines got(from, boundary);
        got.insert(got.end(), afterBoundary, seeds);
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(Lines(seeds, r.end()), (Lines{" 98", "  1", " 10", "0.0", " 20", "0.0"}));
    }
}

TEST_F(DxfWriterTest, HatchLinesLieAsFarApartOnPaperAtEveryScale) {
    // A pattern line's offset, across the line, is the distance to the next one in drawing
    // units; over the units a paper millimetre holds it is the distance on paper, which is the
    // listed one of the 1:100 sheet (100 units a millimetre) whatever the scale.
    const IntPoint square[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    auto onPaper = [&](double unitsPerMm, int32_t style) {
        cDxfWriter w("", "", {0, 0, 0}, {1000, 1000, 0});
        w.SetBrushStyle(style);
        w.SetPaperScale(unitsPerMm);
        const Lines r = Records(Entities(w, [&](cDxfWriter& d) { d.WriteHatch(square, 4, 2); }))[0];
        std::vector<double> out{PointNumber(Values(r, " 41")[0]) / unitsPerMm};
        const Lines angles = Values(r, " 53"), dx = Values(r, "  45"), dy = Values(r, "  46");
        for (size_t i = 0; i < angles.size(); ++i) {
            const double a = PointNumber(angles[i]) * std::acos(-1.0) / 180;
            out.push_back(
                std::fabs(-std::sin(a) * PointNumber(dx[i]) + std::cos(a) * PointNumber(dy[i])) /
                unitsPerMm);
        }
        return out;
    };
    for (int32_t style = dbsHorizontal; style <= dbsDiagCross; ++style) {
        const std::vector<double> listed = onPaper(100, style);
        // The lines of the 1:100 sheet lie about a millimetre apart: 100 units, or 70 across
        // and 70 along for the diagonals (98.99 units).
        for (size_t i = 1; i < listed.size(); ++i)
            EXPECT_NEAR(listed[i], 0.99, 0.011) << style;
        for (double n : {10.0, 25.0, 125.0, 500.0, 2000.0}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " at 1:" << n);
            const std::vector<double> got = onPaper(n, style);
            ASSERT_EQ(got.size(), listed.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], listed[i], 1e-9);
        }
    }

    // At 1:125 the offsets of the diagonal cross are 87.5 units, its scale 12.5.
    cDxfWriter w("", "", {0, 0, 0}, {1000, 1000, 0});
    w.SetBrushStyle(dbsDiagCross);
    w.SetPaperScale(125);
    const Lines r = Records(Entities(w, [&](cDxfWriter& d) { d.WriteHatch(square, 4, 2); }))[0];
    EXPECT_EQ(Values(r, " 41"), Lines{"12.5"});
    EXPECT_EQ(Values(r, "  45"), (Lines{"-87.5", "-87.5"}));
    EXPECT_EQ(Values(r, "  46"), (Lines{"87.5", "-87.5"}));
}

TEST_F(DxfWriterTest, PolygonWritesOutlineAndHatchAsTheLayersAndBrushAllow) {
    const IntPoint tri[] = {{0, 0}, {400, 0}, {0, 300}, {0, 0}}; // the first repeated, as drawn
    struct Case {
        const char* name;
        int32_t brush;
        bool filled;
        int32_t hatchLayer, outlineLayer;
        Lines kinds;
    };
    const Case cases[] = {
        {"filled solid", dbsSolid, true, 9, 2, {"LWPOLYLINE", "HATCH"}},
        {"not filled", dbsSolid, false, 9, 2, {"LWPOLYLINE"}},
        {"clear brush", dbsClear, true, 9, 2, {"LWPOLYLINE"}},
        {"no hatch layer", dbsCross, true, -1, 2, {"LWPOLYLINE"}},
        {"no outline layer", dbsCross, true, 9, -1, {"HATCH"}},
        {"neither", dbsSolid, true, -1, -1, {}},
    };
    cDxfWriter w("", "", {0, 0, 0}, {100, 100, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Lines> records = Records(Entities(w, [&](cDxfWriter& d) {
            d.SetBrushStyle(c.brush);
            d.WritePolygon(tri, 3, c.filled, c.hatchLayer, c.outlineLayer);
        }));
        Lines kinds;
        for (const Lines& r : records)
            kinds.push_back(Kind(r));
        ASSERT_EQ(kinds, c.kinds);
        for (const Lines& r : records) {
            if (Kind(r) == "LWPOLYLINE") {
                EXPECT_EQ(Values(r, "  8"), Lines{"Pannelli"});
                EXPECT_EQ(Values(r, " 90"), Lines{"  4"}); // closed by repeating the first point
                EXPECT_EQ(Values(r, " 10"), (Lines{"0", "400", "0", "0"}));
                EXPECT_EQ(Values(r, " 20"), (Lines{"0", "0", "300", "0"}));
            } else {
                EXPECT_EQ(Values(r, "  8"), Lines{"Retino_pannelli"});
                EXPECT_EQ(Values(r, " 93"), Lines{"3"});
                EXPECT_EQ(Values(r, " 11"), (Lines{"400", "0", "0"})); // last edge ends at p0
                EXPECT_EQ(Values(r, " 21"), (Lines{"0", "300", "0"}));
            }
        }
    }

    // A rectangle is the polygon of its four corners, from the first corner through (x1, y2).
    const std::vector<Lines> rect = Records(Entities(w, [](cDxfWriter& d) {
        d.SetBrushStyle(dbsSolid);
        d.WriteRectangle(1, 10, true, {-10, -20}, {30, 40});
    }));
    ASSERT_EQ(rect.size(), 2u);
    EXPECT_EQ(Values(rect[0], " 10"), (Lines{"-10", "-10", "30", "30", "-10"}));
    EXPECT_EQ(Values(rect[0], " 20"), (Lines{"-20", "40", "40", "-20", "-20"}));
    EXPECT_EQ(Values(rect[1], "  8"), Lines{"Retino_solai"});
    EXPECT_EQ(Values(rect[1], " 93"), Lines{"4"});
}

TEST_F(DxfWriterTest, ColoursBecomeTheNearestAciNumber) {
    const struct {
        uint32_t colour;
        int32_t aci;
        const char* why;
    } cases[] = {
        {0x000000, 7, "clBlack"},
        {0x000080, 30, "clMaroon"},
        {0x0000FF, 1, "clRed"},
        {0x800080, 1, "clPurple"},
        {0x008000, 3, "clGreen"},
        {0x808000, 3, "clTeal"},
        {0x00FFFF, 2, "clYellow"},
        {0x800000, 5, "clNavy"},
        {0x808080, 8, "clGray"},
        {0xC0C0C0, 9, "clSilver"},
        {0xFFFFFF, 9, "clWhite"},
        {0xFF00FF, 6, "clFuchsia"},
        {0xFFFF00, 4, "clAqua"},
        {0x80000018, 41, "clInfoBk"},
        {0x0080FF, 30, "255,128,0 is ACI 30 (255, 127.5, 0)"},
        {0x8080FF, 11, "255,128,128 is ACI 11 (255, 127.5, 127.5)"},
        {0x80A0FF, 21, "255,160,128 is ACI 21 (255, 159.375, 127.5)"},
        {0x555555, 250, "grey 85 is the grey ACI 250 (84.15)"},
        {0xDCDCDC, 254, "grey 220 is ACI 254 (220.83)"},
        {0x7F0080FF, 30, "the top byte is ignored"},
        {0x010000FF, 10, "pure red outside the map: ACI 10 ties with ACI 1 and the last wins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(cDxfWriter::ColorToAci(c.colour), c.aci);
    }
    for (uint32_t c = 0; c < 0x1000000; c += 0x010203 * 7) {
        const int32_t aci = cDxfWriter::ColorToAci(c);
        ASSERT_TRUE(aci >= 1 && aci <= 255) << std::hex << c;
    }
}

TEST_F(DxfWriterTest, PagesRestartHandlesAndKeepTheDrawingState) {
    const std::string folder = testing::TempDir();
    cDxfWriter w(folder, "vak_dxfw_Tavola", {0, 0, 0}, {1000, 500, 0});
    struct Remove {
        std::string a, b;
        ~Remove() {
            std::remove(a.c_str());
            std::remove(b.c_str());
        }
    } remove{folder + "vak_dxfw_Tavola0.dxf", folder + "vak_dxfw_Tavola1.dxf"};

    ASSERT_TRUE(w.OpenPage(0, dkPlan));
    EXPECT_EQ(w.PenColor(), 0);
    w.WriteLine(1, {0, 0}, {10, 10});
    w.SetPenColor(kRed);
    w.SetBrushStyle(dbsClear);
    w.WriteLine(1, {0, 0}, {10, 10});
    EXPECT_EQ(w.HandleCounter(), 0x42);
    ASSERT_TRUE(w.Close());

    ASSERT_TRUE(w.OpenPage(1, dkPlan));
    EXPECT_EQ(w.HandleCounter(), 0x40);
    const IntPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    w.WritePolygon(tri, 3, true, 9, 2); // the clear brush still holds: no hatch
    ASSERT_TRUE(w.Close());

    const Lines page0 = ReadLines(remove.a), page1 = ReadLines(remove.b);
    const std::vector<Lines> r0 = Records(EntityLines(page0)), r1 = Records(EntityLines(page1));
    ASSERT_EQ(r0.size(), 2u);
    ASSERT_EQ(r1.size(), 1u);
    EXPECT_EQ(Values(r0[0], " 62"), Lines{});
    EXPECT_EQ(Values(r0[1], " 62"), Lines{"     1"});
    EXPECT_EQ(Values(r1[0], "  5"), Lines{"40"});
    EXPECT_EQ(Values(r1[0], " 62"), Lines{"     1"}); // the pen colour of the first page

    // Outside the entities the two files differ only in the view handle and the seed.
    auto fixedLines = [](const Lines& all) {
        const auto start = std::find(all.begin(), all.end(), "ENTITIES") + 1;
        auto end = start;
        while (end != all.end() && !(*end == "  0" && *(end + 1) == "ENDSEC"))
            end += 2;
        Lines out(all.begin(), start);
        out.insert(out.end(), end, all.end());
        return out;
    };
    const Lines f0 = fixedLines(page0), f1 = fixedLines(page1);
    ASSERT_EQ(f0.size(), f1.size());
    Lines diff0, diff1;
    for (size_t i = 0; i < f0.size(); ++i)
        if (f0[i] != f1[i]) {
            diff0.push_back(f0[i]);
            diff1.push_back(f1[i]);
        }
    EXPECT_EQ(diff0, (Lines{"43", "42"})); // handle seed, view handle
    EXPECT_EQ(diff1, (Lines{"42", "41"}));
}

// Pages committed behind, as the sheets' export writes them, more than are committed at once:
// the same files as when each is committed at its close, and of files that cannot be put in
// place the first is told by its own name, the others in flight with it left as they were.
TEST_F(DxfWriterTest, PagesCommittedBehindAreTheSameFilesAndFailuresKeepTheirNames) {
    const std::string folder = testing::TempDir();
    constexpr int kPages = 9;
    const auto writePages = [&folder](const std::string& base, bool behind) {
        cDxfWriter w(folder, base, {0, 0, 0}, {1000, 500, 0});
        w.CommitBehind(behind);
        for (int page = 0; page < kPages; ++page) {
            EXPECT_TRUE(w.OpenPage(page, dkPlan));
            for (int i = 0; i <= page * 500; ++i) w.WriteLine(1, {i, 0}, {i, 10});
            EXPECT_TRUE(w.Close());
        }
        EXPECT_TRUE(w.Finish());
    };
    writePages("vak_dxfw_now", false);
    writePages("vak_dxfw_behind", true);
    for (int page = 0; page < kPages; ++page) {
        const std::string now = folder + "vak_dxfw_now" + std::to_string(page) + ".dxf";
        const std::string behind = folder + "vak_dxfw_behind" + std::to_string(page) + ".dxf";
        EXPECT_FALSE(ReadAll(behind).empty());
        EXPECT_EQ(ReadAll(behind), ReadAll(now)) << page;
        std::remove(now.c_str());
        std::remove(behind.c_str());
    }

    const auto fullName = [&folder](int page) {
        return folder + "vak_dxfw_full" + std::to_string(page) + ".dxf";
    };
    for (int page = 0; page < kPages; ++page) {
        std::ofstream earlier(fullName(page), std::ios::binary);
        earlier << "earlier drawing";
    }
    const auto entries = FolderEntries(folder);
    cDxfWriter w(folder, "vak_dxfw_full", {0, 0, 0}, {1000, 500, 0});
    w.CommitBehind(true);
    {
        const FullDisk disk(64);
        // As the export goes on: to the first page that fails, then Finish.
        bool closed = true;
        for (int page = 0; page < kPages && closed; ++page) {
            ASSERT_TRUE(w.OpenPage(page, dkPlan));
            w.WriteLine(1, {0, 0}, {1, 1});
            closed = w.Close();
        }
        const bool finished = w.Finish();
        EXPECT_FALSE(closed && finished);
    }
    EXPECT_EQ(w.FileName(), fullName(0));
    EXPECT_EQ(w.Error(), SystemErrorText(EFBIG));
    EXPECT_EQ(FolderEntries(folder), entries);
    for (int page = 0; page < kPages; ++page) {
        EXPECT_EQ(ReadAll(fullName(page)), "earlier drawing") << page;
        std::remove(fullName(page).c_str());
    }

    // Files that cannot be created, which behind is found at their commit: the first is told.
    cDxfWriter missing(folder + "vak_dxfw_missing/", "page", {0, 0, 0}, {1000, 500, 0});
    missing.CommitBehind(true);
    bool closed = true;
    for (int page = 0; page < kPages && closed; ++page) {
        missing.OpenPage(page, dkPlan);
        missing.WriteLine(1, {0, 0}, {1, 1});
        closed = missing.Close();
    }
    EXPECT_FALSE(closed && missing.Finish());
    EXPECT_EQ(missing.FileName(), folder + "vak_dxfw_missing/page0.dxf");
    EXPECT_EQ(missing.Error(), SystemErrorText(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(folder + "vak_dxfw_missing"));
}

TEST_F(DxfWriterTest, TextsAreWrittenInWindows1252OnOneLine) {
    const std::string cp1252 = "Qualit\xE0 \xAB"
                               "C\xF2rdolo\xBB \x80";
    const std::string longText(600, 'a');
    const Lines entities = Entities([&](cDxfWriter& d) {
        d.WriteMText(cp1252, "Arial", {0, 0}, 1, 0, 0, 1, 100, 3);
        d.WriteMText("Piano 1\r\nPiano 2\nPiano 3", "Arial", {0, 0}, 1, 0, 0, 1, 100, 3);
        d.WriteMText(longText + "b", "Arial", {0, 0}, 1, 0, 0, 1, 100, 3);
    });
    const std::vector<Lines> records = Records(entities);
    ASSERT_EQ(records.size(), 3u);
    // Bytes unchanged: no UTF-8 conversion on the way to the file.
    EXPECT_EQ(Values(records[0], "  1"), Lines{cp1252});
    // A line break would split the value from its group; MTEXT writes it as a paragraph break.
    EXPECT_EQ(Values(records[1], "  1"), Lines{"Piano 1\\PPiano 2\\PPiano 3"});
    // Texts over 250 characters go ahead in groups 3 of 250, the rest in group 1.
    EXPECT_EQ(Values(records[2], "  3"), (Lines{longText.substr(0, 250), longText.substr(0, 250)}));
    EXPECT_EQ(Values(records[2], "  1"), Lines{longText.substr(0, 100) + "b"});
}

TEST_F(DxfWriterTest, DrawingReadsBackWithTheSameCoordinates) {
    // A small plan: four walls, a dimension text and a node circle.
    const IntPoint walls[][2] = {{{0, 0}, {5000, 0}},
                                 {{5000, 0}, {5000, 4000}},
                                 {{5000, 4000}, {-250, 4000}},
                                 {{-250, 4000}, {0, 0}}};
    const Lines entities = Entities([&](cDxfWriter& d) {
        d.SetPenColor(kWhite);
        for (const auto& wall : walls)
            d.WriteLine(2, wall[0], wall[1]);
        d.WriteMText("5.00", "Arial", {2500, -300}, 1, 0, 0, 1, 150, 8);
        d.WriteCircle(1, {5000, 4000}, 100);
    });
    // Read the polylines back group by group, as a CAD program would.
    std::vector<std::vector<IntPoint>> read;
    for (const Lines& r : Records(entities)) {
        if (Kind(r) != "LWPOLYLINE") continue;
        const Lines xs = Values(r, " 10"), ys = Values(r, " 20");
        EXPECT_EQ(std::stoi(Values(r, " 90").at(0)), static_cast<int>(xs.size()));
        ASSERT_EQ(xs.size(), ys.size());
        read.emplace_back();
        for (size_t i = 0; i < xs.size(); ++i)
            read.back().push_back({std::stoi(xs[i]), std::stoi(ys[i])});
    }
    ASSERT_EQ(read.size(), std::size(walls));
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(read[i].size(), 2u);
        EXPECT_EQ(read[i][0].x, walls[i][0].x);
        EXPECT_EQ(read[i][0].y, walls[i][0].y);
        EXPECT_EQ(read[i][1].x, walls[i][1].x);
        EXPECT_EQ(read[i][1].y, walls[i][1].y);
    }
}

TEST_F(DxfWriterTest, FileThatCannotBeCreatedIsReportedAndLeavesTheWriterUsable) {
    cDxfWriter w(testing::TempDir() + "vak_no_such_folder/", "Tavola", {0, 0, 0}, {10, 10, 0});
    EXPECT_FALSE(w.OpenPage(1, dkPlan));
    EXPECT_FALSE(w.IsOpen());
    w.SetPenColor(kRed);
    w.WriteLine(1, {0, 0}, {1, 1});
    w.WriteMText("x", "Arial", {0, 0}, 1, 0, 0, 1, 10, 3);
    EXPECT_FALSE(w.Close());

    // The next file is written whole, its handles from 40, with the state set meanwhile.
    const Lines lines = WriteFile(w, dkPlan, [](cDxfWriter& d) { d.WriteLine(1, {0, 0}, {1, 1}); });
    const std::vector<Lines> records = Records(EntityLines(lines));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Values(records[0], "  5"), Lines{"40"});
    EXPECT_EQ(Values(records[0], " 62"), Lines{"     1"});
    EXPECT_EQ(lines.back(), "EOF");

    // A device is no drawing file: refused at the open, with the reason.
    EXPECT_FALSE(w.Open("/dev/full", dkPlan));
    EXPECT_EQ(w.FileName(), "/dev/full");
    EXPECT_FALSE(w.Error().empty());

    // A disk that fills up: the close reports the lost writes and why, and the file of that
    // name stays as it was, with nothing left beside it.
    const std::string name = TempName("full");
    {
        std::ofstream earlier(name, std::ios::binary);
        earlier << "earlier drawing";
    }
    const auto entries = FolderEntries(testing::TempDir());
    {
        const FullDisk disk(64);
        ASSERT_TRUE(w.Open(name, dkPlan));
        w.WriteLine(1, {0, 0}, {1, 1});
        EXPECT_FALSE(w.Close());
    }
    EXPECT_EQ(w.Error(), SystemErrorText(EFBIG));
    std::ifstream back(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "earlier drawing");
    EXPECT_EQ(FolderEntries(testing::TempDir()), entries);
    std::remove(name.c_str());
}

// As an ordinary user: a drawing file of mode 0444 is not replaced, and one the user may write
// in a folder the user may not write is written in place.
TEST_F(DxfWriterTest, HonoursTheUsersFileModes) {
    EXPECT_WRITER_HONOURS_MODES(testing::TempDir(), "Tavola.dxf",
                                [](const std::string& path, std::string& why) {
                                    cDxfWriter w("", "", {0, 0, 0}, {10, 10, 0});
                                    if (w.Open(path, dkPlan)) w.WriteLine(1, {0, 0}, {1, 1});
                                    const bool written = w.Close();
                                    why = w.Error();
                                    return written;
                                });
}

// Only Close puts a file in place: a writer that goes with a file open (the drawing of its page
// threw) leaves the file of that name as it was, with nothing beside it, and what it closed
// before in place.
TEST_F(DxfWriterTest, OnlyCloseCommitsAFile) {
    const std::string folder = testing::TempDir();
    const auto page = [&folder](int n) {
        return folder + "vak_dxfw_open" + std::to_string(n) + ".dxf";
    };
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "committed behind" : "committed at the close");
        for (int n = 0; n < 2; ++n) {
            std::ofstream earlier(page(n), std::ios::binary);
            earlier << "earlier drawing";
        }
        const auto entries = FolderEntries(folder);
        try {
            cDxfWriter w(folder, "vak_dxfw_open", {0, 0, 0}, {10, 10, 0});
            w.CommitBehind(behind);
            ASSERT_TRUE(w.OpenPage(0, dkPlan));
            w.WriteLine(1, {0, 0}, {1, 1});
            ASSERT_TRUE(w.Close());
            ASSERT_TRUE(w.OpenPage(1, dkPlan));
            w.WriteLine(1, {0, 0}, {1, 1});
            throw std::bad_alloc();
        } catch (const std::bad_alloc&) {
        }
        EXPECT_EQ(ReadLines(page(0)).back(), "EOF");
        EXPECT_EQ(ReadAll(page(1)), "earlier drawing");
        EXPECT_EQ(FolderEntries(folder), entries);
        for (int n = 0; n < 2; ++n)
            std::remove(page(n).c_str());
    }
}

// Pages committed behind are put in place in their order: one that cannot be written is told
// by its name, and the pages after it, in flight with it or not yet tried, stay as they were.
// A drawing that fails is told the same way, unless a page before it failed first.
TEST_F(DxfWriterTest, APageThatFailsKeepsThePagesAfterItAsTheyWere) {
    const std::string folder = testing::TempDir();
    constexpr int kPages = 9, kFailing = 3;
    const auto page = [&folder](int n) {
        return folder + "vak_dxfw_order" + std::to_string(n) + ".dxf";
    };
    const auto prepare = [&](int failing) {
        for (int n = 0; n < kPages; ++n) {
            std::filesystem::remove_all(page(n));
            if (n == failing) {
                std::filesystem::create_directories(page(n) + "/dentro");
            } else {
                std::ofstream earlier(page(n), std::ios::binary);
                earlier << "earlier drawing";
            }
        }
    };
    const auto expectPages = [&](int firstLeft, int failing) {
        for (int n = 0; n < kPages; ++n) {
            SCOPED_TRACE(n);
            if (n == failing)
                EXPECT_TRUE(std::filesystem::is_directory(page(n) + "/dentro"));
            else if (n < firstLeft)
                EXPECT_EQ(ReadLines(page(n)).back(), "EOF");
            else
                EXPECT_EQ(ReadAll(page(n)), "earlier drawing");
        }
    };

    // A page that cannot be written: as the sheets' export goes, to the first failure.
    prepare(kFailing);
    auto entries = FolderEntries(folder);
    {
        cDxfWriter w(folder, "vak_dxfw_order", {0, 0, 0}, {1000, 500, 0});
        w.CommitBehind(true);
        bool closed = true;
        for (int n = 0; n < kPages && closed; ++n) {
            ASSERT_TRUE(w.OpenPage(n, dkPlan));
            w.WriteLine(1, {0, 0}, {n, 1});
            closed = w.Close();
        }
        EXPECT_FALSE(closed && w.Finish());
        EXPECT_EQ(w.FileName(), page(kFailing));
        EXPECT_EQ(w.Error(), SystemErrorText(EISDIR));
    }
    expectPages(kFailing, kFailing);
    EXPECT_EQ(FolderEntries(folder), entries);

    // A drawing that fails on the page after the last good one; and one after a page that
    // failed first, which is the one told.
    for (const int failing : {-1, 1}) {
        SCOPED_TRACE(failing);
        prepare(failing);
        entries = FolderEntries(folder);
        cDxfWriter w(folder, "vak_dxfw_order", {0, 0, 0}, {1000, 500, 0});
        w.CommitBehind(true);
        for (int n = 0; n < kFailing; ++n) {
            ASSERT_TRUE(w.OpenPage(n, dkPlan));
            w.WriteLine(1, {0, 0}, {n, 1});
            w.Close();
        }
        ASSERT_TRUE(w.OpenPage(kFailing, dkPlan));
        try {
            throw std::bad_alloc();
        } catch (...) {
            w.Abandon(DrawingFailureReason());
        }
        EXPECT_FALSE(w.IsOpen());
        EXPECT_EQ(w.FileName(), page(failing < 0 ? kFailing : failing));
        EXPECT_EQ(w.Error(), SystemErrorText(failing < 0 ? ENOMEM : EISDIR));
        expectPages(failing < 0 ? kFailing : failing, failing);
        EXPECT_EQ(FolderEntries(folder), entries);
    }
    for (int n = 0; n < kPages; ++n)
        std::filesystem::remove_all(page(n));
}

// A commit thread that cannot start is a failure told with its file and reason, not the end of
// the program; the file and those after it stay as they were.
TEST_F(DxfWriterTest, ACommitThreadThatCannotStartIsAToldFailure) {
    const std::string folder = testing::TempDir();
    const auto page = [&folder](int n) {
        return folder + "vak_dxfw_nothread" + std::to_string(n) + ".dxf";
    };
    for (int n = 0; n < 2; ++n) {
        std::ofstream earlier(page(n), std::ios::binary);
        earlier << "earlier drawing";
    }
    const auto entries = FolderEntries(folder);
    std::string why;
    const std::optional<std::string> report = ordinaryuser::InChild(
        [&]() -> std::string {
            if (!refusedcalls::NoNewThreads())
                return "\x01"
                       "no filter of system calls here";
            std::string out;
            cDxfWriter w(folder, "vak_dxfw_nothread", {0, 0, 0}, {10, 10, 0});
            w.CommitBehind(true);
            bool closed = true;
            for (int n = 0; n < 2 && closed; ++n) {
                w.OpenPage(n, dkPlan);
                w.WriteLine(1, {0, 0}, {1, 1});
                closed = w.Close();
            }
            if (closed) out += "the page was put in place\n";
            w.Finish();
            if (w.FileName() != page(0)) out += "named " + w.FileName() + "\n";
            if (w.Error() != SystemErrorText(EAGAIN)) out += "reason: " + w.Error() + "\n";
            return out;
        },
        why);
    if (!report) GTEST_SKIP() << why;
    EXPECT_EQ(*report, "");
    EXPECT_EQ(FolderEntries(folder), entries);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(ReadAll(page(n)), "earlier drawing");
        std::remove(page(n).c_str());
    }
}
