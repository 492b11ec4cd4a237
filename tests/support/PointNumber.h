#pragma once
// A number the program wrote with a decimal point (a DXF value, a chart's status text), read
// back the same under every locale: std::stod, atof and sscanf follow the process's locale, which
// Qt sets from the environment, and under it_IT stop at the point.
#include <charconv>
#include <limits>
#include <string_view>

// The number at the start of the text, after any blanks; NaN when there is none.
inline double PointNumber(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    double value = 0;
    if (start != std::string_view::npos &&
        std::from_chars(text.data() + start, text.data() + text.size(), value).ec == std::errc())
        return value;
    return std::numeric_limits<double>::quiet_NaN();
}
