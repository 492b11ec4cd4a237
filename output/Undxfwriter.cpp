#include "output/Undxfwriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <sys/mman.h>

#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"

namespace {

constexpr int sDrawingNotWritten = 61005;

// Layer colours by kind: the plan, the resisting domain, and every other kind.
constexpr std::array<int32_t, kDxfLayerCount> kPlanAci = {166, 1,   7,   5,   3,  115,
                                                          155, 195, 241, 161, 21, 9};
constexpr std::array<int32_t, kDxfLayerCount> kDomainAci = {166, 7,   9,   3, 1, 5,
                                                            115, 241, 161, 9, 9, 9};
constexpr std::array<int32_t, kDxfLayerCount> kOtherAci = {166, 7, 161, 155, 9, 9,
                                                           9,   9, 9,   9,   9, 9};

std::array<std::array<DxfLayerRec, kDxfLayerCount>, dkCount> MakeLayerTable() {
    std::array<std::array<DxfLayerRec, kDxfLayerCount>, dkCount> table{};
    for (int kind = 0; kind < dkCount; ++kind) {
        const auto& aci = kind == dkPlan ? kPlanAci : kind == dkDomain ? kDomainAci : kOtherAci;
        for (int i = 0; i < kDxfLayerCount; ++i) {
            DxfLayerRec& r = table[static_cast<size_t>(kind)][static_cast<size_t>(i)];
            std::snprintf(r.name, sizeof r.name, "Layer%d", i);
            r.aci = aci[static_cast<size_t>(i)];
        }
    }
    return table;
}

void SetLayerName(DxfLayerRec& r, const std::string& name) {
    const size_t n = std::min(name.size(), sizeof r.name - 1);
    std::memcpy(r.name, name.data(), n);
    r.name[n] = '\0';
}

// ---- numbers, whatever the locale ----

std::string IntText(int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The handle digits, upper-case, from p; returns their end (at most 8 characters).
char* HexDigits(char* p, int32_t v) {
    char* end = std::to_chars(p, p + 8, static_cast<uint32_t>(v), 16).ptr;
    for (; p < end; ++p)
        if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
    return end;
}

std::string HexText(int32_t v) {
    char buf[8];
    return std::string(buf, HexDigits(buf, v));
}

// The value rounded to `digits` significant digits, then written with six decimals.
std::string RoundedFixedText(double value, int digits) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    double rounded = 0;
    std::from_chars(buf, r.ptr, rounded);
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 6);
    std::string s(buf, r.ptr);
    if (s == "-0.000000") s.erase(0, 1);
    return s;
}

// The same, for values that come back over and over (the texts' directions): the values met
// are remembered, a slot each by a hash of the value.
std::string FixedText(double value, int digits) {
    if (!std::isfinite(value)) value = 0;
    struct Known {
        uint64_t bits = 0;
        int digits = 0;
        std::string text;
    };
    thread_local std::array<Known, 64> known{};
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    Known& k = known[((bits + static_cast<uint64_t>(digits)) * 0x9E3779B97F4A7C15u) >> 58];
    if (k.digits != digits || k.bits != bits) k = {bits, digits, RoundedFixedText(value, digits)};
    return k.text;
}

// A value line "     N": five blanks and the number, as the colour and layer-count lines are.
std::string Blanks5(int32_t v) {
    return "     " + IntText(v);
}

std::string RightAligned(std::string_view value, size_t width) {
    std::string s(value);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

bool Is16BitCode(int code) {
    return code == 62 || code == 67 || (code >= 70 && code <= 78) || (code >= 170 && code <= 178) ||
           (code >= 270 && code <= 275) || (code >= 280 && code <= 288);
}

// ---- the fixed lines of the file ----
// One group per line as code=value; a line starting with $ is a header variable followed by its
// groups, separated by blanks. [name] is a slot filled when the file is written, (empty) and
// (blank) are a value line empty or holding one blank.

constexpr const char* kHeaderStart = R"(0=SECTION
2=HEADER
$ACADVER 1=AC1014
$ACADMAINTVER 70=0
$DWGCODEPAGE 3=ANSI_1252
$INSBASE 10=0.0 20=0.0 30=0.0
$EXTMIN 10=[min x] 20=[min y] 30=[min z]
$EXTMAX 10=[max x] 20=[max y] 30=[max z]
$LIMMIN 10=0.0 20=0.0
$LIMMAX 10=420.0 20=297.0
$ORTHOMODE 70=0
$REGENMODE 70=1
$FILLMODE 70=1
$QTEXTMODE 70=0
$MIRRTEXT 70=1
$DRAGMODE 70=2
$LTSCALE 40=1.0
$OSMODE 70=0
$ATTMODE 70=1
$TEXTSIZE 40=2.5
$TRACEWID 40=1.0
$TEXTSTYLE 7=STANDARD
$CLAYER 8=0
$CELTYPE 6=BYLAYER
$CECOLOR 62=256
$CELTSCALE 40=1.0
$DELOBJ 70=1
$DISPSILH 70=0
$DIMSCALE 40=1.0
$DIMASZ 40=2.5
$DIMEXO 40=0.625
$DIMDLI 40=3.75
$DIMRND 40=0.0
$DIMDLE 40=0.0
$DIMEXE 40=1.25
$DIMTP 40=0.0
$DIMTM 40=0.0
$DIMTXT 40=2.5
$DIMCEN 40=2.5
$DIMTSZ 40=0.0
$DIMTOL 70=0
$DIMLIM 70=0
$DIMTIH 70=0
$DIMTOH 70=0
$DIMSE1 70=0
$DIMSE2 70=0
$DIMTAD 70=1
$DIMZIN 70=8
$DIMBLK 1=(empty)
$DIMASO 70=1
$DIMSHO 70=1
$DIMPOST 1=(empty)
$DIMAPOST 1=(empty)
$DIMALT 70=0
$DIMALTD 70=4
$DIMALTF 40=0.0394
$DIMLFAC 40=1.0
$DIMTOFL 70=1
$DIMTVP 40=0.0
$DIMTIX 70=0
$DIMSOXD 70=0
$DIMSAH 70=0
$DIMBLK1 1=(empty)
$DIMBLK2 1=(empty)
$DIMSTYLE 2=STANDARD
$DIMCLRD 70=0
$DIMCLRE 70=0
$DIMCLRT 70=0
$DIMTFAC 40=1.0
$DIMGAP 40=0.625
$DIMJUST 70=0
$DIMSD1 70=0
$DIMSD2 70=0
$DIMTOLJ 70=1
$DIMTZIN 70=0
$DIMALTZ 70=0
$DIMALTTZ 70=0
$DIMFIT 70=3
$DIMUPT 70=0
$DIMUNIT 70=8
$DIMDEC 70=4
$DIMTDEC 70=4
$DIMALTU 70=8
$DIMALTTD 70=4
$DIMTXSTY 7=STANDARD
$DIMAUNIT 70=0
$LUNITS 70=2
$LUPREC 70=4
$SKETCHINC 40=1.0
$FILLETRAD 40=10.0
$AUNITS 70=0
$AUPREC 70=0
$MENU 1=.
$ELEVATION 40=0.0
$PELEVATION 40=0.0
$THICKNESS 40=0.0
$LIMCHECK 70=0
$BLIPMODE 70=0
$CHAMFERA 40=10.0
$CHAMFERB 40=10.0
$CHAMFERC 40=20.0
$CHAMFERD 40=0.0
$SKPOLY 70=0
$TDCREATE 40=2451242.389557754
$TDUPDATE 40=2451242.389557754
$TDINDWG 40=0.0000000000
$TDUSRTIMER 40=0.0000000000
$USRTIMER 70=1
$ANGBASE 50=0.0
$ANGDIR 70=0
$PDMODE 70=0
$PDSIZE 40=0.0
$PLINEWID 40=0.0
$COORDS 70=1
$SPLFRAME 70=0
$SPLINETYPE 70=6
$SPLINESEGS 70=8
$ATTDIA 70=0
$ATTREQ 70=1
$HANDLING 70=1)";

constexpr const char* kTablesAndBlocks = R"($HANDSEED 5=[handle seed]
$SURFTAB1 70=6
$SURFTAB2 70=6
$SURFTYPE 70=6
$SURFU 70=6
$SURFV 70=6
$UCSNAME 2=(empty)
$UCSORG 10=0.0 20=0.0 30=0.0
$UCSXDIR 10=1.0 20=0.0 30=0.0
$UCSYDIR 10=0.0 20=1.0 30=0.0
$PUCSNAME 2=(empty)
$PUCSORG 10=0.0 20=0.0 30=0.0
$PUCSXDIR 10=1.0 20=0.0 30=0.0
$PUCSYDIR 10=0.0 20=1.0 30=0.0
$USERI1 70=0
$USERI2 70=0
$USERI3 70=0
$USERI4 70=0
$USERI5 70=0
$USERR1 40=0.0
$USERR2 40=0.0
$USERR3 40=0.0
$USERR4 40=0.0
$USERR5 40=0.0
$WORLDVIEW 70=1
$SHADEDGE 70=3
$SHADEDIF 70=70
$TILEMODE 70=1
$MAXACTVP 70=48
$PINSBASE 10=0.0 20=0.0 30=0.0
$PLIMCHECK 70=0
$PEXTMIN 10=1.000000E+20 20=1.000000E+20 30=1.000000E+20
$PEXTMAX 10=-1.000000E+20 20=-1.000000E+20 30=-1.000000E+20
$PLIMMIN 10=0.0 20=0.0
$PLIMMAX 10=420.0 20=297.0
$UNITMODE 70=0
$VISRETAIN 70=1
$PLINEGEN 70=0
$PSLTSCALE 70=1
$TREEDEPTH 70=3020
$PICKSTYLE 70=1
$CMLSTYLE 2=STANDARD
$CMLJUST 70=0
$CMLSCALE 40=20.0
$PROXYGRAPHICS 70=1
$MEASUREMENT 70=1
$INSUNITS 70=4
0=ENDSEC
0=SECTION
2=CLASSES
0=CLASS
1=ACDBDICTIONARYWDFLT
2=AcDbDictionaryWithDefault
3="AutoCAD"
90=0
280=0
281=0
0=CLASS
1=ACDBPLACEHOLDER
2=AcDbPlaceHolder
3="AutoCAD"
90=0
280=0
281=0
0=CLASS
1=LAYOUT
2=AcDbLayout
3="AutoCAD"
90=0
280=0
281=0
0=CLASS
1=LONG_TRANSACTION
2=AcDbLongTransaction
3="AutoCAD"
90=0
280=0
281=0
0=CLASS
1=LWPOLYLINE
2=AcDbPolyline
3="AutoCAD"
90=0
280=0
281=1
0=CLASS
1=HATCH
2=AcDbHatch
3="AutoCAD"
90=0
280=0
281=1
0=CLASS
1=XRECORD
2=AcDbXrecord
3="AutoCAD"
90=0
280=0
281=0
0=ENDSEC
0=SECTION
2=TABLES
0=TABLE
2=VPORT
5=8
100=AcDbSymbolTable
70=2
0=VPORT
5=[view handle]
100=AcDbSymbolTableRecord
100=AcDbViewportTableRecord
2=*ACTIVE
70=0
10=0.0
20=0.0
11=1.0
21=1.0
12=[view centre x]
22=[view centre y]
13=0.0
23=0.0
14=10.0
24=10.0
15=10.0
25=10.0
16=0.0
26=0.0
36=1.0
17=0.0
27=0.0
37=0.0
40=[view height]
41=1.617133
42=50.0
43=0.0
44=0.0
50=0.0
51=0.0
71=0
72=100
73=1
74=1
75=0
76=0
77=0
78=0
0=ENDTAB
0=TABLE
2=LTYPE
5=5
100=AcDbSymbolTable
70=1
0=LTYPE
5=12
100=AcDbSymbolTableRecord
100=AcDbLinetypeTableRecord
2=BYBLOCK
70=0
3=(empty)
72=65
73=0
40=0.0
0=LTYPE
5=13
100=AcDbSymbolTableRecord
100=AcDbLinetypeTableRecord
2=BYLAYER
70=0
3=(empty)
72=65
73=0
40=0.0
0=LTYPE
5=14
100=AcDbSymbolTableRecord
100=AcDbLinetypeTableRecord
2=CONTINUOUS
70=0
3=Solid line
72=65
73=0
40=0.0
0=ENDTAB
0=TABLE
2=LAYER
5=2
100=AcDbSymbolTable
70=[layer count]
[LAYER records]
0=ENDTAB
0=TABLE
2=STYLE
5=3
100=AcDbSymbolTable
70=1
0=STYLE
5=F
100=AcDbSymbolTableRecord
100=AcDbTextStyleTableRecord
2=STANDARD
70=0
40=0.0
41=1.0
50=0.0
71=0
42=2.5
3=[font file]
4=(empty)
0=ENDTAB
0=TABLE
2=VIEW
5=6
100=AcDbSymbolTable
70=0
0=ENDTAB
0=TABLE
2=UCS
5=7
100=AcDbSymbolTable
70=0
0=ENDTAB
0=TABLE
2=APPID
5=9
100=AcDbSymbolTable
70=1
0=APPID
5=10
100=AcDbSymbolTableRecord
100=AcDbRegAppTableRecord
2=ACAD
70=0
0=ENDTAB
0=TABLE
2=DIMSTYLE
5=A
100=AcDbSymbolTable
70=1
0=DIMSTYLE
105=1D
100=AcDbSymbolTableRecord
100=AcDbDimStyleTableRecord
2=STANDARD
70=0
3=(empty)
4=(empty)
5=(empty)
6=(empty)
7=(empty)
40=1.0
41=0.18
42=0.0625
43=0.38
44=0.18
45=0.0
46=0.0
47=0.0
48=0.0
140=0.18
141=0.09
142=0.0
143=25.4
144=1.0
145=0.0
146=1.0
147=0.09
71=0
72=0
73=1
74=1
75=0
76=0
77=0
78=0
170=0
171=2
172=0
173=0
174=0
175=0
176=0
177=0
178=0
270=2
271=4
272=4
273=2
274=2
340=F
275=0
280=0
281=0
282=0
283=1
284=0
285=0
286=0
287=3
288=0
0=ENDTAB
0=TABLE
2=BLOCK_RECORD
5=1
100=AcDbSymbolTable
70=0
0=BLOCK_RECORD
5=18
100=AcDbSymbolTableRecord
100=AcDbBlockTableRecord
2=*MODEL_SPACE
0=BLOCK_RECORD
5=15
100=AcDbSymbolTableRecord
100=AcDbBlockTableRecord
2=*PAPER_SPACE
0=ENDTAB
0=ENDSEC
0=SECTION
2=BLOCKS
0=BLOCK
5=19
100=AcDbEntity
8=0
100=AcDbBlockBegin
2=*MODEL_SPACE
70=0
10=0.0
20=0.0
30=0.0
3=*MODEL_SPACE
1=(blank)
0=ENDBLK
5=1A
100=AcDbEntity
8=0
100=AcDbBlockEnd
0=BLOCK
5=16
100=AcDbEntity
67=1
8=0
100=AcDbBlockBegin
2=*PAPER_SPACE
70=0
10=0.0
20=0.0
30=0.0
3=*PAPER_SPACE
1=(blank)
0=ENDBLK
5=17
100=AcDbEntity
67=1
8=0
100=AcDbBlockEnd
0=ENDSEC
0=SECTION
2=ENTITIES)";

// Every object names its owner in a group 330 after its reactors: readers that audit the file
// repair an object without one.
constexpr const char* kObjectsAndEof = R"(0=ENDSEC
0=SECTION
2=OBJECTS
0=DICTIONARY
5=C
100=AcDbDictionary
3=ACAD_GROUP
350=D
3=ACAD_MLINESTYLE
350=1B
0=DICTIONARY
5=D
102={ACAD_REACTORS
330=C
102=}
330=C
100=AcDbDictionary
0=DICTIONARY
5=1B
102={ACAD_REACTORS
330=C
102=}
330=C
100=AcDbDictionary
3=STANDARD
350=1C
0=MLINESTYLE
5=1C
102={ACAD_REACTORS
330=1B
102=}
330=1B
100=AcDbMlineStyle
2=STANDARD
70=0
3=(empty)
62=256
51=90.0
52=90.0
71=2
49=0.5
62=256
6=BYLAYER
49=-0.5
62=256
6=BYLAYER
0=ENDSEC
0=EOF)";

// The two lines of one group: the code right-aligned in three characters, then the value. A
// value taken from a slot is written as the slot gives it; a listed integer of a 16-bit code is
// right-aligned in six characters and one of code 90 in nine.
// One line of the file, with its CR LF end.
void AddLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append("\r\n", 2);
}

template <class Slot>
void PutGroup(std::string& out, std::string_view group, const Slot& slot) {
    const size_t eq = group.find('=');
    const std::string_view codeText = group.substr(0, eq);
    std::string_view value = group.substr(eq + 1);
    int code = 0;
    std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    AddLine(out, RightAligned(codeText, 3));
    if (value.size() > 2 && value.front() == '[' && value.back() == ']') {
        AddLine(out, slot(value.substr(1, value.size() - 2)));
    } else if (value == "(empty)") {
        AddLine(out, "");
    } else if (value == "(blank)") {
        AddLine(out, " ");
    } else if (Is16BitCode(code)) {
        AddLine(out, RightAligned(value, 6));
    } else if (code == 90) {
        AddLine(out, RightAligned(value, 9));
    } else {
        AddLine(out, value);
    }
}

// Expands a block of the listing; a line [name] alone is handed to `hook`.
template <class Slot, class Hook>
void ExpandTemplate(std::string& out, std::string_view text, const Slot& slot,
                    const Hook& hook) {
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty()) continue;
        if (line.front() == '[') {
            hook(line.substr(1, line.size() - 2));
        } else if (line.front() == '$') {
            // A header variable: group 9 with its name, then its groups, separated by the
            // blanks that are not inside a slot name.
            size_t sp = line.find(' ');
            AddLine(out, "  9");
            AddLine(out, line.substr(0, sp));
            while (sp != std::string_view::npos) {
                line = line.substr(sp + 1);
                const size_t eq = line.find('=');
                const bool isSlot = eq + 1 < line.size() && line[eq + 1] == '[';
                sp = line.find(' ', isSlot ? line.find(']') : 0);
                PutGroup(out, line.substr(0, sp), slot);
            }
        } else {
            PutGroup(out, line, slot);
        }
    }
}

// ---- colours ----

using Rgb = std::array<double, 3>;

std::array<Rgb, 256> MakeAciPalette() {
    std::array<Rgb, 256> p{};
    const Rgb basic[9] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255},
                          {255, 0, 255}, {0, 0, 0},     {0, 0, 0},   {0, 0, 0}};
    for (int k = 1; k <= 9; ++k)
        p[static_cast<size_t>(k)] = basic[k - 1];
    constexpr double levels[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int k = 10; k <= 249; ++k) {
        const int n = k - 10;
        const double h = 15.0 * (n / 10), v = levels[(n % 10) / 2];
        const double s = n % 2 == 0 ? 1.0 : 0.5;
        const int sector = static_cast<int>(h / 60.0) % 6;
        const double f = h / 60.0 - std::floor(h / 60.0);
        const double lo = v * (1 - s), down = v * (1 - s * f), up = v * (1 - s * (1 - f));
        Rgb c;
        switch (sector) {
        case 0:
            c = {v, up, lo};
            break;
        case 1:
            c = {down, v, lo};
            break;
        case 2:
            c = {lo, v, up};
            break;
        case 3:
            c = {lo, down, v};
            break;
        case 4:
            c = {up, lo, v};
            break;
        default:
            c = {v, lo, down};
            break;
        }
        for (double& x : c)
            x *= 255;
        // The middle components of the darker half-saturated hues at odd multiples of 15
        // degrees are kept as the palette has always stored them, rounded.
        if ((n % 10 == 3 || n % 10 == 9) && (n / 10) % 2 == 1) {
            constexpr double exact[4] = {103.59375, 145.03125, 23.90625, 33.46875};
            constexpr double stored[4] = {103.6065, 145.044, 23.919, 33.4815};
            for (double& x : c)
                for (int i = 0; i < 4; ++i)
                    if (std::fabs(x - exact[i]) < 1e-6) x = stored[i];
        }
        p[static_cast<size_t>(k)] = c;
    }
    const double greys[6] = {84.15, 118.32, 152.49, 186.66, 220.83, 255};
    for (int k = 250; k <= 255; ++k) {
        const double g = greys[k - 250];
        p[static_cast<size_t>(k)] = {g, g, g};
    }
    return p;
}

const std::array<Rgb, 256> aciPalette = MakeAciPalette();

// The ACI number nearest to a platform colour, as ColorToAci gives it.
int32_t NearestAci(uint32_t colour);

struct FixedAci {
    uint32_t colour;
    int32_t aci;
};

// The named platform colours, mapped as the drawings expect them rather than by distance.
constexpr FixedAci kFixedAci[] =
    {
        {0x000000, 7}, {0x000080, 30},   {0x0000FF, 1}, {0x800080, 1}, {0x008000, 3},
        {0x008080, 3}, {0x00FF00, 3},    {0x808000, 3}, {0x00FFFF, 2}, {0x800000, 5},
        {0xFF0000, 5}, {0x808080, 8},    {0xC0C0C0, 9}, {0xFFFFFF, 9}, {0xFF00FF, 6},
        {0xFFFF00, 4}, {0x80000018, 41}, // clInfoBk: system colour 24
};

struct Pattern {
    const char* name;
    const char* solid;
    const char* angle;
    const char* scale;
    int lineCount;
    int lines[2][3]; // angle, x offset, y offset
};

// By brush style 0..7; the lengths (scale and line offsets) are those of a 1:100 sheet, on which
// the lines lie about a millimetre apart.
constexpr Pattern kPatterns[8] = {
    {"SOLID", "  1", nullptr, nullptr, 0, {}},
    {"", "  1", nullptr, nullptr, 0, {}},
    {"ANSI31", "  0", " 45", " 20", 1, {{0, 0, 100}}},
    {"ANSI31", "  0", "-45", " 20", 1, {{90, -100, 0}}},
    {"ANSI31", "  0", " 0", " 20", 1, {{135, -70, -70}}},
    {"ANSI31", "  0", " 0", " 20", 1, {{45, -70, 70}}},
    {"ANSI37", "  0", "  0", " 20", 2, {{0, 0, 100}, {90, -100, 0}}},
    {"ANSI37", "  0", "0.0", "10.0", 2, {{45, -70, 70}, {135, -70, -70}}},
};

// Characters of a line end would split the value across lines and break the group pairing;
// MTEXT writes a paragraph break as \P.
std::string OneLine(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            s += "\\P";
        } else {
            s += text[i];
        }
    }
    return s;
}

// The longest value of one MTEXT text group; longer texts go ahead in groups 3.
constexpr size_t kMTextChunk = 250;

// The width over the height of the first view (group 41 of the active viewport).
constexpr double kViewAspect = 1.617133;

// The height of the first view, in whole drawing units: the extents' own, or more when they are
// wider than the view, so that the file opens on all of its page, with 5 % to spare.
double ViewHeight(const Vector3& lo, const Vector3& hi) {
    const double need = std::max(hi.y - lo.y, (hi.x - lo.x) / kViewAspect);
    return std::isfinite(need) ? std::ceil(std::max(need, 0.0) * 1.05) : 0;
}

} // namespace

std::array<std::array<DxfLayerRec, kDxfLayerCount>, dkCount> dxfLayerTable = MakeLayerTable();

void LoadDxfLayerNames() {
    for (int i = 0; i < kDxfLayerCount; ++i)
        SetLayerName(dxfLayerTable[dkPlan][i], LoadStr(40220 + i));
    for (int i = 0; i <= 8; ++i)
        SetLayerName(dxfLayerTable[dkDomain][i], LoadStr(40240 + i));
    for (int kind = dkDemandSeismic; kind < dkCount; ++kind)
        for (int i = 0; i <= 3; ++i)
            SetLayerName(dxfLayerTable[static_cast<size_t>(kind)][static_cast<size_t>(i)],
                         LoadStr(40250 + i));
}

cDxfWriter::cDxfWriter(const std::string& folder, const std::string& baseName,
                       const Vector3& extMin, const Vector3& extMax)
    : m_extMin(extMin), m_extMax(extMax), m_folder(folder), m_baseName(baseName) {
    LoadDxfLayerNames();
}

std::string DrawingFailureReason() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return SystemErrorText(ENOMEM);
    } catch (const std::length_error&) {
        return SystemErrorText(ENOMEM);
    } catch (const std::system_error& e) {
        return SystemErrorText(e.code().value());
    } catch (...) {
        return LoadStr(sDrawingNotWritten);
    }
}

cDxfWriter::~cDxfWriter() {
    // Only Close puts a file in place.
    m_out.reset();
    m_open = false;
    Finish();
}

void cDxfWriter::Abandon(const std::string& reason) {
    const bool wasOpen = m_open;
    const std::string name = m_fileName;
    m_out.reset();
    m_open = false;
    m_lines.Clear();
    if (WaitCommitted(0) && wasOpen) {
        m_writeFailed = true;
        m_error = reason;
        m_fileName = name;
    }
}

std::string DxfPageFileName(const std::string& folder, const std::string& baseName, int32_t page) {
    return folder + baseName + IntText(page) + ".dxf";
}

bool cDxfWriter::OpenPage(int32_t page, int32_t kind) {
    return OpenFile(DxfPageFileName(m_folder, m_baseName, page), kind);
}

bool cDxfWriter::Open(const std::string& fileName, int32_t kind) {
    return OpenFile(fileName, kind);
}

bool cDxfWriter::OpenFile(const std::string& fileName, int32_t kind) {
    if (m_open) Close();
    m_lines.Clear();
    // Binary, so that the CR LF line ends written below are the same on every platform.
    m_fileName = fileName;
    m_out = std::make_unique<cReplacingFile>();
    if (m_commitBehind) {
        // Made by its commit thread too, what fails there told with the rest. The folder of the
        // pages is synced once, after the last.
        m_out->LeaveFolderUnsynced();
        m_open = true;
        m_error.clear();
    } else {
        m_open = m_out->Open(fileName);
        m_error = m_out->Error();
    }
    m_writeFailed = !m_open;
    if (kind < 0 || kind >= dkCount) kind = dkPlan;
    m_fontIndex = drawOptTable[static_cast<size_t>(kind)].fontIndex;
    LoadLayerTable(kind);
    m_fileMin = m_extMin;
    m_fileMax = m_extMax;
    m_handle = 64;
    return m_open;
}

void cDxfWriter::LoadLayerTable(int32_t kind) {
    m_layerCount = kDxfLayerCount;
    for (size_t i = 0; i < kDxfLayerCount; ++i) {
        const DxfLayerRec& r = dxfLayerTable[static_cast<size_t>(kind)][i];
        m_layerNames[i] = r.name;
        m_layerGroups[i] = "100\r\nAcDbEntity\r\n  8\r\n" + m_layerNames[i] + "\r\n";
        m_layerColors[i] = r.aci;
    }
}

bool cDxfWriter::Close() {
    const bool wasOpen = m_open;
    if (wasOpen) {
        ComposeTail();
        m_open = false;
        if (!WaitCommitted(m_commitBehind ? kCommitsAtOnce - 1 : 0)) {
            // A file before this one failed: this one is dropped, the failure told.
            m_out.reset();
        } else if (!m_out->File()) {
            // Opened behind: made, written and committed by a thread of its own while the next
            // pages fill other lines.
            Committing& c = m_commits[(m_oldestCommit + m_commitCount) % kCommitsAtOnce];
            c.out = std::move(m_out);
            c.name = m_fileName;
            c.committed = false;
            c.error.clear();
            std::swap(c.lines, m_lines);
            c.placed = std::promise<bool>();
            c.before = m_lastPlaced;
            std::shared_future<bool> placed = c.placed.get_future().share();
            try {
                c.thread = std::thread([this, &c] { CommitFile(c); });
            } catch (...) {
                // No thread to commit it: its failure is told, and the files after it in the
                // run are not put in place either.
                const std::string reason = DrawingFailureReason();
                c.out.reset();
                c.placed.set_value(false);
                m_lastPlaced = placed;
                const std::string name = m_fileName;
                if (WaitCommitted(0)) {
                    m_writeFailed = true;
                    m_error = reason;
                    m_fileName = name;
                }
                m_lines.Clear();
                return false;
            }
            ++m_commitCount;
            m_lastPlaced = std::move(placed);
            m_folderToSync = m_fileName;
            const std::lock_guard lock(m_writtenMutex);
            if (!m_writtenBlocks.empty()) {
                m_lines.entities = std::move(m_writtenBlocks.back());
                m_writtenBlocks.pop_back();
            }
        } else {
            if (!m_lines.WriteTo(m_out->File()) || !m_out->Commit()) m_writeFailed = true;
            m_error = m_out->Error();
            m_out.reset();
        }
    }
    m_lines.Clear();
    return wasOpen && !m_writeFailed;
}

void cDxfWriter::CommitFile(Committing& c) noexcept {
    bool placed = false;
    try {
        const bool written =
            c.out->Open(c.name) && c.lines.WriteTo(c.out->File()) && c.out->Ready();
        // The entities' block is free once written, long before the sync ends: the pages drawn
        // meanwhile take it rather than memory never touched.
        {
            const std::lock_guard lock(m_writtenMutex);
            m_writtenBlocks.push_back(std::move(c.lines.entities));
        }
        // In page order: a file that could not be put in place keeps those after it from theirs.
        const bool before = !c.before.valid() || c.before.get();
        placed = written && before && c.out->Commit();
        if (!before) c.out->Abort();
    } catch (...) {
        c.out->Abort();
        try {
            c.error = DrawingFailureReason();
        } catch (...) {
        }
    }
    c.committed = placed;
    c.placed.set_value(placed);
}

bool cDxfWriter::Finish() {
    const bool committed = WaitCommitted(0);
    // The next run of pages stands on its own.
    m_lastPlaced = {};
    if (!committed) return false;
    if (m_folderToSync.empty()) return true;
    std::string reason;
    const bool synced = SyncFolderOfFile(m_folderToSync, &reason);
    if (!synced) {
        m_writeFailed = true;
        m_error = reason;
        m_fileName = m_folderToSync;
    }
    m_folderToSync.clear();
    return synced;
}

bool cDxfWriter::WaitCommitted(size_t left) {
    bool committed = true;
    // After a failure, the files in flight with it are waited for too: the first is told.
    while (m_commitCount > (committed ? left : 0)) {
        Committing& c = m_commits[m_oldestCommit];
        c.thread.join();
        m_oldestCommit = (m_oldestCommit + 1) % kCommitsAtOnce;
        --m_commitCount;
        if (!c.committed && committed) {
            committed = false;
            m_writeFailed = true;
            m_error = c.error.empty() ? c.out->Error() : c.error;
            m_fileName = c.name;
        }
        c.out.reset();
    }
    return committed;
}

void cDxfWriter::ComposeTail() {
    // The header is made last: its extents take in everything the file holds.
    WriteHeaderStart();
    WriteTablesAndBlocks();
    WriteObjectsAndEof();
}

void cDxfWriter::FileLines::Clear() {
    header.clear();
    entities.Clear();
    tail.clear();
}

bool cDxfWriter::FileLines::WriteTo(std::FILE* file) const {
    // Each part goes out in one block: the file is this writer's alone, so unlocked.
    for (const std::string_view lines : {std::string_view(header), entities.View(),
                                         std::string_view(tail)})
        if (!lines.empty() && fwrite_unlocked(lines.data(), 1, lines.size(), file) != lines.size())
            return false;
    return true;
}

void cDxfWriter::WriteHeaderStart() {
    const auto slot = [this](std::string_view name) {
        const Vector3& v = name.substr(0, 3) == "min" ? m_fileMin : m_fileMax;
        const char axis = name.back();
        return FormatFixed6(axis == 'x' ? v.x : axis == 'y' ? v.y : v.z);
    };
    ExpandTemplate(m_lines.header, kHeaderStart, slot, [](std::string_view) {});
}

void cDxfWriter::WriteTablesAndBlocks() {
    const auto slot = [this](std::string_view name) -> std::string {
        if (name == "handle seed") return HexText(m_handle + 1);
        if (name == "view handle") return HexText(m_handle);
        if (name == "view centre x") return FormatGeneral((m_fileMin.x + m_fileMax.x) * 0.5);
        if (name == "view centre y") return FormatGeneral((m_fileMin.y + m_fileMax.y) * 0.5);
        if (name == "view height") return FormatGeneral(ViewHeight(m_fileMin, m_fileMax));
        if (name == "layer count") return Blanks5(m_layerCount);
        // font file
        const int i = m_fontIndex >= 0 && m_fontIndex < 6 ? m_fontIndex : 0;
        return fontFileNames[i];
    };
    ExpandTemplate(m_lines.header, kTablesAndBlocks, slot, [this](std::string_view) {
        for (int i = 0; i < m_layerCount; ++i)
            WriteLayerRecord(i);
    });
}

void cDxfWriter::WriteObjectsAndEof() {
    ExpandTemplate(
        m_lines.tail, kObjectsAndEof, [](std::string_view) { return std::string(); },
        [](std::string_view) {});
}

void cDxfWriter::WriteLayerRecord(int i) {
    const size_t k = static_cast<size_t>(i);
    for (const char* line : {"  0", "LAYER", "  5"})
        AddLine(m_lines.header, line);
    AddLine(m_lines.header, HexText(i + 32));
    for (const char* line : {"100", "AcDbSymbolTableRecord", "100", "AcDbLayerTableRecord", "  2"})
        AddLine(m_lines.header, line);
    AddLine(m_lines.header, m_layerNames[k]);
    for (const char* line : {" 70", "     0", " 62"})
        AddLine(m_lines.header, line);
    AddLine(m_lines.header, Blanks5(m_layerColors[k]));
    AddLine(m_lines.header, "  6");
    AddLine(m_lines.header, "CONTINUOUS");
}

void cDxfWriter::cLineBlock::Unmap::operator()(char* data) const {
    ::munmap(data, size);
}

void cDxfWriter::cLineBlock::Grow(size_t n) {
    // The entities of a page of a large building's sheet take about 1.5 MB: room for them at
    // once, never copied.
    constexpr size_t kFirstCapacity = size_t{2} << 20;
    const size_t used = static_cast<size_t>(m_pos - m_data.get());
    const size_t capacity = std::max<size_t>(
        {n + used, 2 * static_cast<size_t>(m_end - m_data.get()), kFirstCapacity});
    // Its pages made at once: one by one, their faults cost the drawing a tenth of its time.
    void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    std::unique_ptr<char[], Unmap> data(static_cast<char*>(mapped), Unmap{capacity});
    if (used) std::memcpy(data.get(), m_data.get(), used);
    m_data = std::move(data);
    m_pos = m_data.get() + used;
    m_end = m_data.get() + capacity;
}

namespace {

// A line with its CR LF end from p; returns its end. Most are a group's code, three
// characters, copied as such.
char* CopyLine(char* p, std::string_view text) {
    if (text.size() == 3) std::memcpy(p, text.data(), 3);
    else if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// The room an integer group takes beyond its blanks: a code of up to four characters, a sign
// and 10 digits, and the two line ends.
constexpr size_t kIntGroupRoom = 4 + 11 + 4;

// An integer group from p, its value after so many blanks; returns its end. The values are
// 32-bit, formatted as such (in half the time of 64-bit ones).
char* IntGroup(char* p, std::string_view code, int32_t value, size_t blanks = 0) {
    p = std::fill_n(CopyLine(p, code), blanks, ' ');
    p = std::to_chars(p, p + 11, value).ptr;
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// A number's line from its digits, copied whole as a fixed-size move (within the room of an
// integer group); only their own length counts.
char* CopyDigits(char* p, const std::array<char, 11>& digits, size_t size) {
    std::memcpy(p, digits.data(), digits.size());
    p += size;
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// The groups of a hatch that are the same in all: its elevation point and extrusion
// direction, one boundary path of one loop, the path's end, and the seed point's.
constexpr std::string_view kHatchPlane = " 10\r\n0.0\r\n"
                                         " 20\r\n0.0\r\n"
                                         " 30\r\n0.0\r\n"
                                         "210\r\n0.0\r\n"
                                         "220\r\n0.0\r\n"
                                         "230\r\n1.0\r\n";
constexpr std::string_view kHatchPath = " 71\r\n  1\r\n"
                                        " 91\r\n  1\r\n"
                                        " 92\r\n  1\r\n";
constexpr std::string_view kHatchPathEnd = " 97\r\n  0\r\n"
                                           " 75\r\n  0\r\n"
                                           " 76\r\n  1\r\n";
constexpr std::string_view kHatchSeed = " 98\r\n  1\r\n"
                                        " 10\r\n0.0\r\n"
                                        " 20\r\n0.0\r\n";

} // namespace

void cDxfWriter::Put(std::string_view code, std::string_view value) {
    char* p = m_lines.entities.Reserve(code.size() + value.size() + 4);
    m_lines.entities.Advance(CopyLine(CopyLine(p, code), value));
}

void cDxfWriter::Put(std::string_view code, int32_t value, size_t blanks) {
    m_lines.entities.Advance(
        IntGroup(m_lines.entities.Reserve(kIntGroupRoom + blanks), code, value, blanks));
}

cDxfWriter::PointText::PointText(IntPoint point) {
    xSize = static_cast<uint8_t>(std::to_chars(x.begin(), x.end(), point.x).ptr - x.begin());
    ySize = static_cast<uint8_t>(std::to_chars(y.begin(), y.end(), point.y).ptr - y.begin());
}

void cDxfWriter::PutPoint(std::string_view codeX, std::string_view codeY,
                          const PointText& point) {
    char* p = m_lines.entities.Reserve(2 * kIntGroupRoom);
    p = CopyDigits(CopyLine(p, codeX), point.x, point.xSize);
    m_lines.entities.Advance(CopyDigits(CopyLine(p, codeY), point.y, point.ySize));
}

void cDxfWriter::PutLines(std::string_view lines) {
    char* p = m_lines.entities.Reserve(lines.size());
    std::memcpy(p, lines.data(), lines.size());
    m_lines.entities.Advance(p + lines.size());
}

void cDxfWriter::EntityHead(std::string_view name, int32_t layer, int32_t colour) {
    if (layer < 0 || layer >= m_layerCount) layer = 0;
    const std::string& layerGroups = m_layerGroups[static_cast<size_t>(layer)];
    char* p = m_lines.entities.Reserve(name.size() + layerGroups.size() + 3 * 4 + 8 + 2);
    p = HexDigits(CopyLine(CopyLine(CopyLine(p, "  0"), name), "  5"), m_handle++);
    *p++ = '\r';
    *p++ = '\n';
    std::memcpy(p, layerGroups.data(), layerGroups.size());
    m_lines.entities.Advance(p + layerGroups.size());
    if (colour != 0) Put(" 62", colour, 5);
}

void cDxfWriter::WriteMText(const std::string& text, const std::string& /*fontName*/,
                            IntPoint insertion, double dirX, double dirY, double refWidth,
                            int32_t attachment, int32_t height, int32_t layer) {
    EntityHead("MTEXT", layer, m_textColor);
    Put("100", "AcDbMText");
    PutPoint(" 10", " 20", PointText(insertion));
    Put(" 30", "0.0");
    Put(" 40", height);
    Put(" 41", FormatFixed6(refWidth));
    Put(" 71", attachment, 5);
    Put(" 72", "     5");
    const std::string line = OneLine(text);
    IncludeText(insertion, dirX, dirY, attachment, height, line);
    size_t at = 0;
    for (; line.size() - at > kMTextChunk; at += kMTextChunk)
        Put("  3", line.substr(at, kMTextChunk));
    Put("  1", line.substr(at));
    Put(" 11", FormatFixed8(dirX));
    Put(" 21", FormatFixed8(dirY));
    Put(" 31", "0.0");
}

void cDxfWriter::WriteLine(int32_t layer, IntPoint start, IntPoint end) {
    const IntPoint points[2] = {start, end};
    WritePolyline(points, 2, layer);
}

void cDxfWriter::WritePolyline(const IntPoint* points, int32_t count, int32_t layer) {
    if (!points || count < 1) return;
    SpellPoints(points, count);
    WriteVertices(points, count, false, layer);
}

void cDxfWriter::SpellPoints(const IntPoint* points, int32_t count) {
    m_pointTexts.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < m_pointTexts.size(); ++i)
        m_pointTexts[i] = PointText(points[i]);
}

void cDxfWriter::WriteVertices(const IntPoint* points, int32_t count, bool closed,
                               int32_t layer) {
    const int32_t n = closed ? count + 1 : count;
    EntityHead("LWPOLYLINE", layer, m_penColor);
    Put("100", "AcDbPolyline");
    Put(" 90", n, 2);
    Put(" 70", "     0");
    Put(" 43", "0");
    for (int32_t i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i < count ? i : 0);
        PutPoint(" 10", " 20", m_pointTexts[k]);
        Include(points[k].x, points[k].y);
    }
}

void cDxfWriter::WriteHatch(const IntPoint* points, int32_t count, int32_t layer) {
    // Fewer than three points enclose nothing to fill.
    if (!points || count < 3) return;
    SpellPoints(points, count);
    WriteSpelledHatch(points, count, layer);
}

void cDxfWriter::WriteSpelledHatch(const IntPoint* points, int32_t count, int32_t layer) {
    const Pattern& pattern = kPatterns[m_brushStyle >= 0 && m_brushStyle < 8 ? m_brushStyle : 0];
    EntityHead("HATCH", layer, m_brushColor);
    Put("100", "AcDbHatch");
    PutLines(kHatchPlane);
    Put("  2", pattern.name);
    Put(" 70", pattern.solid);
    PutLines(kHatchPath);
    Put(" 93", count);
    for (int32_t i = 0; i < count; ++i) {
        Include(points[i].x, points[i].y);
        Put(" 72", "  1");
        PutPoint(" 10", " 20", m_pointTexts[static_cast<size_t>(i)]);
        PutPoint(" 11", " 21", m_pointTexts[static_cast<size_t>((i + 1) % count)]);
    }
    PutLines(kHatchPathEnd);
    if (pattern.angle) {
        // The pattern's scale and the offsets between its lines are lengths of the 1:100 sheet.
        const double k = m_paperScale / 100;
        const auto length = [k](double v) {
            return FormatGeneral(std::round(v * k * 1000) / 1000);
        };
        Put(" 52", pattern.angle);
        // Read with the point whatever the process locale, which Qt sets from the user's.
        double scale = 0;
        TextToReal(pattern.scale, scale);
        Put(" 41", k == 1 ? pattern.scale : length(scale));
        Put(" 77", "  0");
        Put(" 78", pattern.lineCount);
        for (int i = 0; i < pattern.lineCount; ++i) {
            Put(" 53", pattern.lines[i][0]);
            Put(" 43", " 0.0");
            Put("  44", " 0.0");
            Put("  45", length(pattern.lines[i][1]));
            Put("  46", length(pattern.lines[i][2]));
            Put("  79", "   0");
        }
    }
    PutLines(kHatchSeed);
}

void cDxfWriter::WritePolygon(const IntPoint* points, int32_t count, bool filled,
                              int32_t hatchLayer, int32_t outlineLayer) {
    if (!points || count < 1) return;
    // The points spelled once, for the outline and the hatch alike.
    SpellPoints(points, count);
    if (outlineLayer >= 0) WriteVertices(points, count, true, outlineLayer);
    // Fewer than three points enclose nothing to fill.
    if (filled && m_brushStyle != dbsClear && hatchLayer >= 0 && count >= 3)
        WriteSpelledHatch(points, count, hatchLayer);
}

void cDxfWriter::WriteRectangle(int32_t outlineLayer, int32_t hatchLayer, bool filled,
                                IntPoint corner1, IntPoint corner2) {
    const IntPoint corners[4] = {corner1, {corner1.x, corner2.y}, corner2, {corner2.x, corner1.y}};
    WritePolygon(corners, 4, filled, hatchLayer, outlineLayer);
}

void cDxfWriter::WriteCircle(int32_t layer, IntPoint centre, double radius) {
    EntityHead("CIRCLE", layer, m_penColor);
    Put("100", "AcDbCircle");
    PutPoint(" 10", " 20", PointText(centre));
    Put(" 30", "0.0");
    Put(" 40", FormatFixed6(radius));
    const double r = std::isfinite(radius) ? std::fabs(radius) : 0;
    Include(centre.x - r, centre.y - r);
    Include(centre.x + r, centre.y + r);
}

void cDxfWriter::Include(double x, double y) {
    m_fileMin.x = std::min(m_fileMin.x, x);
    m_fileMin.y = std::min(m_fileMin.y, y);
    m_fileMax.x = std::max(m_fileMax.x, x);
    m_fileMax.y = std::max(m_fileMax.y, y);
}

void cDxfWriter::IncludeText(IntPoint at, double dirX, double dirY, int32_t attachment,
                             int32_t height, const std::string& line) {
    // The box a CAD program draws the text in, as near as the file can tell: lines \P apart at
    // 5/3 of the height, characters at 0.7 of it (an average Arial letter), placed around the
    // anchor by the attachment point (1 top left .. 9 bottom right).
    size_t lines = 1, longest = 0, run = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\P") == 0) {
            ++lines;
            longest = std::max(longest, run);
            run = 0;
            ++i;
        } else {
            ++run;
        }
    }
    longest = std::max(longest, run);
    const double h = std::fabs(static_cast<double>(height));
    const double w = static_cast<double>(longest) * 0.7 * h;
    const double tall = h * (1 + (static_cast<double>(lines) - 1) * 5 / 3);
    const double len = std::hypot(dirX, dirY);
    const double ux = len > 0 && std::isfinite(len) ? dirX / len : 1;
    const double uy = len > 0 && std::isfinite(len) ? dirY / len : 0;
    const int a = attachment >= 1 && attachment <= 9 ? attachment - 1 : 0;
    const double left = -w * (a % 3) / 2, top = tall * (a / 3) / 2;
    for (const double along : {left, left + w})
        for (const double up : {top, top - tall})
            Include(at.x + along * ux - up * uy, at.y + along * uy + up * ux);
}

int32_t cDxfWriter::ColorToAci(uint32_t colour) {
    // The drawings set a few colours over and over, pen, brush and text in turn: the colours
    // met are remembered, a slot each by a hash of the colour.
    struct Known {
        uint32_t colour = 0;
        int32_t aci = 0;
    };
    thread_local std::array<Known, 64> known{};
    Known& k = known[(colour * 2654435761u) >> 26];
    if (k.aci == 0 || k.colour != colour) k = {colour, NearestAci(colour)};
    return k.aci;
}

namespace {

int32_t NearestAci(uint32_t colour) {
    for (const FixedAci& f : kFixedAci)
        if (f.colour == colour) return f.aci;
    const double rgb[3] = {static_cast<double>(colour & 0xFF),
                           static_cast<double>((colour >> 8) & 0xFF),
                           static_cast<double>((colour >> 16) & 0xFF)};
    // Channels by descending component; equal components keep the order red, green, blue.
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int a, int b) { return rgb[a] > rgb[b]; });
    double best1 = 1000, best2 = 1000;
    int32_t kept = 1;
    for (int k = 1; k <= 255; ++k) {
        const Rgb& p = aciPalette[static_cast<size_t>(k)];
        const double d1 = std::fabs(rgb[order[0]] - p[static_cast<size_t>(order[0])]);
        const double d2 = std::fabs(rgb[order[1]] - p[static_cast<size_t>(order[1])]) +
                          std::fabs(rgb[order[2]] - p[static_cast<size_t>(order[2])]);
        if (d1 < best1 || (d1 == best1 && d2 <= best2)) {
            best1 = d1;
            best2 = d2;
            kept = k;
        }
    }
    return kept;
}

} // namespace

std::string cDxfWriter::FormatFixed6(double value) {
    return FixedText(value, 6);
}

std::string cDxfWriter::FormatFixed8(double value) {
    return FixedText(value, 8);
}

std::string cDxfWriter::FormatGeneral(double value) {
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    return s == "-0" ? "0" : s;
}
