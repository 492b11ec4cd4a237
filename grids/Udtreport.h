#pragma once
// Table models that only the calculation report prints: the seismic hazard and the response
// spectra of the site, the limit values in the wall segments for one pushover case, and the two
// summaries of the checks.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "grids/Undatatab.h"

// The report sets these before building a limit-values table: the load distribution (0 linear,
// 1 constant) in element 0 and the incidence-angle index in element 2.
extern std::array<int16_t, 3> vaSiSetSelector;
// The load distribution of the next seismic-masses table: 0 linear, any other constant.
extern int16_t masSisDistribution;

class TdtMasSis : public zkData {
public:
    explicit TdtMasSis(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

// The reinforced-masonry segments of the current level with their bars.
class TdtMasArm : public zkData {
public:
    explicit TdtMasArm(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtPerSis : public zkData {
public:
    TdtPerSis();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtSpettri : public zkData {
public:
    TdtSpettri();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtVaSiSet : public zkData {
public:
    explicit TdtVaSiSet(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    bool SkipRow(int row) override;
};

class TdtQvix : public zkData {
public:
    TdtQvix();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    std::vector<int> checkSlots; // the check slot of each row
};

class TdtQvas : public zkData {
public:
    TdtQvas();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    std::vector<int> checkSlots; // the check slot of each row

private:
    // What row r compares: the slot's minimum safety factor against the demand (g).
    struct Safety {
        bool found = false;    // the check found a worst element
        bool dmDemand = false; // the D.M. 1996 demand: no q* and no return periods
        bool bound = false;    // the minimum is shown as a bound
        int limitState = 2;
        double minimum = 0, demand = 0;
    };
    Safety RowSafety(int row) const;
    // The return period of row r's capacity, none when the site hazard cannot give it. All rows
    // are looked up together at the first cell that shows one, on one reading of the hazard.
    std::optional<int> CapacityReturnPeriod(int row);
    std::vector<std::optional<int>> m_capacityReturns;
    bool m_capacityReturnsLooked = false;
};

class TdtMur;

// The masonry type table split for the report into its general and its mechanical columns:
// each column shows one column of the editable table, read through it.
class TdtMurPart : public zkData {
public:
    ~TdtMurPart() override;
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;

    struct Mirror {
        int source; // the column of the masonry type table
        int32_t width, decimals, alignment;
    };

protected:
    TdtMurPart(const std::vector<Mirror>& mirrors, int titleId, int headers, int hints);

private:
    void CopyLists();
    std::unique_ptr<TdtMur> m_mur;
    std::vector<int> m_source;
};

class TdtMurGen : public TdtMurPart {
public:
    TdtMurGen();
};

// 14 columns under NTC 2008, 12 under D.M. 1996 (which has no friction-tangent column).
class TdtMurMec : public TdtMurPart {
public:
    TdtMurMec();
};
