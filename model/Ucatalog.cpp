#include "model/Ucatalog.h"

#include <string>

#include "model/Ueedf.h"
#include "resources/Ustrings.h"

// Static default records that allocation copies into slot 0 of each catalogue.
AprRec aprDefault;
ArmRec armDefault;
CorRec corDefault;
FndRec fndDefault;
ImpRec impDefault;
TrvRec trvDefault;
RipRec ripDefault;

namespace {

template <class F> void ForEachPan(F f) {
    for (int lv = 0; lv < 12; ++lv)
        for (int i = 0; i < panTables[lv].count() && panTables[lv].allocated(); ++i)
            f(lv, i, panTables[lv][i]);
}

template <class F> void ForEachSol(F f) {
    for (int lv = 0; lv < 12; ++lv)
        for (SolRec& s : solTables[lv]) f(s);
}

int OpeningCount(const PanRec& p) { return p.openingCount < 0 ? 0 : p.openingCount > 8 ? 8 : p.openingCount; }

// The first panel (level order, then panel order) whose reference matches, for the refusal text.
template <class Pred> bool FindPan(Pred pred, int& level, int& index) {
    bool found = false;
    ForEachPan([&](int lv, int i, PanRec& p) {
        if (!found && pred(p)) {
            found = true;
            level = lv;
            index = i;
        }
    });
    return found;
}

const std::string kNoText;

} // namespace

bool AllocAprTable() { aprTable.setDefault(&aprDefault); return aprTable.Alloc(); }
bool GrowAprTable() { return aprTable.Grow(); }
void FreeAprTable() { aprTable.Free(); }

bool InsertApr(int k, const AprRec& rec) {
    return TableInsert(aprTable, k, rec, {ikApr, ccApr, cdTopology}, [](int first, int d) {
        ForEachPan([&](int, int, PanRec& p) {
            for (int a = 0; a < OpeningCount(p); ++a) RenumberRef(p.aprs[a].aprType, first, d);
        });
    });
}

bool DeleteApr(int k, AprRec* out) {
    return TableDelete(
        aprTable, k, out, {ikApr, ccApr, cdTopology}, kNoText,
        [](int idx, std::string& text) {
            int lv, i;
            bool used = FindPan([&](const PanRec& p) {
                for (int a = 0; a < OpeningCount(p); ++a)
                    if (p.aprs[a].aprType == idx) return true;
                return false;
            }, lv, i);
            if (used) text = LoadStr(30215);
            return used;
        },
        [](int first, int d) {
            ForEachPan([&](int, int, PanRec& p) {
                for (int a = 0; a < OpeningCount(p); ++a) RenumberRef(p.aprs[a].aprType, first, d);
            });
        });
}

bool AllocArmTable() { armTable.setDefault(&armDefault); return armTable.Alloc(); }
bool GrowArmTable() { return armTable.Grow(); }
void FreeArmTable() { armTable.Free(); }

namespace {
void RenumberArm(int first, int d) {
    for (MurRec& m : murTable) RenumberRef(m.armType, first, d);
}
} // namespace

bool InsertArm(int k, const ArmRec& rec) {
    // Reference 0 means "unreinforced": a type put before it would reinforce every masonry.
    if (k == 1) return false;
    return TableInsert(armTable, k, rec, {ikArm, ccArm, cdModel}, RenumberArm);
}

bool DeleteArm(int k, ArmRec* out) {
    return TableDelete(
        armTable, k, out, {ikArm, ccArm, cdModel}, kNoText,
        [](int idx, std::string&) {
            for (const MurRec& m : murTable)
                if (m.armType == idx) return true;
            return false;
        },
        RenumberArm);
}

bool AllocCorTable() { corTable.setDefault(&corDefault); return corTable.Alloc(); }
bool GrowCorTable() { return corTable.Grow(); }
void FreeCorTable() { corTable.Free(); }

namespace {
void RenumberCor(int first, int d) {
    ForEachPan([&](int, int, PanRec& p) { RenumberRef(p.corType, first, d); });
}
} // namespace

bool InsertCor(int k, const CorRec& rec) {
    return TableInsert(corTable, k, rec, {ikCor, ccCor, cdModel}, RenumberCor);
}

bool DeleteCor(int k, CorRec* out) {
    return TableDelete(
        corTable, k, out, {ikCor, ccCor, cdModel}, kNoText,
        [](int idx, std::string&) {
            int lv, i;
            return FindPan([&](const PanRec& p) { return p.corType == idx; }, lv, i);
        },
        RenumberCor);
}

bool AllocFndTable() { fndTable.setDefault(&fndDefault); return fndTable.Alloc(); }
bool GrowFndTable() { return fndTable.Grow(); }
void FreeFndTable() { fndTable.Free(); }

namespace {
void RenumberFnd(int first, int d) {
    ForEachPan([&](int, int, PanRec& p) {
        if (p.kind == 0) RenumberRef(p.type, first, d);
    });
}
} // namespace

bool InsertFnd(int k, const FndRec& rec) {
    return TableInsert(fndTable, k, rec, {ikFnd, ccFnd, cdTopology}, RenumberFnd);
}

bool DeleteFnd(int k, FndRec* out) {
    return TableDelete(
        fndTable, k, out, {ikFnd, ccFnd, cdTopology}, LoadStr(30370),
        [](int idx, std::string& text) {
            int lv, i;
            bool used = FindPan([&](const PanRec& p) { return p.kind == 0 && p.type == idx; }, lv, i);
            if (used) text = LoadStr(30371);
            return used;
        },
        RenumberFnd);
}

bool AllocImpTable() { impTable.setDefault(&impDefault); return impTable.Alloc(); }
bool GrowImpTable() { return impTable.Grow(); }
void FreeImpTable() { impTable.Free(); }

namespace {
void RenumberImp(int first, int d) {
    ForEachSol([&](SolRec& s) { RenumberRef(s.impType, first, d); });
}
} // namespace

bool InsertImp(int k, const ImpRec& rec) {
    return TableInsert(impTable, k, rec, {ikImp, ccImp, cdModel}, RenumberImp);
}

bool DeleteImp(int k, ImpRec* out) {
    return TableDelete(
        impTable, k, out, {ikImp, ccImp, cdModel}, LoadStr(30398),
        [](int idx, std::string& text) {
            bool used = false;
            ForEachSol([&](SolRec& s) { used = used || s.impType == idx; });
            if (used) text = LoadStr(30399);
            return used;
        },
        RenumberImp);
}

bool AllocTrvTable() { trvTable.setDefault(&trvDefault); return trvTable.Alloc(); }
bool GrowTrvTable() { return trvTable.Grow(); }
void FreeTrvTable() { trvTable.Free(); }

namespace {
void RenumberTrv(int first, int d) {
    ForEachPan([&](int, int, PanRec& p) {
        if (p.kind == 2) RenumberRef(p.type, first, d);
    });
}
} // namespace

bool InsertTrv(int k, const TrvRec& rec) {
    return TableInsert(trvTable, k, rec, {ikTrv, ccTrv, cdModel}, RenumberTrv);
}

bool DeleteTrv(int k, TrvRec* out) {
    return TableDelete(
        trvTable, k, out, {ikTrv, ccTrv, cdModel}, LoadStr(30540),
        [](int idx, std::string& text) {
            int lv, i;
            bool used = FindPan([&](const PanRec& p) { return p.kind == 2 && p.type == idx; }, lv, i);
            if (used) text = LoadStr(30541) + std::to_string(lv) + " ]";
            return used;
        },
        RenumberTrv);
}

bool AllocRipTable() { ripTable.setDefault(&ripDefault); return ripTable.Alloc(); }
bool GrowRipTable() { return ripTable.Grow(); }
void FreeRipTable() { ripTable.Free(); }

namespace {
void RenumberRip(int first, int d) {
    ForEachPan([&](int, int, PanRec& p) { RenumberRef(p.ripType, first, d); });
}
} // namespace

bool InsertRip(int k, const RipRec& rec) {
    // Reference 0 means "no strengthening": a type put before it would strengthen every panel.
    if (k == 1) return false;
    return TableInsert(ripTable, k, rec, {ikRip, ccRip, cdModel}, RenumberRip);
}

bool DeleteRip(int k, RipRec* out) {
    return TableDelete(
        ripTable, k, out, {ikRip, ccRip, cdModel}, LoadStr(30490),
        [](int idx, std::string& text) {
            int lv, i;
            bool used = FindPan([&](const PanRec& p) { return p.ripType == idx; }, lv, i);
            if (used)
                text = LoadStr(30491) + std::to_string(i + 1) + LoadStr(30492) +
                       std::to_string(lv) + "]";
            return used;
        },
        RenumberRip);
}
