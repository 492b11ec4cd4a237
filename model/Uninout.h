#pragma once
// Units of measure: the two unit systems, the converters between stored integers, analysis
// doubles and displayed values, the parsing of typed cell texts into stored fields and a few
// list helpers shared by the tables and windows. Every text-to-number and number-to-text
// conversion here ignores the process locale: the decimal separator is '.' unless a routine
// takes the user's as an argument, and typed texts may use either.
#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Ueedf.h"

// The unit system of every displayed value: 0 SI, 1 technical. Saved with the project.
inline int16_t& unitSystem = projectSettings.unitSystem;

// One unit system. Slots: 0 length in metres, 1 length in centimetres, 2 force, 3 moment,
// 4 line load, 5 area load, 6 unit weight, 7 stress, 8 subgrade modulus, 9 stiffness.
// The labels live in the string table; labelIds name them.
struct UnitSystemRec {
    std::array<int, 10> labelIds;
    std::array<double, 10> factors; // stored units per displayed unit (slot 9: a multiplier)
    std::array<int16_t, 10> decimals;
};

inline constexpr std::array<UnitSystemRec, 2> unitSystems = {{
    {{9400, 9401, 9404, 9405, 9406, 9407, 9408, 9409, 9410, 9411},
     {1000, 10, 101.9716, 101.9716, 101.9716, 101.9716, 101.9716, 1019.716, 101971.6, 101.9716},
     {2, 1, 2, 3, 2, 2, 2, 0, 1, 1}},
    {{9400, 9401, 9412, 9413, 9414, 9415, 9416, 9417, 9418, 9419},
     {1000, 10, 1, 1, 1, 1, 1, 10000, 1000000, 1},
     {2, 1, 0, 1, 0, 0, 0, 1, 2, 0}},
}};

// The record of the current unit system (any value other than 0 reads as technical).
const UnitSystemRec& CurrentUnitSystem();

// The displayed unit of a table column or field.
enum UnitCode : int {
    ucMetre = 0,
    ucCentimetre = 1,
    ucSquareMetre = 2,
    ucSquareCentimetre = 3,
    ucForce = 4,
    ucMoment = 5,
    ucLineLoad = 6,
    ucAreaLoad = 7,
    ucUnitWeight = 8,
    ucStress = 9,
    ucStressB = 10,
    ucSubgrade = 11,
    ucStiffness = 23,
    ucRotationalStiffness = 25, // the moment unit per radian
    ucGravity = 26,             // accelerations in g, the same in both systems
};

// How ParseCodedToShort and ParseCodedToInt scale and round a parsed value (0..24).
using StoreCode = int;

// Display decimals of the current unit system.
int16_t ForceDecimals();
int16_t MomentDecimals();
int16_t LineLoadDecimals();
int16_t AreaLoadDecimals();
int16_t UnitWeightDecimals();
int16_t StressDecimals();
int16_t SubgradeDecimals();

// Unit labels of the current unit system.
const std::string& ForceUnitLabel();
const std::string& MomentUnitLabel();
const std::string& LineLoadUnitLabel();
const std::string& AreaLoadUnitLabel();
const std::string& UnitWeightUnitLabel();
const std::string& StressUnitLabel();
const std::string& SubgradeUnitLabel();
const std::string& StiffnessUnitLabel();
// "m", "cm", "mq", "cmq" for codes 0..3; the current system's label for 4..11, 23 and 25; else "".
const std::string& UnitLabel(int code);

// The rounding rule of every stored value: trunc(x * k +- 0.5) in extended precision, the sign
// taken from x, halves away from zero; the low 32 bits of the 64-bit truncation.
int32_t RoundScaled(double x, long double k);
// Truncation toward zero, low 32 bits of the 64-bit result.
int32_t TruncToInt(double x);
// Truncation toward zero held within the 32-bit range (0 for a value that is not a number), for
// values derived from stored ones that a file may have at their extremes.
int32_t TruncSaturated(double x);

// The StoreCode routines, double to stored i32.
inline int32_t ScaleRound100B(double x) {
    return static_cast<int16_t>(static_cast<uint16_t>(RoundScaled(x, 100)));
}
inline int32_t RoundHalfAway(double x) { return RoundScaled(x, 1); }
inline int32_t ScaleRound10(double x) { return RoundScaled(x, 10); }
inline int32_t ScaleRound1000(double x) { return RoundScaled(x, 1000); }
inline int32_t ScaleRound1000B(double x) { return RoundScaled(x, 1000); }
inline int32_t TruncToIntB(double x) { return TruncToInt(x); }
inline int32_t ScaleRound100(double x) { return RoundScaled(x, 100); }
inline int32_t TruncToIntC(double x) { return TruncToInt(x); }
inline int32_t TruncToIntD(double x) { return TruncToInt(x); }
inline int32_t ScaleRound10000(double x) { return RoundScaled(x, 10000); }
inline int32_t ScaleRound1000C(double x) { return RoundScaled(x, 1000); }
inline int32_t TruncToIntE(double x) { return TruncToInt(x); }
inline int32_t ScaleRound1e6(double x) { return RoundScaled(x, 1000000); }
inline int32_t ScaleRound1000D(double x) { return RoundScaled(x, 1000); }
int32_t UserLengthMToStored(double x);
int32_t UserLengthCmToStored(double x);
int32_t UserForceToStored(double x);
int32_t UserMomentToStored(double x);
int32_t UserLineLoadToStored(double x);
int32_t UserAreaLoadToStored(double x);
int32_t UserUnitWeightToStored(double x);
int32_t UserStressToStored(double x);
int32_t UserSubgradeToStored(double x);
// The routine of a StoreCode; false for a code outside 0..24.
bool StoreCoded(double x, StoreCode code, int32_t& out);

// Conversions that do not depend on the unit system.
int32_t KnToStoredForce(double x);       // kN to kgf
int32_t NPerCm2ToStoredStress(double x); // N/cm2 to kgf/m2

// Fixed-scale readers, stored i32 to double.
inline double Unscale1000(int32_t v) { return v * 0.001; }
inline double Unscale10(int32_t v) { return v * 0.1; }
inline double Unscale100(int32_t v) { return v * 0.01; }
inline double IntToReal(int32_t v) { return v; }
inline double IntToRealB(int32_t v) { return v; }
inline double Unscale100B(int32_t v) { return v * 0.01; }
inline double Unscale100C(int32_t v) { return v * 0.01; }
inline double Unscale10000(int32_t v) { return v * 0.0001; }
inline double Unscale1e6(int32_t v) { return v * 0.000001; }
inline double StoredStressToNPerCm2(int32_t v) { return v * 0.0001 * 9.80665; }

// Stored to displayed in the current unit system.
double StoredToUserLengthM(int32_t v);
double StoredToUserLengthCm(int32_t v);
double StoredToUserForce(int32_t v);
double StoredToUserLineLoad(int32_t v);
double StoredToUserAreaLoad(int32_t v);
double StoredToUserUnitWeight(int32_t v);
double StoredToUserStress(int32_t v);
double StoredToUserSubgrade(int32_t v);

// Analysis values (cm, kgf) to displayed in the current unit system.
double MToUserLengthM(double x);
double CmToUserLengthM(double x);
double MToUserLengthCm(double x);
double CmToUserLengthCm(double x);
inline double Cm2ToM2(double x) { return x * 0.0001; }
double KgfToUserForce(double x);
double KgfCmToUserMoment(double x);
double KgfPerMToUserLineLoad(double x);
double KgfPerM2ToUserAreaLoad(double x);
double KgfPerCm2ToUserAreaLoad(double x);
double KgfPerM3ToUserUnitWeight(double x);
double KgfPerCm2ToUserStress(double x);
double KgfPerCm3ToUserSubgrade(double x);
double KgfPerCmToUserStiffness(double x);

// Locale-free conversions. TextToInt: leading blanks, an optional sign and decimal digits,
// nothing after them, inside the 32-bit range. TextToReal: leading and trailing blanks, an
// optional sign, digits with at most one '.', an optional exponent; finite values only.
bool TextToInt(std::string_view text, int32_t& out);
bool TextToReal(std::string_view text, double& out);
// A number with a fixed number of decimals and '.' as separator.
std::string FormatFixed(double value, int decimals);
// The same with at most `most` decimals, the trailing zeros past the first `least` left out: a
// value kept finer than a box usually shows is shown whole (12.345 and 12.30 with 2 and 3).
std::string FormatFixedTrimmed(double value, int most, int least);
// A text of numbers with the given decimal separator: every point or comma between two digits
// becomes it. A text with letters (a name the user typed) is returned as it is unless the
// numbers in words are asked for too.
std::string LocaliseNumbers(std::string text, char separator, bool inWords = false);
// A printf text whose real numbers (%f, %e, %g, %a) carry the given decimal separator, whatever
// the process locale; every other character, the texts of %s included, is as printf writes it
// in the C locale.
std::string FormatNumbers(char separator, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
std::string FormatNumbersV(char separator, const char* format, va_list args);
// The one reader of a number the user typed or pasted, in a table cell, a property box or a
// settings window: read whole or not at all. A real takes one decimal separator ('.' or ','), a
// whole number none; both take a sign and an exponent ("1e3"), a whole number only when the
// value it gives is whole. False for any other text, a blank one included.
bool ReadTypedNumber(const std::string& text, bool whole, double& number);
// A text the user gave as a message quotes it: whole when short, else its start and an ellipsis,
// on one line (a pasted block of cells is one text of many lines). Every note on a typed value
// quotes the text so, in the tables and the boxes alike.
std::string QuotedPart(const std::string& text);

// A number box of a window (a settings field, a property panel's box) or a number column of a
// table: the name the user is told it by, its limits in displayed units, whether it takes whole
// numbers only, and the decimals and unit label its values are shown with.
struct TypedField {
    std::string name; // Windows-1252
    double min = 0, max = 0;
    bool whole = false;
    int decimals = 0; // negative: at most that many, trailing zeros left out
    std::string unit;
};
// What became of a text typed into a field.
enum class TypedRead { Refused, Kept, Limited };
// The one reader that tells what became of a typed value, for the boxes and the table cells
// alike. A blank text is "0", any other text is read by ReadTypedNumber, and a number is held
// within the field's limits (min wins over max). number takes the value to store and is left
// alone for a refused text; note takes what the user is to be told, the field named first: why
// the text was refused (quoting at most the start of it), or the limit the value was brought
// to, with the decimal separator given and the unit; empty otherwise.
TypedRead ReadTypedField(const TypedField& field, const std::string& text, char separator,
                         double& number, std::string& note);
// The same for a value that is a number already (a table's editor gives one).
TypedRead KeepTypedNumber(const TypedField& field, double value, char separator, double& number,
                          std::string& note);
// A value as the field shows it: its decimals, the separator given and its unit.
std::string ShownTypedValue(const TypedField& field, double value, char separator);
// The note of a text the field refuses as no number, quoting the text.
std::string NotANumberText(const TypedField& field, const std::string& text);
// The note of a text a field refuses for a reason of its own (a list that names no node, a bar
// group with a diameter out of range): the field, then the reason.
std::string FieldRefusedText(const std::string& field, const std::string& reason);
// A name typed or pasted (a table's text cell): the project keeps names on one line, so every run
// of control characters in it (tabs, line breaks) becomes one blank. True when any did.
bool BlankControlCharacters(std::string& text);
// What BlankControlCharacters did to a name given as text, said of the field: the tabs and line
// breaks, or every control character found named as the user knows it ("Ctrl+A").
std::string ControlCharactersNote(const std::string& field, const std::string& text);

// Cell parsers: true when a value different from the field's was stored. The text is read by
// ReadTypedNumber (whole for the short and int parsers, real for the others); an empty text is
// 0 for all but the scaled ones, which refuse it. min and max are in displayed units and clamp
// the parsed value before any conversion (min wins over max). A 16-bit field takes a value
// beyond its range as its nearest bound, never by its low bits.
bool ParseShortClamped(int16_t& field, std::string text, int16_t min, int16_t max);
bool ParseIntClamped(int32_t& field, std::string text, int32_t min, int32_t max);
bool ParseCodedToShort(int16_t& field, std::string text, StoreCode code, double min, double max);
bool ParseCodedToInt(int32_t& field, std::string text, StoreCode code, double min, double max);
bool ParseScaledToShort(int16_t& field, std::string text, double min, double max, double scale);
bool ParseScaledToInt(int32_t& field, std::string text, double min, double max, double scale);
bool ParseScaledToReal(double& field, std::string text, double min, double max, double scale);
bool SetCharIfChanged(uint8_t& field, uint8_t value);
bool SetShortIfChanged(int16_t& field, int16_t value);
bool SetIntIfChanged(int32_t& field, int32_t value);

// Lists of 0-based indices shown as 1-based numbers.
std::string FormatIndexList(const int16_t list[], int n);
// A typed list read whole: blanks, commas and semicolons part its numbers, and every part must
// be a whole number from 1 to maxIndex + 1, at most capacity of them. Returns how many were
// read, or -1 for a text refused, whose reason (naming the part, what it is and its range)
// goes into refusal when given; the list is then left alone. An empty text is a list of none.
// item is the word a number of the list is told by ("nodo", "pannello").
int16_t ParseIndexList(const std::string& text, int16_t list[], int maxIndex, int capacity,
                       std::string* refusal = nullptr, const std::string& item = {});
// The parts of a typed text, split at every character that is one of the separators: each part
// is read as a whole number within its limits. False, with the reason, for a part that is no
// whole number, one out of its range, or a count of parts other than the names given; names
// are what the parts are told by.
struct WholePart {
    std::string name;
    int min, max;
};
bool ReadWholeParts(const std::string& text, const std::string& separators,
                    const std::vector<WholePart>& parts, std::vector<int>& values,
                    std::string& refusal);
// The canonical node order of a floor polygon: repeated nodes dropped, the lowest index first,
// counter-clockwise. Returns the number of unique nodes.
int16_t NormalizeNodPolygon(int16_t list[], int n);
bool SameShortLists(int countA, const int16_t listA[], int countB, const int16_t listB[]);
bool ContainsShort(const int16_t list[], int n, int16_t value);
int IndexOfShort(const int16_t list[], int n, int16_t value);

// Inclusive ranges of whole numbers (the level and wall selections of the print composers).
struct RangeList {
    std::array<std::array<int16_t, 2>, 256> ranges; // lo, hi
    int32_t count;
    bool every; // read from "*": the one range is min..max, if any
};
// A typed list of numbers and ranges read whole, as a table reads a list of nodes: blanks,
// commas and semicolons part it, ".." (or ",,", as typed where the comma is the decimal
// separator) joins two numbers into a range, and "*" is every number from min to max (none when
// max is below min). Every
// number must be whole and within min..max, every range go upwards, and there be at most 256
// parts. False for a text refused, whose reason (naming the part, what it is and its range)
// goes into refusal; the list is then left alone. An empty text is a list of none. item is the
// word a number of the list is told by ("livello", "parete"). Parts beside "*" are read and
// checked as any, and add nothing to it: their list as a box shows it goes into *besideEvery,
// for the user to be told (empty when "*" stands alone or is not there).
bool ReadRangeList(const std::string& text, int min, int max, const std::string& item,
                   RangeList& list, std::string& refusal, std::string* besideEvery = nullptr);
// The list as a box shows it (" 1 3 .. 5", " *"); reading it again gives the same list.
std::string FormatRangeList(const RangeList& list);
bool RangeListContains(const RangeList& list, int value);

// Whether a result is a value or a bound the computation stopped at: at least (">") or at most
// ("<") the number it holds.
enum class Bound { kExact, kAtLeast, kAtMost };
// The text of a value that may be a bound: its number's text as it is, or after ">" or "<".
std::string BoundText(Bound bound, const std::string& number);
