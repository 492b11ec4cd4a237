/*
 * Splits the editable masonry-type table for the report into read-only views that each show chosen
 * columns of an owned TdtMur. The constructor copies each chosen column's descriptor and overrides
 * its width, decimals and alignment. GetCell and PrepareColumns then read cells and lists through
 * the owned table, one shown column per source column. TdtMurMec picks its column range and its
 * header and hint bases from whether the code uses the NTC layout.
 */
#include "grids/Udtmur.h"
#include "grids/Udtreport.h"

namespace {

constexpr int kGenTitle = 55000, kMecTitle = 55100;

} // namespace

// m_source must keep the same order as columns: shown column i reads source column m_source[i].
// The call to at() throws on a source column outside the owned table.
TdtMurPart::TdtMurPart(const std::vector<Mirror>& mirrors, int titleId, int headers, int hints)
    : m_mur(std::make_unique<TdtMur>()) {
    for (const Mirror& m : mirrors) {
        m_source.push_back(m.source);
        ColumnDesc c = m_mur->columns.at(static_cast<size_t>(m.source));
        c.width = m.width;
        c.decimals = m.decimals;
        c.alignment = m.alignment;
        c.readOnly = 1;
        columns.push_back(std::move(c));
    }
    columnCount = static_cast<int32_t>(columns.size());
    // The row count is read once here, from the owned table as it stands.
    rowCount = m_mur->rowCount;
    title = LoadStr(titleId);
    headerBase = headers;
    hintBase = hints;
}

TdtMurPart::~TdtMurPart() = default;

void TdtMurPart::GetCell(int column, int row, bool& alert, CellValue& value) {
    if (column < 0 || column >= columnCount) return;
    m_mur->GetCell(m_source[static_cast<size_t>(column)], row, alert, value);
}

void TdtMurPart::PrepareColumns() {
    // The owned table refreshes its lists first, so the lists copied below are current.
    m_mur->PrepareColumns();
    for (size_t i = 0; i < m_source.size(); ++i)
        columns[i].list = m_mur->columns.at(static_cast<size_t>(m_source[i])).list;
}

TdtMurGen::TdtMurGen()
    : TdtMurPart({{2, 120, 0, 0},
                  {3, 100, 0, 0},
                  {4, 50, 0, 0},
                  {5, 50, 0, 0},
                  {6, 44, 0, 0},
                  {7, 28, 0, 0},
                  {8, 28, 0, 0},
                  {9, 28, 0, 0},
                  {10, 28, 0, 0},
                  {11, 38, 1, 0},
                  {12, 34, 1, 0},
                  {13, 34, 1, 0}},
                 kGenTitle, kGenTitle + 11, kGenTitle + 41) {}

namespace {

// Name, quality index, f, fv, E, G, the four factors, then the code's own columns.
std::vector<TdtMurPart::Mirror> MecMirrors(bool ntc) {
    std::vector<TdtMurPart::Mirror> m = {{2, 120, 0, 0}, {15, 30, 0, 2}, {16, 44, 1, 1},
                                         {17, 44, 1, 1}, {18, 50, 0, 1}, {19, 44, 0, 1}};
    // NTC adds sources 20..27, eight columns for 14 in all; D.M. 1996 adds sources 20..25, six
    // columns for 12.
    const int last = ntc ? 27 : 25;
    for (int source = 20; source <= last; ++source)
        m.push_back({source, 34, 2, 1});
    return m;
}

} // namespace

// The header and hint bases are 55111 and 55141 under NTC, and 55211 and 55241 otherwise.
TdtMurMec::TdtMurMec()
    : TdtMurPart(MecMirrors(MurLayoutIsNtc(projectSettings.normativeCode)), kMecTitle,
                 MurLayoutIsNtc(projectSettings.normativeCode) ? kMecTitle + 11 : kMecTitle + 111,
                 MurLayoutIsNtc(projectSettings.normativeCode) ? kMecTitle + 41 : kMecTitle + 141) {
}
