#pragma once
// The tie checks' columns, with the string table's symbols, descriptions and units: a legend
// (no rows) has descriptions of one line and of two; rows are named "riga N" and hold numbers.
#include <string>

#include "grids/Undatatab.h"

class TieChecks : public zkData {
public:
    explicit TieChecks(int rows) {
        columns.assign(14, ColumnDesc{ckReal, 1, 60, 0, 0, 1, 1, 1, nullptr});
        columns[1].kind = ckText;
        columnCount = 14;
        rowCount = rows;
        headerBase = 60011;
        hintBase = 60031;
        title = "Verifiche sui tiranti";
    }
    void GetCell(int column, int row, bool&, CellValue& value) override {
        if (column == 1)
            value = "riga " + std::to_string(row + 1);
        else
            value = 10.0 * row + column;
    }
};
