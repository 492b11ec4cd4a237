#pragma once
// The masonry type table: its edits drive the automatic correlations of the masonry catalogue
// unless a type is locked.
#include "grids/Udtcatalog.h"
#include "model/Umur.h"
#include "shell/Usettings.h"

template <> struct CatalogTraits<MurRec> {
    static ModelTable<MurRec>& Table() { return murTable; }
    static MurRec Default() { return MurTypeDefault(); }
    static bool Insert(int k, const MurRec& r) { return InsertMur(k, r); }
    static bool Delete(int k, MurRec* out) { return DeleteMur(k, out); }
    static void FollowSettings(int row, MurRec& r, const ProjectSettings& former) {
        FollowMurSettings(row, r, former);
    }
    static int32_t Current() { return currentMur; }
    static constexpr int kItemKind = ikMur, kChange = ccMur, kTitle = 21001;
};

// The column layout of a code: 28 columns under NTC 2008, 26 under D.M. 1996.
bool MurLayoutIsNtc(int normativeCode);

class TdtMur : public CatalogData<MurRec> {
public:
    // The layout follows the code in force when the table is made, or the one given.
    TdtMur();
    explicit TdtMur(bool ntc);
    void PrepareColumns() override;
    // A field of the record as its column shows it, whether or not the column applies to it.
    void FieldCell(int column, const MurRec& r, CellValue& value) const;

protected:
    void RecordCell(int column, const MurRec& r, CellValue& value) override;

private:
    bool m_ntc;
};

// The values of a masonry type (row 0-based) that a reset of its defaults replaced, both codes',
// told in one note, old and new as their columns show them: each one that was not what the same
// reset gave the type before the edit (`former`: one the user typed, or one a file brought) and
// that changed; f, fv, E and G when the type held them locked. What the reset gave follows in
// silence.
void TellReplacedMurValues(int row, const MurRec& before, const MurRec& former, const MurRec& now);

class MurGridRules : public CatalogRules<MurRec> {
public:
    MurGridRules();
    // f, fv, E and G belong to the correlation unless the type is locked.
    bool CellLocked(int column, int row) const override;

protected:
    int Edit(int column, int row, MurRec& p, const CellValue& value) override;
    // An edit that changed nothing (the value the cell held typed again) says nothing.
    int Finish(int row, int depth) override;

private:
    bool m_ntc;
    MurRec m_old{};
};

// The four reference sets of the popup menu, applied to the current masonry type.
enum MurDefaultSet { mdExistingNtc08, mdExistingOpcm, mdNewNtc08, mdNewDm87 };
void ApplyMurDefaultSet(MurDefaultSet set);
