#include "model/Uninout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <system_error>

#include "model/Ungmtry.h"
#include "resources/Ustrings.h"

namespace {

// Ids of the fixed labels of the unit codes 0..3.
constexpr int kLabelMetre = 9400;
constexpr int kLabelCentimetre = 9401;
constexpr int kLabelSquareMetre = 9402;
constexpr int kLabelSquareCentimetre = 9403;
// Status texts of a typed number.
constexpr int kNotANumber = 23980, kNotAWholeNumber = 23981, kBroughtToLimit = 23982;

// Range-list numbers are capped here, not at 32767.
constexpr int kRangeCap = 32000;

double Factor(int slot) { return CurrentUnitSystem().factors[static_cast<size_t>(slot)]; }
int16_t Decimals(int slot) { return CurrentUnitSystem().decimals[static_cast<size_t>(slot)]; }
const std::string& SlotLabel(int slot) {
    return LoadStr(CurrentUnitSystem().labelIds[static_cast<size_t>(slot)]);
}

// Truncation toward zero to 64 bits as the x87 store does it: a value that does not fit, or
// NaN, gives the "integer indefinite" 0x8000000000000000.
int64_t TruncTo64(long double v) {
    constexpr long double kTwo63 = 9223372036854775808.0L;
    if (!(v > -kTwo63 - 1.0L && v < kTwo63)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
// A typed value kept in a 16-bit field stops at the field's range: a wrapped value would turn a
// large number into a small or negative one.
int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits as a number, saturated at the 32-bit maximum.
int64_t RunValue(std::string_view run) {
    int64_t v = 0;
    for (char c : run) {
        v = v * 10 + (c - '0');
        if (v > std::numeric_limits<int32_t>::max()) return int64_t{1} << 32;
    }
    return v;
}

template <class T> T Clamp(T v, T min, T max) {
    v = std::min(v, max);
    return std::max(v, min); // min wins when min > max
}

template <class T> bool SetIfChanged(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

// Shared body of the parsers: the clamped value of a cell text. An empty text is 0, as an
// emptied cell has always been.
bool ParseClampedNumber(const std::string& text, bool whole, double min, double max, double& v) {
    if (text.empty()) v = 0;
    else if (!ReadTypedNumber(text, whole, v)) return false;
    v = Clamp(v, min, max);
    return true;
}

std::string ToText(long long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

const UnitSystemRec& CurrentUnitSystem() { return unitSystems[unitSystem == 0 ? 0 : 1]; }

int16_t ForceDecimals() { return Decimals(2); }
int16_t MomentDecimals() { return Decimals(3); }
int16_t LineLoadDecimals() { return Decimals(4); }
int16_t AreaLoadDecimals() { return Decimals(5); }
int16_t UnitWeightDecimals() { return Decimals(6); }
int16_t StressDecimals() { return Decimals(7); }
int16_t SubgradeDecimals() { return Decimals(8); }

const std::string& ForceUnitLabel() { return SlotLabel(2); }
const std::string& MomentUnitLabel() { return SlotLabel(3); }
const std::string& LineLoadUnitLabel() { return SlotLabel(4); }
const std::string& AreaLoadUnitLabel() { return SlotLabel(5); }
const std::string& UnitWeightUnitLabel() { return SlotLabel(6); }
const std::string& StressUnitLabel() { return SlotLabel(7); }
const std::string& SubgradeUnitLabel() { return SlotLabel(8); }
const std::string& StiffnessUnitLabel() { return SlotLabel(9); }

const std::string& UnitLabel(int code) {
    static const std::string none;
    switch (code) {
    case ucMetre: return LoadStr(kLabelMetre);
    case ucCentimetre: return LoadStr(kLabelCentimetre);
    case ucSquareMetre: return LoadStr(kLabelSquareMetre);
    case ucSquareCentimetre: return LoadStr(kLabelSquareCentimetre);
    case ucForce: return SlotLabel(2);
    case ucMoment: return SlotLabel(3);
    case ucLineLoad: return SlotLabel(4);
    case ucAreaLoad: return SlotLabel(5);
    case ucUnitWeight: return SlotLabel(6);
    case ucStress:
    case ucStressB: return SlotLabel(7);
    case ucSubgrade: return SlotLabel(8);
    case ucStiffness: return SlotLabel(9);
    default: return none;
    }
}

int32_t RoundScaled(double x, long double k) {
    long double r = static_cast<long double>(x) * k + (x > 0 ? 0.5L : -0.5L);
    return Low32(TruncTo64(r));
}

int32_t TruncToInt(double x) { return Low32(TruncTo64(x)); }

int32_t TruncSaturated(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(x, -2147483648.0, 2147483647.0)));
}

int32_t UserLengthMToStored(double x) { return RoundScaled(x, Factor(0)); }
int32_t UserLengthCmToStored(double x) { return RoundScaled(x, Factor(1)); }
int32_t UserForceToStored(double x) { return RoundScaled(x, Factor(2)); }
int32_t UserMomentToStored(double x) { return RoundScaled(x, Factor(3)); }
int32_t UserLineLoadToStored(double x) { return RoundScaled(x, Factor(4)); }
int32_t UserAreaLoadToStored(double x) { return RoundScaled(x, Factor(5)); }
int32_t UserUnitWeightToStored(double x) { return RoundScaled(x, Factor(6)); }
int32_t UserStressToStored(double x) { return RoundScaled(x, Factor(7)); }
int32_t UserSubgradeToStored(double x) { return RoundScaled(x, Factor(8)); }

bool StoreCoded(double x, StoreCode code, int32_t& out) {
    using Routine = int32_t (*)(double);
    static constexpr Routine kRoutines[25] = {
        TruncToInt,           ScaleRound100B,       RoundHalfAway,         ScaleRound10,
        ScaleRound1000,       TruncToInt,           ScaleRound1000B,       TruncToIntB,
        ScaleRound100,        TruncToIntC,          TruncToIntD,           ScaleRound10000,
        ScaleRound1000C,      TruncToIntE,          ScaleRound1e6,         ScaleRound1000D,
        UserLengthMToStored,  UserLengthCmToStored, UserForceToStored,     UserMomentToStored,
        UserLineLoadToStored, UserAreaLoadToStored, UserUnitWeightToStored, UserStressToStored,
        UserSubgradeToStored};
    if (code < 0 || code > 24) return false;
    out = kRoutines[code](x);
    return true;
}

int32_t KnToStoredForce(double x) {
    return RoundScaled(x, 1000.0L * 0.10197162129779283L);
}
int32_t NPerCm2ToStoredStress(double x) {
    return RoundScaled(x, 10000.0L * 0.10197162129779283L);
}

double StoredToUserLengthM(int32_t v) { return v / Factor(0); }
double StoredToUserLengthCm(int32_t v) { return v / Factor(1); }
double StoredToUserForce(int32_t v) { return v / Factor(2); }
double StoredToUserLineLoad(int32_t v) { return v / Factor(4); }
double StoredToUserAreaLoad(int32_t v) { return v / Factor(5); }
double StoredToUserUnitWeight(int32_t v) { return v / Factor(6); }
double StoredToUserStress(int32_t v) { return v / Factor(7); }
double StoredToUserSubgrade(int32_t v) { return v / Factor(8); }

double MToUserLengthM(double x) { return x * 1000 / Factor(0); }
double CmToUserLengthM(double x) { return x * 10 / Factor(0); }
double MToUserLengthCm(double x) { return x * 1000 / Factor(1); }
double CmToUserLengthCm(double x) { return x * 10 / Factor(1); }
double KgfToUserForce(double x) { return x / Factor(2); }
double KgfCmToUserMoment(double x) { return x * 0.01 / Factor(3); }
double KgfPerMToUserLineLoad(double x) { return x / Factor(4); }
double KgfPerM2ToUserAreaLoad(double x) { return x / Factor(5); }
double KgfPerCm2ToUserAreaLoad(double x) { return x * 10000 / Factor(5); }
double KgfPerM3ToUserUnitWeight(double x) { return x / Factor(6); }
double KgfPerCm2ToUserStress(double x) { return x * 10000 / Factor(7); }
double KgfPerCm3ToUserSubgrade(double x) { return x * 1000000 / Factor(8); }
double KgfPerCmToUserStiffness(double x) { return x * Factor(9); }

bool TextToInt(std::string_view text, int32_t& out) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == digits || i != text.size()) return false;
    int64_t v = 0;
    for (size_t k = digits; k < i; ++k) {
        v = v * 10 + (text[k] - '0');
        if (v > int64_t{1} << 31) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool TextToReal(std::string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    // Check the grammar first: from_chars alone would also take "inf", "nan" and hex forms.
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    size_t numberStart = i;
    size_t mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        if (i == expDigits) return false;
    }
    if (i != s.size()) return false;
    double v = 0;
    auto r = std::from_chars(s.data() + numberStart, s.data() + s.size(), v,
                             std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = negative ? -v : v;
    return true;
}

std::string FormatFixed(double value, int decimals) {
    char buf[400];
    decimals = std::clamp(decimals, 0, 20);
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

std::string LocaliseNumbers(std::string text, char separator, bool inWords) {
    // ASCII and Windows-1252 letters, whatever the process locale says.
    auto letter = [](unsigned char c) {
        return ((c | 32) >= 'a' && (c | 32) <= 'z') || c >= 0xC0;
    };
    if (!inWords && std::any_of(text.begin(), text.end(), letter)) return text;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if ((text[i] == '.' || text[i] == ',') && digit(text[i - 1]) && digit(text[i + 1]))
            text[i] = separator;
    return text;
}

std::string FormatNumbers(char separator, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatNumbersV(separator, format, args);
    va_end(args);
    return text;
}

std::string FormatNumbersV(char separator, const char* format, va_list args) {
    // The C locale of this thread alone for the conversions: the report and the sheets are
    // formatted away from the user-interface thread.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t previous = uselocale(cLocale);
    std::string out;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // One conversion: its own printf call with the width and precision given as '*'.
        int stars[2] = {};
        int starCount = 0;
        while (*p && std::strchr("-+ #0'", *p)) ++p;
        if (*p == '*') {
            stars[starCount++] = va_arg(args, int);
            ++p;
        }
        while (isDigit(*p)) ++p;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                stars[starCount++] = va_arg(args, int);
                ++p;
            }
            while (isDigit(*p)) ++p;
        }
        int longs = 0;
        bool sized = false, longDouble = false;
        for (; *p && std::strchr("hlLzjt", *p); ++p) {
            longs += *p == 'l';
            sized |= *p == 'z' || *p == 'j' || *p == 't';
            longDouble |= *p == 'L';
        }
        const char conversion = *p;
        if (conversion) ++p;
        const std::string spec(start, p);
        char buf[512];
        auto put = [&](auto value) {
            int n = starCount == 0   ? std::snprintf(buf, sizeof buf, spec.c_str(), value)
                    : starCount == 1 ? std::snprintf(buf, sizeof buf, spec.c_str(), stars[0], value)
                                     : std::snprintf(buf, sizeof buf, spec.c_str(), stars[0],
                                                     stars[1], value);
            return n < 0 ? std::string() : std::string(buf, std::min<size_t>(n, sizeof buf - 1));
        };
        switch (conversion) {
        case 'd':
        case 'i':
            out += sized || longs > 1 ? put(va_arg(args, long long))
                   : longs            ? put(va_arg(args, long))
                                      : put(va_arg(args, int));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            out += sized || longs > 1 ? put(va_arg(args, unsigned long long))
                   : longs            ? put(va_arg(args, unsigned long))
                                      : put(va_arg(args, unsigned));
            break;
        case 'c': out += put(va_arg(args, int)); break;
        case 's': out += put(va_arg(args, const char*)); break;
        case 'p': out += put(va_arg(args, void*)); break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            std::string number =
                longDouble ? put(va_arg(args, long double)) : put(va_arg(args, double));
            std::replace(number.begin(), number.end(), '.', separator);
            out += number;
            break;
        }
        default: out += spec; break; // no such conversion: written as it stands
        }
    }
    uselocale(previous);
    return out;
}

bool ReadTypedNumber(const std::string& text, bool whole, double& number) {
    const auto separators =
        std::count_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; });
    // "1.234,5" is no number: dropping a separator would read it a thousand times smaller.
    if (separators > (whole ? 0 : 1)) return false;
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), ',', '.');
    double v = 0;
    if (!TextToReal(plain, v) || (whole && v != std::trunc(v))) return false;
    number = v;
    return true;
}

std::string RefusedNumberText(const std::string& text, bool whole) {
    return FillText(LoadStr(whole ? kNotAWholeNumber : kNotANumber), {text});
}

std::string BroughtToLimitText(const std::string& shownLimit) {
    return FillText(LoadStr(kBroughtToLimit), {shownLimit});
}

bool ParseShortIfChanged(int16_t& field, std::string text) {
    double v = 0;
    if (!ParseClampedNumber(text, true, INT16_MIN, INT16_MAX, v)) return false;
    return SetShortIfChanged(field, static_cast<int16_t>(v));
}

bool ParseShortClamped(int16_t& field, std::string text, int16_t min, int16_t max) {
    double v = 0;
    // Clamped before it is narrowed: "65537" in 0..100 is 100, not 1.
    if (!ParseClampedNumber(text, true, min, max, v)) return false;
    return SetShortIfChanged(field, static_cast<int16_t>(v));
}

bool ParseIntClamped(int32_t& field, std::string text, int32_t min, int32_t max) {
    double v = 0;
    if (!ParseClampedNumber(text, true, min, max, v)) return false;
    return SetIntIfChanged(field, static_cast<int32_t>(v));
}

bool ParseCodedToShort(int16_t& field, std::string text, StoreCode code, double min,
                       double max) {
    double v;
    int32_t stored;
    if (!ParseClampedNumber(text, false, min, max, v) || !StoreCoded(v, code, stored)) return false;
    return SetShortIfChanged(field, Saturate16(stored));
}

bool ParseCodedToInt(int32_t& field, std::string text, StoreCode code, double min, double max) {
    double v;
    int32_t stored;
    if (!ParseClampedNumber(text, false, min, max, v) || !StoreCoded(v, code, stored)) return false;
    return SetIntIfChanged(field, stored);
}

bool ParseScaledToShort(int16_t& field, std::string text, double min, double max, double scale) {
    double v;
    if (text.empty() || !ParseClampedNumber(text, false, min, max, v)) return false;
    return SetShortIfChanged(field, Saturate16(RoundScaled(v, scale)));
}

bool ParseScaledToInt(int32_t& field, std::string text, double min, double max, double scale) {
    double v;
    if (text.empty() || !ParseClampedNumber(text, false, min, max, v)) return false;
    return SetIntIfChanged(field, RoundScaled(v, scale));
}

bool ParseScaledToReal(double& field, std::string text, double min, double max, double scale) {
    double v;
    if (text.empty() || !ParseClampedNumber(text, false, min, max, v)) return false;
    return SetIfChanged(field, v * scale);
}

bool SetCharIfChanged(uint8_t& field, uint8_t value) { return SetIfChanged(field, value); }
bool SetShortIfChanged(int16_t& field, int16_t value) { return SetIfChanged(field, value); }
bool SetIntIfChanged(int32_t& field, int32_t value) { return SetIfChanged(field, value); }

namespace {

// Calls take(value) for every digit run of the text until it returns false. A run too long
// for 32 bits is passed as 2^32, which no caller keeps.
template <class Take> void ForEachDigitRun(const std::string& text, Take take) {
    size_t start = std::string::npos;
    for (size_t i = 0; i <= text.size(); ++i) {
        bool digit = i < text.size() && IsDigit(text[i]);
        if (digit && start == std::string::npos) start = i;
        if (!digit && start != std::string::npos) {
            if (!take(RunValue(std::string_view(text).substr(start, i - start)))) return;
            start = std::string::npos;
        }
    }
}

} // namespace

int ParseIntList(const std::string& text, int16_t values[], int n) {
    int count = 0;
    if (n <= 0) return 0;
    ForEachDigitRun(text, [&](int64_t v) {
        if (v > std::numeric_limits<int32_t>::max()) return true; // does not fit: skipped
        values[count++] = Low16(v);
        return count < n;
    });
    return count;
}

std::string FormatIndexList(const int16_t list[], int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " " + ToText(list[i] + 1);
    return s + " ";
}

int16_t ParseIndexList(const std::string& text, int16_t list[], int maxIndex, int capacity) {
    int count = 0;
    if (capacity <= 0) return 0;
    ForEachDigitRun(text, [&](int64_t v) {
        int64_t index = v - 1;
        if (index >= 0 && index <= maxIndex) list[count++] = static_cast<int16_t>(index);
        return count < capacity;
    });
    return static_cast<int16_t>(count);
}

int16_t NormalizeNodPolygon(int16_t list[], int n) {
    constexpr int kRoom = 256;
    int16_t unique[kRoom];
    IntPoint points[kRoom];
    int u = 0;
    for (int i = 0; i < n && u < kRoom; ++i) {
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) seen = list[j] == list[i];
        if (!seen) unique[u++] = list[i];
    }
    if (u == 0) return 0;
    int s = 0;
    for (int k = 1; k < u; ++k)
        if (unique[k] < unique[s]) s = k;
    bool keepDirection = u < 3;
    if (!keepDirection) {
        for (int k = 0; k < u; ++k) {
            int idx = unique[k];
            bool valid = nodTable.allocated() && idx >= 0 && idx < nodTable.count();
            points[k] = valid ? IntPoint{nodTable[idx].x, nodTable[idx].y} : IntPoint{0, 0};
        }
        IntPoint centroid;
        keepDirection = PolygonAreaCentroid(points, u, centroid) > 0;
    }
    if (keepDirection) {
        for (int k = 0; k < u; ++k) list[k] = unique[(s + k) % u];
    } else {
        list[0] = unique[s];
        for (int k = 1; k < u; ++k) list[u - k] = unique[(s + k) % u];
    }
    return static_cast<int16_t>(u);
}

bool SameShortLists(int countA, const int16_t listA[], int countB, const int16_t listB[]) {
    if (countA != countB) return false;
    for (int i = 0; i < countA; ++i)
        if (listA[i] != listB[i]) return false;
    return true;
}

bool ContainsShort(const int16_t list[], int n, int16_t value) {
    return IndexOfShort(list, n, value) >= 0;
}

int IndexOfShort(const int16_t list[], int n, int16_t value) {
    for (int i = 0; i < n; ++i)
        if (list[i] == value) return i;
    return -1;
}

std::string ParseRangeList(RangeList& list, const std::string& text, int min, int max) {
    const std::string s = text + ' ';
    list.count = 0;
    bool pending = false;
    size_t runStart = std::string::npos;
    for (size_t i = 0; i < s.size() && list.count < 256; ++i) {
        char c = s[i];
        if (IsDigit(c)) {
            if (runStart == std::string::npos) runStart = i;
            continue;
        }
        if (c == '*') {
            list.ranges[0] = {static_cast<int16_t>(Clamp(min, -32768, 32767)),
                              static_cast<int16_t>(Clamp(max, -32768, 32767))};
            list.count = 1;
            return " *";
        }
        if (runStart != std::string::npos) {
            int64_t n = RunValue(std::string_view(s).substr(runStart, i - runStart));
            auto& r = list.ranges[static_cast<size_t>(list.count)];
            if (pending) {
                int64_t hi = std::min<int64_t>({n, max, kRangeCap});
                r[1] = static_cast<int16_t>(std::max<int64_t>(hi, -32768));
            } else {
                int64_t v = std::min<int64_t>(std::max<int64_t>(n, min), kRangeCap);
                r[0] = r[1] = static_cast<int16_t>(std::max<int64_t>(v, -32768));
            }
            ++list.count;
            pending = false;
            runStart = std::string::npos;
        }
        if ((c == '.' || c == ',') && i + 1 < s.size() && s[i + 1] == c) {
            // ".." re-opens the last range so that the next number becomes its hi; ",," too,
            // as typed where the comma is the decimal separator. With no range yet, or one
            // already open, there is nothing to re-open.
            if (!pending && list.count > 0) {
                --list.count;
                pending = true;
            }
            ++i;
        }
    }
    return FormatRangeList(list, min, max);
}

std::string FormatRangeList(const RangeList& list, int min, int max) {
    std::string s;
    for (int i = 0; i < list.count && i < 256; ++i) {
        int lo = list.ranges[static_cast<size_t>(i)][0];
        int hi = list.ranges[static_cast<size_t>(i)][1];
        if (hi < lo || lo < min || hi > max) continue;
        s += " " + ToText(lo);
        if (lo < hi) s += " .. " + ToText(hi);
    }
    return s;
}

bool RangeListContains(const RangeList& list, int value) {
    for (int i = 0; i < list.count && i < 256; ++i) {
        const auto& r = list.ranges[static_cast<size_t>(i)];
        if (r[0] <= value && value <= r[1]) return true;
    }
    return false;
}
