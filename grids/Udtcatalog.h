#pragma once
// What the element-type catalogue tables share: one row per type of a catalogue, column 0 its
// 1-based number, edits that start the catalogue when it is empty, the type of the selected row
// made current, and inserts and deletes that go through the catalogue's operations (a deleted
// type becomes the start of the next insertion).
#include <cmath>
#include <optional>
#include <string>

#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

// Unit code of a column without a unit: its hint gets no label.
constexpr int32_t kNoUnit = 17;

// Per catalogue: Table(), Default() (the record a new type starts from, as the settings in
// force give it), Insert, Delete, Current(), kItemKind, kChange, kTitle, and for a catalogue
// whose types follow the settings FollowSettings(row, record, the settings it followed), which
// gives the type what those in force give it and tells a value set by the user it replaces.
// Specialised with each table.
template <class Rec> struct CatalogTraits;

template <class Rec> Rec* CatalogAt(int row) {
    ModelTable<Rec>& t = CatalogTraits<Rec>::Table();
    if (row < 0 || row >= t.count() || !t.allocated()) return nullptr;
    return t.at(row);
}

// The type deleted last in a catalogue, which the next insertions put back, with the settings
// in force when it went; none until a type is deleted, for the program's life.
template <class Rec> struct DeletedCatalogRow {
    Rec rec;
    ProjectSettings settings;
};
template <class Rec> std::optional<DeletedCatalogRow<Rec>>& CatalogDeletedRow() {
    static std::optional<DeletedCatalogRow<Rec>> held;
    return held;
}

// A new row at the 1-based position: the type deleted last, made to follow the settings now in
// force, or else a new type as they give it.
template <class Rec> bool InsertCatalogRow(int position) {
    using Traits = CatalogTraits<Rec>;
    const auto& held = CatalogDeletedRow<Rec>();
    if (!Traits::Insert(position, held ? held->rec : Traits::Default())) return false;
    if constexpr (requires(Rec& r) { Traits::FollowSettings(0, r, projectSettings); }) {
        if (Rec* r = held ? CatalogAt<Rec>(position - 1) : nullptr) {
            const TypedValueRound round;
            Traits::FollowSettings(position - 1, *r, held->settings);
        }
    }
    return true;
}

template <class Rec> bool DeleteCatalogRow(int position) {
    Rec deleted{};
    if (!CatalogTraits<Rec>::Delete(position, &deleted)) return false;
    CatalogDeletedRow<Rec>() = DeletedCatalogRow<Rec>{deleted, projectSettings};
    return true;
}

// A list pick stored when it is an item of the count items of the list.
inline bool PickListIndex(const CellValue& value, int16_t& field, int count) {
    const int i = ValueIndex(value);
    if (i < 0 || i >= count) return false;
    field = static_cast<int16_t>(i);
    return true;
}

// The name columns: at most the record's width less its terminator.
template <size_t N> int SetCatalogName(std::array<char, N>& name, const CellValue& value) {
    binio::SetText(name, ValueText(value));
    return cdEdit;
}

template <class Rec> class CatalogData : public zkData {
public:
    void GetCell(int column, int row, bool& alert, CellValue& value) override {
        (void)alert;
        const Rec* r = CatalogAt<Rec>(row);
        if (!r) return;
        if (column == 0)
            value = int32_t{row + 1};
        else
            RecordCell(column, *r, value);
    }

protected:
    template <size_t N>
    void SetCatalogTable(const std::array<ColumnDesc, N>& table, int headers, int hints) {
        SetTable(table, CatalogTraits<Rec>::Table().count(), LoadStr(CatalogTraits<Rec>::kTitle),
                 headers, hints);
    }
    // Every column but the index.
    virtual void RecordCell(int column, const Rec& r, CellValue& value) = 0;
};

template <class Rec> class CatalogRules : public RecordGridRules<> {
    using Traits = CatalogTraits<Rec>;

public:
    CatalogRules()
        : RecordGridRules({Traits::kItemKind, 1, [] { return Traits::Table().count(); },
                           [] { return int{Traits::Current()}; },
                           [] { return LoadStr(Traits::kTitle); },
                           InsertCatalogRow<Rec>, DeleteCatalogRow<Rec>}) {}
    int SetCellValue(int column, int row, const CellValue& value) override {
        // Typing into the placeholder row of an empty catalogue creates its first type.
        if (Traits::Table().count() == 0 && !InsertRecord(1)) return 0;
        Rec* p = CatalogAt<Rec>(row);
        if (!p) return CheckRow(row);
        return Finish(row, Edit(column, row, *p, value));
    }

protected:
    // Writes the value into the record; the change depth, 0 when nothing changed.
    virtual int Edit(int column, int row, Rec& p, const CellValue& value) = 0;
    virtual int Finish(int row, int depth) {
        if (depth != 0) NotifyDataChanged(Traits::kChange, depth);
        return CheckRow(row);
    }
};

// The catalogues whose first type (none) is neither deleted nor preceded by another.
template <class Rec> class FixedFirstCatalogRules : public CatalogRules<Rec> {
public:
    bool InsertRecord(int position) override {
        return position > 1 && CatalogRules<Rec>::InsertRecord(position);
    }
    bool DeleteRecord(int position) override {
        return position > 1 && CatalogRules<Rec>::DeleteRecord(position);
    }
};
