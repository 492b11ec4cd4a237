#include "drawings/Utbcur.h"

#include <algorithm>

#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrNotChanged = 61208;

// The change depth of several fields is the deepest among them: a ring-beam change followed by
// a load change still drops the wall model.
void Deepen(int& depth, int fieldDepth) { depth = std::max(depth, fieldDepth); }

// Copies the template's field when its box is ticked and the value differs.
template <class T> void CopyIf(bool ticked, T& field, const T& value, int fieldDepth, int& depth) {
    if (!ticked || field == value) return;
    field = value;
    Deepen(depth, fieldDepth);
}

// Copies the field whenever its box is ticked.
template <class T> void CopyAlways(bool ticked, T& field, const T& value, int& depth) {
    if (!ticked) return;
    field = value;
    Deepen(depth, cdModel);
}

// Element k (1-based) of a level's table; null when there is none.
template <class Tables> auto* LevelRec(Tables& tables, int level, int k) {
    return tables[static_cast<size_t>(std::clamp(level, 0, 11))].at(k - 1);
}

// What the panel template was before level 0 made it a foundation strip, and whether the user
// chose the foundation kind above level 0; kept while the panel windows come and go.
struct PanTemplateKind {
    bool known = false;
    int16_t kind = pkWall, type = 0;
    bool foundationChosen = false;
} panTemplateKind;

} // namespace

void FitPanTemplateToLevel(int level) {
    PanRec& t = panTemplate;
    PanTemplateKind& was = panTemplateKind;
    if (level == 0) {
        was.foundationChosen = false;
        if (t.kind == pkFoundation) return;
        was = {true, t.kind, t.type, false};
        t.kind = pkFoundation;
        return;
    }
    if (t.kind != pkFoundation) {
        was.foundationChosen = false;
        return;
    }
    // A copy of a foundation strip of this level (a click with Ctrl on it) is the user's too.
    const PanRec* current = LevelRec(panTables, level, currentPan);
    if (current && current->kind == pkFoundation && current->align == t.align &&
        current->type == t.type)
        was.foundationChosen = true;
    if (was.foundationChosen) return;
    const int types = was.kind == pkBeam ? trvTable.count() : murTable.count();
    if (was.known && was.type >= 0 && was.type < types) {
        t.kind = was.kind;
        t.type = was.type;
    } else {
        RaiseFoundationToWall(&t);
    }
    was.known = false;
    UpdatePanThickness(&t);
}

void PanTemplateKindChosen(int level) {
    panTemplateKind.foundationChosen = level > 0 && panTemplate.kind == pkFoundation;
}

int ApplyNodTemplate(int k, const NodApplyBoxes& boxes) {
    NodRec* n = nodTable.at(k - 1);
    if (!n) return 0;
    if (boxes.changeMur) {
        UpdateNodMur(n, std::clamp(currentLiv, 0, 11));
        if (frmDisPia) PostFormRequest(frmDisPia, rqRefresh);
        return 0;
    }
    if (!boxes.lockX) nodTemplate.x = n->x;
    if (!boxes.lockY) nodTemplate.y = n->y;
    if (nodTemplate.x == n->x && nodTemplate.y == n->y) return 0;
    switch (MergeNod(k, nodTemplate.x, nodTemplate.y)) {
    case NodMerge::NothingNear:
        break;
    case NodMerge::Merged:
        return cdTopology;
    // No to the question, or a refusal, leaves the node and the results.
    case NodMerge::Declined:
    case NodMerge::Refused:
        return 0;
    }
    // No to the question of what the move would remove keeps the node and the results.
    if (!MoveNod(k, nodTemplate.x, nodTemplate.y)) return 0;
    NotifyDataChanged(ccNod, cdTopology);
    return cdTopology;
}

int ApplyPanTemplate(int k, int level, const PanApplyBoxes& b) {
    PanRec* p = LevelRec(panTables, level, k);
    if (!p) return 0;
    const PanRec before = *p;
    const PanRec& t = panTemplate;
    int depth = 0;
    if (b.ti && p->kind != t.kind) {
        p->kind = t.kind;
        UpdatePanThickness(p);
        if (p->kind != pkWall) p->openingCount = 0;
        Deepen(depth, cdModel);
    }
    CopyIf(b.sp, p->coreThick, t.coreThick, cdModel, depth);
    CopyIf(b.ff, p->fixedEdge, t.fixedEdge, cdTopology, depth);
    CopyIf(b.df && p->fixedEdge == kFixedLineAssigned, p->axisOffset, t.axisOffset, cdModel, depth);
    CopyIf(b.co, p->corType, t.corType, cdTopology, depth);
    CopyIf(b.ffc, p->corAlign, t.corAlign, cdModel, depth);
    CopyIf(b.cp, p->lineLoad, t.lineLoad, cdModel, depth);
    CopyIf(b.po, p->pretensionH, t.pretensionH, cdModel, depth);
    CopyIf(b.pv, p->pretensionV, t.pretensionV, cdModel, depth);
    // A type reference means a catalogue of the panel's own kind; level 0 holds foundations.
    if (p->kind == t.kind && (level > 0 || p->kind == pkFoundation))
        CopyIf(b.mu, p->type, t.type, cdModel, depth);
    UpdatePanDerived(p);
    if (b.trip) {
        const int16_t left = p->layerLeft, right = p->layerRight, rip = p->ripType;
        p->ripType = t.ripType;
        const RipRec* r = ripTable.at(t.ripType);
        const int kind = r ? r->ripKind : 0;
        if (kind == 0 || kind == 3 || kind == 4) {
            p->layerLeft = p->layerRight = 0;
        } else {
            if (b.sps) p->layerLeft = t.layerLeft;
            if (b.spd) p->layerRight = t.layerRight;
        }
        UpdatePanDerived(p);
        if (left != p->layerLeft || right != p->layerRight || rip != p->ripType)
            Deepen(depth, cdModel);
    }
    CopyIf(b.tiz, p->injection, t.injection, cdModel, depth);
    if (depth == 0) return 0;
    // No to what the change would remove keeps the panel and the results.
    if (!ModifyPanAsked(k, level, before)) return 0;
    NotifyDataChanged(ccPan, depth);
    SelectCurrent(ikPan, k);
    return depth;
}

int ApplySolTemplate(int k, int level, const SolApplyBoxes& b) {
    SolRec* s = LevelRec(solTables, level, k);
    if (!s) return 0;
    int depth = 0;
    CopyAlways(b.ti, s->impType, solTemplate.impType, depth);
    CopyAlways(b.alfa, s->joistAngle, solTemplate.joistAngle, depth);
    CopyAlways(b.cp, s->permLoad, solTemplate.permLoad, depth);
    CopyAlways(b.ca, s->varLoad, solTemplate.varLoad, depth);
    if (depth == 0) return 0;
    ModifySol(level, k);
    NotifyDataChanged(ccSol, depth);
    return depth;
}

int ApplyAprTemplate(int k, int j, const AprApplyBoxes& b) {
    const int level = std::clamp(currentLiv, 0, 11);
    PanRec* p = LevelRec(panTables, level, k);
    if (!p || j < 1 || j > std::clamp<int>(p->openingCount, 0, kMaxPanAprs)) return 0;
    AprEntry copy = p->aprs[static_cast<size_t>(j - 1)];
    int depth = 0;
    CopyAlways(b.ti, copy.aprType, aprEntryTemplate.aprType, depth);
    CopyAlways(b.ff, copy.aprEdge, aprEntryTemplate.aprEdge, depth);
    if (b.x) {
        copy.centre = AprAbscissaStored(k, level, aprTemplateAbscissa);
        Deepen(depth, cdTopology);
    }
    if (b.y) {
        copy.sill = aprEntryTemplate.sill;
        Deepen(depth, cdTopology);
    }
    if (depth == 0 || !AprFitsInPan(&copy, k, j, level)) return 0;
    p->aprs[static_cast<size_t>(j - 1)] = copy;
    NotifyDataChanged(ccPan, depth);
    return depth;
}

int ApplyTirTemplate(int k, int level, const TirApplyBoxes& b) {
    TirRec* t = LevelRec(tirTables, level, k);
    if (!t) return 0;
    const TirRec& s = tirTemplate;
    // An end put past its wall's end is refused, as where it is typed in the ties table: the tie
    // keeps every value.
    for (int end = 0; end < 2; ++end) {
        if (!(end == 0 ? b.xi : b.xj)) continue;
        const size_t e = static_cast<size_t>(end);
        const TirEndCheck check = CheckTirEndAt(level, k - 1, end, t->pans[e], s.abscissas[e]);
        if (check.fault != TirEndFault::PastWallEnd) continue;
        statusText = FillText(LoadStr(kStrNotChanged), {TirEndFaultText(end, check)});
        return 0;
    }
    int depth = 0;
    CopyAlways(b.xi, t->abscissas[0], s.abscissas[0], depth);
    CopyAlways(b.xj, t->abscissas[1], s.abscissas[1], depth);
    CopyAlways(b.fe, t->steelType, s.steelType, depth);
    CopyAlways(b.df, t->diameter, s.diameter, depth);
    CopyAlways(b.an, t->anchorType, s.anchorType, depth);
    CopyAlways(b.b, t->anchorWidth, s.anchorWidth, depth);
    CopyAlways(b.h, t->anchorHeight, s.anchorHeight, depth);
    if (depth == 0) return 0;
    RefitTir(level, k);
    NotifyDataChanged(ccTir, depth);
    SelectCurrent(ikTir, k);
    if (const std::string note = TirLengthNote(level, k - 1); !note.empty()) statusText = note;
    return depth;
}

bool SetRipThicknesses(PanRec& t, bool tripTicked) {
    const RipRec* r = ripTable.at(t.ripType);
    if (tripTicked && t.ripType != 0) {
        const int kind = r ? r->ripKind : 0;
        const int16_t mm = kind == 1 ? 300 : kind == 2 ? 30 : 0;
        t.layerLeft = t.layerRight = mm;
        return kind == 1 || kind == 2;
    }
    t.layerLeft = t.layerRight = 0;
    return false;
}

int32_t AprAbscissaShown(int panel, int level, int32_t stored) {
    const PanRec* p = LevelRec(panTables, level, panel);
    return p && p->align >= 0 ? PanStartAbscissa(p, stored) : stored;
}

int32_t AprAbscissaStored(int panel, int level, int32_t shown) {
    const PanRec* p = LevelRec(panTables, level, panel);
    return p && p->align >= 0 ? ToPanAbscissa(p, shown) : shown;
}
