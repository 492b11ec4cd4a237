#pragma once
// The reinforcement, strengthening and beam type tables.
#include "grids/Udtcatalog.h"
#include "model/Ucatalog.h"

template <> struct CatalogTraits<ArmRec> {
    static ModelTable<ArmRec>& Table() { return armTable; }
    static ArmRec Default() { return ArmTypeDefault(); }
    static bool Insert(int k, const ArmRec& r) { return InsertArm(k, r); }
    static bool Delete(int k, ArmRec* out) { return DeleteArm(k, out); }
    static int32_t Current() { return currentArm; }
    static constexpr int kItemKind = ikArm, kChange = ccArm, kTitle = 21801;
};

// Strengthening edits are reported as panel changes: the panels carry the strengthening.
template <> struct CatalogTraits<RipRec> {
    static ModelTable<RipRec>& Table() { return ripTable; }
    static RipRec Default() { return RipTypeDefault(); }
    static bool Insert(int k, const RipRec& r) { return InsertRip(k, r); }
    static bool Delete(int k, RipRec* out) { return DeleteRip(k, out); }
    static int32_t Current() { return currentRip; }
    static constexpr int kItemKind = ikRip, kChange = ccPan, kTitle = 21701;
};

template <> struct CatalogTraits<TrvRec> {
    static ModelTable<TrvRec>& Table() { return trvTable; }
    static TrvRec Default() { return TrvTypeDefault(); }
    static bool Insert(int k, const TrvRec& r) { return InsertTrv(k, r); }
    static bool Delete(int k, TrvRec* out) { return DeleteTrv(k, out); }
    static int32_t Current() { return currentTrv; }
    static constexpr int kItemKind = ikTrv, kChange = ccTrv, kTitle = 21601;
};

// A bar group as the cell shows it: 4 bars of 12 mm every 20 cm read "4ø12/20".
std::string BarGroupText(const BarGroup& bars);
// A bar group typed as the cell shows it ("4ø12/20") or as three numbers between blanks, read
// whole: three whole numbers within 1..512 bars, 5..32 mm and 10..700 cm. Any other text is
// refused, the reason left in refusal and the group as it was. True when the group changed.
bool ParseBarGroup(BarGroup& bars, const std::string& text, std::string& refusal);

class TdtArm : public CatalogData<ArmRec> {
public:
    TdtArm();

protected:
    void RecordCell(int column, const ArmRec& r, CellValue& value) override;
};

class ArmGridRules : public FixedFirstCatalogRules<ArmRec> {
public:
    bool BuildsColumnsOnce() const override { return true; }

protected:
    int Edit(int column, int row, ArmRec& p, const CellValue& value) override;
};

class TdtRip : public CatalogData<RipRec> {
public:
    TdtRip();
    void PrepareColumns() override;

protected:
    void RecordCell(int column, const RipRec& r, CellValue& value) override;
};

class RipGridRules : public FixedFirstCatalogRules<RipRec> {
public:
    // A reinforced plaster's bar area follows its mesh.
    bool CellLocked(int column, int row) const override;

protected:
    int Edit(int column, int row, RipRec& p, const CellValue& value) override;
};

// The position in the composite materials list of a strengthening kind and material, and
// back; -1 and false outside the list. m is the number of masonry types.
int RipMaterialPosition(int kind, int material, int m);
bool RipMaterialAt(int position, int m, short& kind, int& material);

class TdtTrv : public CatalogData<TrvRec> {
public:
    TdtTrv();

protected:
    void RecordCell(int column, const TrvRec& r, CellValue& value) override;
};

class TrvGridRules : public CatalogRules<TrvRec> {
public:
    bool BuildsColumnsOnce() const override { return true; }

protected:
    int Edit(int column, int row, TrvRec& p, const CellValue& value) override;
};
