#pragma once
// Helpers of the table tests: nodes made in code and the reals of cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "grids/Undatatab.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"

// Appends a node at each plan point (mm).
inline void AddGridNods(std::initializer_list<std::pair<int32_t, int32_t>> points) {
    for (auto [x, y] : points) {
        NodRec n{};
        n.x = x;
        n.y = y;
        ASSERT_TRUE(InsertNod(modelCounts.nodCount + 1, &n));
    }
}

// The real of a cell; a cell holding anything else fails the test.
inline double RealCell(zkData& t, int column, int row) {
    CellValue v = t.Cell(column, row);
    EXPECT_TRUE(std::holds_alternative<double>(v)) << "column " << column << " row " << row;
    return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
}
