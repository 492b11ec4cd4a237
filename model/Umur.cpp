#include "model/Umur.h"

#include "model/Ueedf.h"
#include "resources/Ustrings.h"

MurRec murDefault;

namespace {

void RenumberMur(int first, int d) {
    for (int lv = 0; lv < 12; ++lv)
        for (PanRec& p : panTables[lv])
            if (p.kind == 1) RenumberRef(p.type, first, d);
    for (RipRec& r : ripTable)
        if (r.ripKind == 1) RenumberRef(r.material, first, d);
    for (FndRec& f : fndTable) {
        RenumberRef(f.webMur, first, d);
        RenumberRef(f.flangeMur, first, d);
    }
    for (NodRec& n : nodTable)
        for (int16_t& m : n.murShown) RenumberRef(m, first, d);
}

} // namespace

bool MurInUse(int m) {
    for (int lv = 0; lv < 12; ++lv)
        for (const PanRec& p : panTables[lv])
            if (p.kind == 1 && p.type == m) return true;
    for (const RipRec& r : ripTable)
        if (r.ripKind == 1 && r.material == m) return true;
    for (const FndRec& f : fndTable)
        if (f.webMur == m || f.flangeMur == m) return true;
    return false;
}

bool AllocMurTable() {
    murTable.setDefault(&murDefault);
    return murTable.Alloc();
}
bool GrowMurTable() { return murTable.Grow(); }
void FreeMurTable() { murTable.Free(); }

bool InsertMur(int k, const MurRec& rec) {
    return TableInsert(murTable, k, rec, {ikMur, ccMur, cdModel}, RenumberMur);
}

bool DeleteMur(int k, MurRec* out) {
    return TableDelete(
        murTable, k, out, {ikMur, ccMur, cdModel}, LoadStr(40600),
        [](int idx, std::string& text) {
            bool used = MurInUse(idx);
            if (used) text = LoadStr(40601);
            return used;
        },
        RenumberMur);
}
