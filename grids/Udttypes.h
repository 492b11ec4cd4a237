/*
 * Gives each of the four record types AprRec, CorRec, FndRec and ImpRec a CatalogTraits
 * specialization that ties it to its global table, default record, insert and delete functions,
 * current index and three constants. The generic CatalogData and CatalogRules templates can then
 * handle any of them through one interface. Each record type also gets two classes here: a data
 * class, whose RecordCell turns a record into the value of one column, and a rules class, whose
 * Edit writes an entered cell value back into a record.
 */
#pragma once
// The opening, ring-beam, foundation and floor-deck type tables.
#include "grids/Udtcatalog.h"
#include "model/Ucatalog.h"

template <> struct CatalogTraits<AprRec> {
    static ModelTable<AprRec>& Table() { return aprTable; }
    static AprRec Default() { return AprTypeDefault(); }
    static bool Insert(int k, const AprRec& r) { return InsertApr(k, r); }
    static bool Delete(int k, AprRec* out) { return DeleteApr(k, out); }
    // Reads the global at each call, so it follows later changes to the current index rather than
    // a value captured earlier.
    static int32_t Current() { return currentApr; }
    // Compile-time constants read from the type alone, without an instance; each of the four
    // specializations supplies all three.
    static constexpr int kItemKind = ikApr, kChange = ccApr, kTitle = 21401;
};

template <> struct CatalogTraits<CorRec> {
    static ModelTable<CorRec>& Table() { return corTable; }
    static CorRec Default() { return CorTypeDefault(); }
    static bool Insert(int k, const CorRec& r) { return InsertCor(k, r); }
    static bool Delete(int k, CorRec* out) { return DeleteCor(k, out); }
    static int32_t Current() { return currentCor; }
    static constexpr int kItemKind = ikCor, kChange = ccCor, kTitle = 21501;
};

template <> struct CatalogTraits<FndRec> {
    static ModelTable<FndRec>& Table() { return fndTable; }
    static FndRec Default() { return FndTypeDefault(); }
    static bool Insert(int k, const FndRec& r) { return InsertFnd(k, r); }
    static bool Delete(int k, FndRec* out) { return DeleteFnd(k, out); }
    static int32_t Current() { return currentFnd; }
    static constexpr int kItemKind = ikFnd, kChange = ccFnd, kTitle = 21201;
};

template <> struct CatalogTraits<ImpRec> {
    static ModelTable<ImpRec>& Table() { return impTable; }
    static ImpRec Default() { return ImpTypeDefault(); }
    static bool Insert(int k, const ImpRec& r) { return InsertImp(k, r); }
    static bool Delete(int k, ImpRec* out) { return DeleteImp(k, out); }
    static int32_t Current() { return currentImp; }
    static constexpr int kItemKind = ikImp, kChange = ccImp, kTitle = 21301;
};

class TdtApr : public CatalogData<AprRec> {
public:
    TdtApr();

protected:
    void RecordCell(int column, const AprRec& r, CellValue& value) override;
};

class AprGridRules : public CatalogRules<AprRec> {
public:
    // Among the rules classes shown, only the Apr rules override this, and TdtApr is likewise the
    // only data class here without its own PrepareColumns.
    bool BuildsColumnsOnce() const override { return true; }

protected:
    int Edit(int column, int row, AprRec& p, const CellValue& value) override;
};

class TdtCor : public CatalogData<CorRec> {
public:
    TdtCor();
    void PrepareColumns() override;

protected:
    void RecordCell(int column, const CorRec& r, CellValue& value) override;
};

class CorGridRules : public CatalogRules<CorRec> {
protected:
    int Edit(int column, int row, CorRec& p, const CellValue& value) override;
};

class TdtFnd : public CatalogData<FndRec> {
public:
    TdtFnd();
    void PrepareColumns() override;

protected:
    void RecordCell(int column, const FndRec& r, CellValue& value) override;
};

class FndGridRules : public CatalogRules<FndRec> {
protected:
    int Edit(int column, int row, FndRec& p, const CellValue& value) override;
    // Only the foundation rules add a Finish step on top of the per-cell Edit.
    int Finish(int row, int depth) override;
};

class TdtImp : public CatalogData<ImpRec> {
public:
    TdtImp();
    void PrepareColumns() override;

protected:
    void RecordCell(int column, const ImpRec& r, CellValue& value) override;
};

class ImpGridRules : public CatalogRules<ImpRec> {
protected:
    int Edit(int column, int row, ImpRec& p, const CellValue& value) override;
};
