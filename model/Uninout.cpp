/*
 * Converts between typed values and stored integers under the current unit system, reads and
 * writes numbers with a chosen decimal separator, and builds the status texts for input that is
 * refused or limited. Typed text goes through TextToReal and ReadTypedNumber, is clamped in user
 * units, scaled by RoundScaled or a StoreCoded routine, saturated to the field's width, and
 * written through SetIfChanged, which reports whether the field changed. Output goes through
 * FormatFixed or FormatNumbers: the number is formatted with a point in the C locale of the
 * calling thread, and the point is then swapped for the separator. Index and range lists are split
 * into parts, and each part is read as a whole number within its bounds; the refusal text names
 * the first bad part. Factors, decimals and labels come from CurrentUnitSystem, so they follow the
 * global unitSystem at the moment of each call.
 */
#include "model/Uninout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale.h>
#include <printf.h>
#include <vector>
#include <sys/types.h>
#include <wchar.h>
#include <system_error>

#include "model/Ungmtry.h"
#include "resources/Ustrings.h"

namespace {

// Ids of the fixed labels of the unit codes 0..3.
constexpr int kLabelMetre = 9400;
constexpr int kLabelCentimetre = 9401;
constexpr int kLabelSquareMetre = 9402;
constexpr int kLabelSquareCentimetre = 9403;
// Status texts of a typed number, naming the field; a field's own refusal, a part of a list
// that is no whole number or out of its range, a list of too many or too few parts, a number of
// a list with nothing to choose from, a range that goes downwards.
constexpr int kFieldNotANumber = 61200, kFieldNotAWholeNumber = 61201, kFieldLimit = 61202,
              kFieldRefused = 61203, kPartNotWhole = 61204, kPartOutOfRange = 61205,
              kPartCount = 61206, kTooManyParts = 61207, kPartNotInProject = 62320,
              kRangeDownwards = 62321;
// Status texts for control characters typed into a field, and the names used to list those
// characters.
constexpr int kControlsBlanked = 62323, kControlsNamed = 62351, kTabName = 62352,
              kLineBreakName = 62353, kCtrlKeyName = 62354, kCharacterCode = 62355;

// Slots as used below: 0 and 1 are lengths in m and cm, 2 force, 3 moment, 4 line load, 5 area
// load, 6 unit weight, 7 stress, 8 subgrade and 9 stiffness. A stored value is the user value
// times its slot's factor.
double Factor(int slot) { return CurrentUnitSystem().factors[static_cast<size_t>(slot)]; }
int16_t Decimals(int slot) { return CurrentUnitSystem().decimals[static_cast<size_t>(slot)]; }
const std::string& SlotLabel(int slot) {
    return LoadStr(CurrentUnitSystem().labelIds[static_cast<size_t>(slot)]);
}

// Truncation toward zero to 64 bits as the x87 store does it: a value that does not fit, or
// NaN, gives the "integer indefinite" 0x8000000000000000.
int64_t TruncTo64(long double v) {
    constexpr long double kTwo63 = 9223372036854775808.0L;
    // Written as a negated test so that NaN, for which both comparisons are false, also gives the
    // minimum. Any value whose truncation still fits, down to -2^63, passes.
    if (!(v > -kTwo63 - 1.0L && v < kTwo63)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Only the low 32 bits are kept: 2^32 + 5 gives 5, and the indefinite 0x8000000000000000 gives 0.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// A typed value kept in a 16-bit field stops at the field's range: a wrapped value would turn a
// large number into a small or negative one.
int16_t Saturate16(int64_t v) {
    // For example, 40000 becomes 32767 and -40000 becomes -32768.
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class T> T Clamp(T v, T min, T max) {
    v = std::min(v, max);
    return std::max(v, min); // min wins when min > max
}

// The bool tells the caller whether anything was written. The Parse* functions return it, so that
// an unchanged value does not count as an edit.
template <class T> bool SetIfChanged(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

// Shared body of the parsers: the clamped value of a cell text. An empty text is 0, as an
// emptied cell has always been.
bool ParseClampedNumber(const std::string& text, bool whole, double min, double max, double& v) {
    // This applies only to a string that is exactly empty. A text of blanks goes to
    // ReadTypedNumber, where TextToReal trims it to nothing and refuses it. The 0 is clamped next,
    // so with min = 5 an empty text gives 5.
    if (text.empty()) v = 0;
    else if (!ReadTypedNumber(text, whole, v)) return false;
    v = Clamp(v, min, max);
    return true;
}

std::string ToText(long long v) {
    // 24 characters hold any 64-bit value with its sign (at most 20), so to_chars cannot run out
    // of room here.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// Any nonzero unitSystem selects the second entry, not only 1.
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

// Metre, centimetre and the two area codes have fixed labels that do not depend on the unit
// system; every other code takes the label of its slot. An unknown code returns a static empty
// string, so the returned reference always stays valid.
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
    case ucRotationalStiffness: {
        // Built once for both systems: the report reads the labels on its own thread.
        static const std::array<std::string, 2> perRadian = {
            LoadStr(unitSystems[0].labelIds[3]) + "/rad",
            LoadStr(unitSystems[1].labelIds[3]) + "/rad"};
        // The same choice as CurrentUnitSystem makes: any nonzero unitSystem picks the second
        // label.
        return perRadian[unitSystem == 0 ? 0 : 1];
    }
    default: return none;
    }
}

// Rounds half away from zero in long double, then keeps the low 32 bits of the 64-bit truncation.
// For example, 2.5 with k = 1 gives 3.0 and then 3, and -2.5 gives -3.0 and then -3. A product
// beyond 64 bits, or NaN, gives 0 by way of TruncTo64 and Low32.
int32_t RoundScaled(double x, long double k) {
    long double r = static_cast<long double>(x) * k + (x > 0 ? 0.5L : -0.5L);
    return Low32(TruncTo64(r));
}

// Same wrapping as RoundScaled without the half: 3e9 keeps its low 32 bits and becomes negative.
int32_t TruncToInt(double x) { return Low32(TruncTo64(x)); }

// Clamps before it truncates, so 3e9 gives 2147483647 and -2.7 gives -2.
int32_t TruncSaturated(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(x, -2147483648.0, 2147483647.0)));
}

// Each user value is multiplied by its slot's factor and rounded half away from zero.
int32_t UserLengthMToStored(double x) { return RoundScaled(x, Factor(0)); }
int32_t UserLengthCmToStored(double x) { return RoundScaled(x, Factor(1)); }
int32_t UserForceToStored(double x) { return RoundScaled(x, Factor(2)); }
int32_t UserMomentToStored(double x) { return RoundScaled(x, Factor(3)); }
int32_t UserLineLoadToStored(double x) { return RoundScaled(x, Factor(4)); }
int32_t UserAreaLoadToStored(double x) { return RoundScaled(x, Factor(5)); }
int32_t UserUnitWeightToStored(double x) { return RoundScaled(x, Factor(6)); }
int32_t UserStressToStored(double x) { return RoundScaled(x, Factor(7)); }
int32_t UserSubgradeToStored(double x) { return RoundScaled(x, Factor(8)); }

// Codes 16 to 24 go through the current unit system for slots 0 to 8 in order; codes 0 and 5 both
// truncate. A code outside 0..24 returns false and leaves out untouched.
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
    // A fixed factor that does not depend on the unit system. For example, 2 gives 2 × 101.97… +
    // 0.5 = 204.44…, stored as 204.
    return RoundScaled(x, 1000.0L * 0.10197162129779283L);
}
int32_t NPerCm2ToStoredStress(double x) {
    // For example, 1 gives 1019.71… + 0.5, stored as 1020.
    return RoundScaled(x, 10000.0L * 0.10197162129779283L);
}

// The inverse of the matching User*ToStored, but without rounding, so a round trip returns the
// stored value's quotient and not the original typed text.
double StoredToUserLengthM(int32_t v) { return v / Factor(0); }
double StoredToUserLengthCm(int32_t v) { return v / Factor(1); }
double StoredToUserForce(int32_t v) { return v / Factor(2); }
double StoredToUserLineLoad(int32_t v) { return v / Factor(4); }
double StoredToUserAreaLoad(int32_t v) { return v / Factor(5); }
double StoredToUserUnitWeight(int32_t v) { return v / Factor(6); }
double StoredToUserStress(int32_t v) { return v / Factor(7); }
double StoredToUserSubgrade(int32_t v) { return v / Factor(8); }

// Metres and centimetres are first turned into millimetres (× 1000 and × 10), then into the user
// unit through its factor.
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
double KgfPerCmToUserStiffness(double x) { return x / Factor(9); }

// Accepts leading blanks, one sign and digits, with nothing after them, not even a blank.
// "-2147483648" is read, while "2147483648" and "12 " are refused; on refusal out is left
// untouched.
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
        // Stopping just above 2^31 still lets the negative minimum through, and it ends the loop
        // before a long run of digits could overflow v.
        if (v > int64_t{1} << 31) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Blanks are trimmed at both ends. The grammar is an optional sign, then digits with at most one
// point and at least one digit in all, then an optional exponent with digits. "-.5e2" gives -50,
// while "." and "1e" are refused.
bool TextToReal(std::string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    // Check the grammar first: from_chars alone would also take "inf", "nan" and hex forms.
    size_t i = 0;
    bool negative = false;
    // from_chars takes no leading '+', so the sign is read here, parsing starts after it, and the
    // sign is applied at the end.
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
    // A value too large for a double, such as "1e400", makes from_chars report out of range, so it
    // is refused rather than read as infinity.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = negative ? -v : v;
    return true;
}

// Decimals are held to 0..20. 400 characters hold even the largest double written out in full (309
// digits) with its sign, its point and 20 decimals. to_chars ignores the locale, so the point is
// always '.'.
std::string FormatFixed(double value, int decimals) {
    char buf[400];
    decimals = std::clamp(decimals, 0, 20);
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

// Trailing zeros are trimmed, but least decimals are kept. (2.5, 3, 0) gives "2.500" and then
// "2.5"; (2.0, 3, 0) gives "2.000", the point is left bare, and the result is "2"; (2.0, 3, 2)
// gives "2.00".
std::string FormatFixedTrimmed(double value, int most, int least) {
    std::string text = FormatFixed(value, most);
    const size_t point = text.find('.');
    if (point == std::string::npos) return text;
    size_t end =
        std::min(text.size(), std::max(text.find_last_not_of('0') + 1,
                                       point + 1 + static_cast<size_t>(std::max(least, 0))));
    if (end == point + 1) end = point; // no decimal left: no point either
    text.erase(end);
    return text;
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

namespace {

// Appends what vsnprintf writes for a format, however long.
void AppendFormattedV(std::string& out, const char* format, va_list args) {
    // The first vsnprintf uses up args, so a copy is kept for the second pass that a text of 256
    // characters or more needs. That pass writes n + 1 bytes for the terminator and then trims it.
    // A negative or zero count appends nothing.
    va_list again;
    va_copy(again, args);
    char buf[256];
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    if (n > 0 && size_t(n) < sizeof buf) {
        out.append(buf, size_t(n));
    } else if (n > 0) {
        const size_t at = out.size();
        out.resize(at + size_t(n) + 1);
        std::vsnprintf(out.data() + at, size_t(n) + 1, format, again);
        out.resize(at + size_t(n));
    }
    va_end(again);
}

void AppendFormatted(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormattedV(out, format, args);
    va_end(args);
}

// One argument of a printf format, read as the C library's parser of formats types it.
struct PrintfArg {
    // type is the code that parse_printf_format gives, base type plus PA_FLAG_* bits; PA_LAST
    // marks a value never read. The union member read must match that type.
    int type = PA_LAST;
    union {
        int i;
        long l;
        long long ll;
        wint_t wc;
        void* p;
        double d;
        long double ld;
    };
};

// Strips the length flags (PA_FLAG_LONG and the others), leaving PA_INT, PA_DOUBLE and so on.
int BaseType(int type) { return type & ~PA_FLAG_MASK; }

// The argument types of a format (or of one conversion), by position.
std::vector<int> ArgTypes(const char* format) {
    // The first call only counts, and the second fills. With "%n$" positions the count reaches the
    // highest position used.
    std::vector<int> types(parse_printf_format(format, 0, nullptr));
    if (!types.empty()) parse_printf_format(format, types.size(), types.data());
    return types;
}

// One conversion of a format, as printf reads it: the text from '%' to its conversion character,
// without the argument positions of a "%n$" format, and those positions (1-based, 0 where the
// conversion takes the next argument).
struct PrintfConversion {
    std::string spec;
    std::string length; // its length modifier
    int value = 0;
    std::array<int, 2> stars{};
    int starCount = 0;
    size_t end = 0; // in the format, just past the conversion
};

// Reads "digits$". Without the '$', or with no digits, it returns at unchanged and leaves position
// as it was, so "%12d" keeps 12 as a width. The cap at 100000 ends the loop on a very long run of
// digits, which then fails the '$' test.
size_t ReadPosition(const char* format, size_t at, int& position) {
    size_t i = at;
    int n = 0;
    while (format[i] >= '0' && format[i] <= '9' && n < 100000) n = n * 10 + (format[i++] - '0');
    if (i == at || format[i] != '$') return at;
    position = n;
    return i + 1;
}

// The spec is built without its "n$" positions, so it can be passed to printf on its own with the
// '*' values as ordinary leading int arguments. For example, "%2$*1$.3f" gives the spec "%*.3f",
// value 2 and stars {1}.
PrintfConversion ReadConversion(const char* format, size_t at) {
    PrintfConversion c;
    c.spec = '%';
    size_t i = ReadPosition(format, at + 1, c.value);
    auto digits = [&] {
        while (format[i] >= '0' && format[i] <= '9') c.spec += format[i++];
    };
    auto star = [&] {
        if (format[i] != '*') return digits();
        c.spec += format[i++];
        // At most two stars are counted, one for the width and one for the precision.
        if (c.starCount < 2) i = ReadPosition(format, i, c.stars[size_t(c.starCount++)]);
    };
    while (format[i] && std::strchr("-+ #0'I", format[i])) c.spec += format[i++];
    star();
    if (format[i] == '.') {
        c.spec += format[i++];
        star();
    }
    // One length modifier, as printf takes it: h, hh, l, ll, L, q, j, z, Z or t.
    if (format[i] == 'h' || format[i] == 'l') {
        c.length += format[i];
        // A doubled 'h' or 'l' makes "hh" or "ll"; a third letter is left to be read as the
        // conversion character.
        if (format[i + 1] == format[i]) c.length += format[++i];
        ++i;
    } else if (format[i] && std::strchr("LqjzZt", format[i])) {
        c.length += format[i++];
    }
    c.spec += c.length;
    // A format that ends inside a conversion leaves the spec without a conversion character, and
    // end points at the terminator.
    if (format[i]) c.spec += format[i++];
    c.end = i;
    return c;
}

// Appends one conversion given its '*' values and its argument (null when it takes none);
// false when the argument is of a kind printf has no place for.
bool AppendConversion(std::string& out, const PrintfConversion& c, const int* stars,
                      const PrintfArg* value, char separator) {
    const char* spec = c.spec.c_str();
    std::string piece;
    auto emit = [&](auto... v) {
        if (c.starCount == 0) AppendFormatted(piece, spec, v...);
        else if (c.starCount == 1) AppendFormatted(piece, spec, stars[0], v...);
        else AppendFormatted(piece, spec, stars[0], stars[1], v...);
    };
    bool real = false;
    if (!value) {
        emit();
    } else if (value->type & PA_FLAG_PTR) {
        // %n: the count of what is written so far, not handed to printf, in the integer its
        // length modifier names.
        const long long count = static_cast<long long>(out.size());
        void* p = value->p;
        if (!p) return true;
        if (c.length == "hh") *static_cast<signed char*>(p) = static_cast<signed char>(count);
        else if (c.length == "h") *static_cast<short*>(p) = static_cast<short>(count);
        else if (c.length == "ll" || c.length == "q") *static_cast<long long*>(p) = count;
        else if (c.length == "l") *static_cast<long*>(p) = static_cast<long>(count);
        else if (c.length == "j") *static_cast<intmax_t*>(p) = count;
        else if (c.length == "z" || c.length == "Z") *static_cast<ssize_t*>(p) = count;
        else if (c.length == "t") *static_cast<ptrdiff_t*>(p) = count;
        else *static_cast<int*>(p) = static_cast<int>(count);
        return true;
    } else {
        switch (BaseType(value->type)) {
        case PA_INT:
        case PA_CHAR:
            if (value->type & PA_FLAG_LONG_LONG) emit(value->ll);
            else if (value->type & PA_FLAG_LONG) emit(value->l);
            else emit(value->i);
            break;
        case PA_WCHAR: emit(value->wc); break;
        case PA_STRING:
        case PA_WSTRING:
        case PA_POINTER: emit(value->p); break;
        case PA_FLOAT:
        case PA_DOUBLE:
            if (value->type & PA_FLAG_LONG_DOUBLE) emit(value->ld);
            else emit(value->d);
            real = true;
            break;
        default: return false;
        }
    }
    // In the C locale the point of a real number is its only one.
    if (real) std::replace(piece.begin(), piece.end(), '.', separator);
    out += piece;
    return true;
}

// The conversions of a format with their arguments, the separator in the real numbers; false
// when the format is not one printf reads the same way throughout (numbered and unnumbered
// arguments mixed).
bool FormatConversions(std::string& out, char separator, const char* format,
                       const std::vector<PrintfArg>& args) {
    // numbered is -1 until a conversion that takes an argument decides the mode: 0 for unnumbered
    // and 1 for "%n$". A later conversion of the other mode makes the whole format fall back.
    size_t next = 0; // the unnumbered arguments taken so far
    int numbered = -1;
    auto arg = [&](int position) -> const PrintfArg* {
        const size_t k = position > 0 ? size_t(position - 1) : next++;
        return k < args.size() ? &args[k] : nullptr;
    };
    for (size_t i = 0; format[i];) {
        if (format[i] != '%') {
            const size_t run = std::strcspn(format + i, "%");
            out.append(format + i, run);
            i += run;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        const PrintfConversion c = ReadConversion(format, i);
        i = c.end;
        const bool isNumbered = c.value > 0;
        // Only the conversion's own position sets the mode; a conversion with no argument, such as
        // %m, leaves it undecided.
        if (numbered >= 0 && isNumbered != (numbered == 1)) return false;
        const std::vector<int> types = ArgTypes(c.spec.c_str());
        if (types.size() < size_t(c.starCount)) return false;
        if (c.value == 0) numbered = types.empty() ? numbered : 0;
        else numbered = 1;
        int stars[2] = {};
        for (int k = 0; k < c.starCount; ++k) {
            const PrintfArg* star = arg(c.stars[size_t(k)]);
            if (!star) return false;
            stars[k] = star->i;
        }
        const PrintfArg* value = nullptr;
        if (types.size() > size_t(c.starCount)) {
            value = arg(c.value);
            // The argument must carry the type the whole format gave it. A conversion that types
            // it differently, such as "%1$d %1$f", ends this path and sends the whole format to
            // vsnprintf.
            if (!value || value->type != types.back()) return false;
        }
        if (!AppendConversion(out, c, stars, value, separator)) return false;
    }
    return true;
}

} // namespace

// The C locale is created once and set only for this thread, then restored before returning. whole
// is copied before any va_arg, so the fallback can still format from the first argument.
std::string FormatNumbersV(char separator, const char* format, va_list args) {
    // The C locale of this thread alone for the conversions: the report and the sheets are
    // formatted away from the user-interface thread.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t previous = uselocale(cLocale);
    va_list whole;
    va_copy(whole, args);
    // Every argument read as the C library's own parser types it, so that none is left unread
    // where printf would take it; then each conversion formatted by printf.
    const std::vector<int> types = ArgTypes(format);
    std::vector<PrintfArg> values(types.size());
    bool known = true;
    for (size_t k = 0; k < types.size(); ++k) {
        PrintfArg& a = values[k];
        a.type = types[k];
        // Clears ll before a narrower int or long is stored, so no earlier bytes remain in the
        // wider members.
        a.ll = 0;
        // The %n family: its argument is a pointer, whatever base type the flag sits on.
        if (a.type & PA_FLAG_PTR) {
            a.p = va_arg(args, void*);
            continue;
        }
        switch (BaseType(a.type)) {
        case PA_INT:
        case PA_CHAR:
            if (a.type & PA_FLAG_LONG_LONG) a.ll = va_arg(args, long long);
            else if (a.type & PA_FLAG_LONG) a.l = va_arg(args, long);
            else a.i = va_arg(args, int);
            break;
        case PA_WCHAR: a.wc = va_arg(args, wint_t); break;
        case PA_STRING:
        case PA_WSTRING:
        case PA_POINTER: a.p = va_arg(args, void*); break;
        case PA_FLOAT:
        case PA_DOUBLE:
            if (a.type & PA_FLAG_LONG_DOUBLE) a.ld = va_arg(args, long double);
            else a.d = va_arg(args, double);
            break;
        default: known = false; break;
        }
        // Reading stops at the first type it cannot take, because va_arg past it would read the
        // following arguments from the wrong places.
        if (!known) break;
    }
    std::string out;
    if (!known || !FormatConversions(out, separator, format, values)) {
        // A format printf reads only as a whole: written so, with the point it has.
        out.clear();
        AppendFormattedV(out, format, whole);
    }
    va_end(whole);
    uselocale(previous);
    return out;
}

// Whole numbers may have no separator at all; reals may have one, either ',' or '.'. So "12,5"
// gives 12.5 as a real and is refused as a whole number, "1e3" is a whole 1000, but "1.5e1" is
// refused as whole even though it is 15. number is untouched on refusal.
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

std::string QuotedPart(const std::string& text) {
    // Enough to find the value by, short enough for the status bar.
    constexpr size_t kMaxQuoted = 40;
    // A text over 40 characters keeps its first 39 and one marker character, 40 in all. Line
    // breaks and tabs become spaces so the part stays on one status line.
    std::string part = text.size() > kMaxQuoted ? text.substr(0, kMaxQuoted - 1) + "\x85" : text;
    std::replace_if(
        part.begin(), part.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return part;
}

std::string NotANumberText(const TypedField& field, const std::string& text) {
    return FillText(LoadStr(field.whole ? kFieldNotAWholeNumber : kFieldNotANumber),
                    {field.name, QuotedPart(text)});
}

// A whole field shows no decimals; otherwise it shows |decimals|, at most 9. With decimals = -2,
// 1.5 shows as "1.5" and 2 as "2"; with decimals = 2 they show as "1.50" and "2.00". The unit
// follows after a space.
std::string ShownTypedValue(const TypedField& field, double value, char separator) {
    const int decimals = field.whole ? 0 : std::clamp(std::abs(field.decimals), 0, 9);
    // Decimals given as a negative count are shown only as far as they are not 0.
    const std::string fixed =
        FormatFixedTrimmed(value, decimals, field.decimals < 0 ? 0 : decimals);
    std::string shown = LocaliseNumbers(fixed, separator);
    if (!field.unit.empty()) shown += " " + field.unit;
    return shown;
}

// number is always set to the clamped value. note is filled only when clamping changed the value,
// and then it shows the kept value as the field would show it.
TypedRead KeepTypedNumber(const TypedField& field, double value, char separator, double& number,
                          std::string& note) {
    note.clear();
    const double kept = Clamp(value, field.min, field.max);
    number = kept;
    if (kept == value) return TypedRead::Kept;
    note = FillText(LoadStr(kFieldLimit), {field.name, ShownTypedValue(field, kept, separator)});
    return TypedRead::Limited;
}

// A text of only spaces and tabs, or an empty one, reads as 0 and is then clamped. A refused text
// leaves number as it was and returns the note naming the field.
TypedRead ReadTypedField(const TypedField& field, const std::string& text, char separator,
                         double& number, std::string& note) {
    double v = 0;
    // An emptied box is read as "0", as an emptied cell is.
    const bool blank = text.find_first_not_of(" \t") == std::string::npos;
    if (!blank && !ReadTypedNumber(text, field.whole, v)) {
        note = NotANumberText(field, text);
        return TypedRead::Refused;
    }
    return KeepTypedNumber(field, v, separator, number, note);
}

// Each run of control characters becomes one space: "a\r\nb" becomes "a b". Returns false, with
// the text untouched, when there are none.
bool BlankControlCharacters(std::string& text) {
    auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::none_of(text.begin(), text.end(), control)) return false;
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!control(text[i]))
            kept += text[i];
        else if (i == 0 || !control(text[i - 1]))
            kept += ' ';
    }
    text = std::move(kept);
    return true;
}

// Each kind is named once, in the order first met; '\r' and '\n' share one name. If only tabs and
// line breaks occur, the short text naming just the field is used. Otherwise every name is listed,
// Ctrl and a letter for codes 1 to 26 (0x03 is Ctrl C), and four hex digits for 0, 27 to 31 and
// 127 (0x1B is 001B).
std::string ControlCharactersNote(const std::string& field, const std::string& text) {
    std::vector<std::string> names;
    bool others = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) continue;
        std::string name;
        if (c == '\t') {
            name = LoadStr(kTabName);
        } else if (c == '\r' || c == '\n') {
            name = LoadStr(kLineBreakName);
        } else {
            // Ctrl and a letter type the codes 1 to 26; the others are told by their code.
            others = true;
            char code[8];
            std::snprintf(code, sizeof code, "%04X", c);
            name = c >= 1 && c <= 26 ? FillText(LoadStr(kCtrlKeyName),
                                                {std::string(1, static_cast<char>('A' + c - 1))})
                                     : FillText(LoadStr(kCharacterCode), {code});
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    if (!others) return FillText(LoadStr(kControlsBlanked), {field});
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return FillText(LoadStr(kControlsNamed), {field, list});
}

std::string FieldRefusedText(const std::string& field, const std::string& reason) {
    return FillText(LoadStr(kFieldRefused), {field, reason});
}

// Returns true only when the field changed, so false means either a refused text or the same value
// typed again. An empty text stores the clamped 0.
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

// The text is clamped in user units, converted by its store code, and the result held to 16 bits.
// An unknown code is refused and leaves the field untouched.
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

// Unlike the parsers above, an empty text is refused here, not read as 0. For example, scale 10
// and "3.25" give 32.5 + 0.5, stored as 33.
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

// No rounding here: the clamped value times the scale is stored, and any difference in the double
// counts as a change.
bool ParseScaledToReal(double& field, std::string text, double min, double max, double scale) {
    double v;
    if (text.empty() || !ParseClampedNumber(text, false, min, max, v)) return false;
    return SetIfChanged(field, v * scale);
}

bool SetCharIfChanged(uint8_t& field, uint8_t value) { return SetIfChanged(field, value); }
bool SetShortIfChanged(int16_t& field, int16_t value) { return SetIfChanged(field, value); }
bool SetIntIfChanged(int32_t& field, int32_t value) { return SetIfChanged(field, value); }

// Stored 0-based and shown 1-based, each with a space before it and one more at the end: {0, 4}
// gives " 1 5 ", and an empty list gives " ".
std::string FormatIndexList(const int16_t list[], int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " " + ToText(list[i] + 1);
    return s + " ";
}

namespace {

// The parts of a text between separators; runs of separators part nothing empty.
std::vector<std::string> SplitParts(const std::string& text, const std::string& separators) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text + separators.substr(0, 1)) {
        if (separators.find(c) == std::string::npos) {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return parts;
}

// One part read as a whole number within min..max; false with the reason.
bool ReadWholePart(const std::string& part, const WholePart& what, int& value,
                   std::string& refusal) {
    double v = 0;
    if (!ReadTypedNumber(part, true, v)) {
        refusal = FillText(LoadStr(kPartNotWhole), {QuotedPart(part)});
        return false;
    }
    if (what.max < what.min) {
        refusal = FillText(LoadStr(kPartNotInProject), {what.name, QuotedPart(part)});
        return false;
    }
    if (v < what.min || v > what.max) {
        refusal = FillText(LoadStr(kPartOutOfRange),
                           {what.name, QuotedPart(part), ToText(what.min), ToText(what.max)});
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

// Every part must be 1..maxIndex + 1; parts are stored 0-based. On a refusal nothing is written to
// list, -1 is returned, and the reason goes to refusal when one is given. list must have room for
// capacity entries; a negative capacity counts as 0, and an empty text gives 0.
int16_t ParseIndexList(const std::string& text, int16_t list[], int maxIndex, int capacity,
                       std::string* refusal, const std::string& item) {
    std::string reason;
    const std::vector<std::string> parts = SplitParts(text, " \t,;");
    std::vector<int16_t> read;
    if (static_cast<int>(parts.size()) > std::max(capacity, 0)) {
        reason = FillText(LoadStr(kTooManyParts), {ToText(std::max(capacity, 0))});
    } else {
        for (const std::string& part : parts) {
            int v = 0;
            if (!ReadWholePart(part, {item, 1, maxIndex + 1}, v, reason)) break;
            read.push_back(static_cast<int16_t>(v - 1));
        }
    }
    if (!reason.empty()) {
        if (refusal) *refusal = reason;
        return -1;
    }
    std::copy(read.begin(), read.end(), list);
    return static_cast<int16_t>(read.size());
}

// All parts are first checked to be whole numbers, then their count is checked, then each range in
// order. values is replaced only when everything passes.
bool ReadWholeParts(const std::string& text, const std::string& separators,
                    const std::vector<WholePart>& parts, std::vector<int>& values,
                    std::string& refusal) {
    const std::vector<std::string> found = SplitParts(text, separators);
    // A part that is no whole number is told first: "1.234,5" is no number, not one of three.
    double v = 0;
    for (const std::string& part : found)
        if (!ReadTypedNumber(part, true, v)) {
            refusal = FillText(LoadStr(kPartNotWhole), {QuotedPart(part)});
            return false;
        }
    if (found.size() != parts.size()) {
        refusal = FillText(LoadStr(kPartCount), {ToText(static_cast<long long>(found.size())),
                                                 ToText(static_cast<long long>(parts.size()))});
        return false;
    }
    std::vector<int> read(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ReadWholePart(found[i], parts[i], read[i], refusal)) return false;
    values = std::move(read);
    return true;
}

// Repeats are dropped, keeping the first occurrence, and at most 256 indices are kept. The list is
// rotated so the smallest index comes first, then reversed unless its node outline has positive
// area. {5, 2, 9} with a clockwise outline gives {2, 5, 9}. Invalid node indices count as (0, 0),
// and a zero area also reverses. Entries past the returned count are left as they were.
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
    // One or two nodes have no area to orient, so they are only rotated.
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

// ".." or ",," is a range mark, '*' stands alone, and blanks, ',' and ';' part the rest. A single
// '.' stays inside a part, so "1.5" is refused as not whole. "1..3, 7 *" gives the parts {"1",
// "..", "3", "7", "*"}. list is replaced only on success.
bool ReadRangeList(const std::string& text, int min, int max, const std::string& item,
                   RangeList& list, std::string& refusal, std::string* besideEvery) {
    // The parts: numbers, the range marks between them and the star.
    std::vector<std::string> parts;
    std::string part;
    auto endPart = [&] {
        if (!part.empty()) parts.push_back(part);
        part.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '.' || c == ',') && i + 1 < text.size() && text[i + 1] == c) {
            endPart();
            parts.push_back("..");
            ++i;
        } else if (c == '*') {
            endPart();
            parts.push_back("*");
        } else if (c == ' ' || c == '\t' || c == ',' || c == ';') {
            endPart();
        } else {
            part += c;
        }
    }
    endPart();
    RangeList read{};
    for (size_t i = 0; i < parts.size(); ++i) {
        // The limit is tested before each part, '*' included, so a part after a full list is
        // refused.
        if (read.count == static_cast<int32_t>(read.ranges.size())) {
            refusal =
                FillText(LoadStr(kTooManyParts), {ToText(static_cast<long long>(read.count))});
            return false;
        }
        const WholePart what{item, min, max};
        auto& range = read.ranges[static_cast<size_t>(read.count)];
        if (parts[i] == "*") {
            read.every = true;
            continue;
        }
        // A range mark with no number on either side of it is a part of its own that is no
        // number.
        const bool ranged = i + 2 < parts.size() && parts[i + 1] == "..";
        int lo = 0, hi = 0;
        if (!ReadWholePart(parts[i], what, lo, refusal)) return false;
        hi = lo;
        if (ranged) {
            if (!ReadWholePart(parts[i + 2], what, hi, refusal)) return false;
            if (hi < lo) {
                refusal = FillText(LoadStr(kRangeDownwards), {ToText(lo), ToText(hi)});
                return false;
            }
            i += 2;
        }
        range = {static_cast<int16_t>(lo), static_cast<int16_t>(hi)};
        ++read.count;
    }
    // "*" with other parts is every number all the same, which holds the others; with none to
    // choose from, none.
    if (read.every) {
        // besideEvery gets the other ranges as FormatRangeList writes them, without the leading
        // space: "* 3" gives "3", and "*" alone gives "".
        if (besideEvery) {
            read.every = false;
            const std::string others = FormatRangeList(read);
            *besideEvery = others.empty() ? others : others.substr(1);
            read.every = true;
        }
        read.ranges[0] = {static_cast<int16_t>(Clamp(min, -32768, 32767)),
                          static_cast<int16_t>(Clamp(max, -32768, 32767))};
        // With every set, the list becomes the one range min..max held to 16 bits, or no range
        // when max < min. This is why RangeListContains never needs to look at the every flag.
        read.count = max < min ? 0 : 1;
    }
    list = read;
    return true;
}

// Each entry has a space before it, a range is written "lo .. hi", and a single value stands
// alone: {1..3, 7} gives " 1 .. 3 7". ReadRangeList reads this text back as the same list. At most
// 256 entries are written.
std::string FormatRangeList(const RangeList& list) {
    if (list.every) return " *";
    std::string s;
    for (int i = 0; i < list.count && i < 256; ++i) {
        const int lo = list.ranges[static_cast<size_t>(i)][0];
        const int hi = list.ranges[static_cast<size_t>(i)][1];
        s += " " + ToText(lo);
        if (lo < hi) s += " .. " + ToText(hi);
    }
    return s;
}

// Ranges are inclusive at both ends, and the first range that holds the value ends the search.
bool RangeListContains(const RangeList& list, int value) {
    for (int i = 0; i < list.count && i < 256; ++i) {
        const auto& r = list.ranges[static_cast<size_t>(i)];
        if (r[0] <= value && value <= r[1]) return true;
    }
    return false;
}

std::string BoundText(Bound bound, const std::string& number) {
    if (bound == Bound::kExact) return number;
    return (bound == Bound::kAtLeast ? ">" : "<") + number;
}
