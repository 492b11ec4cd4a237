#pragma once
// The common pattern of the model tables: one heap array of fixed-size records whose count and
// capacity live in the count block, grown in steps, with inserts and deletes at 1-based
// positions that renumber every 0-based reference to the table.
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/Unflux.h"

template <class Rec> class ModelTable {
    static_assert(std::is_trivially_copyable_v<Rec>, "model records are plain data");

public:
    ModelTable() = default;
    ModelTable(int16_t& count, int16_t& capacity, int step, const Rec* slot0Default = nullptr)
        : m_count(&count), m_capacity(&capacity), m_step(step), m_default(slot0Default) {}
    // Ties a table made by the default constructor (the per-level arrays) to its counts.
    void bind(int16_t& count, int16_t& capacity, int step) {
        m_count = &count;
        m_capacity = &capacity;
        m_step = step;
    }
    ModelTable(const ModelTable&) = delete;
    ModelTable& operator=(const ModelTable&) = delete;

    int count() const { return *m_count; }
    int capacity() const { return *m_capacity; }
    int step() const { return m_step; }
    bool allocated() const { return m_allocated; }
    Rec& operator[](int i) { return m_storage[static_cast<size_t>(i)]; }
    const Rec& operator[](int i) const { return m_storage[static_cast<size_t>(i)]; }
    // Record i when it is in use, else null: for references read from records and files.
    Rec* at(int i) { return inUse(i) ? &m_storage[static_cast<size_t>(i)] : nullptr; }
    const Rec* at(int i) const { return inUse(i) ? &m_storage[static_cast<size_t>(i)] : nullptr; }
    Rec* data() { return m_allocated ? m_storage.data() : nullptr; }
    Rec* begin() { return m_storage.data(); }
    Rec* end() { return m_storage.data() + (m_allocated ? count() : 0); }
    const Rec* begin() const { return m_storage.data(); }
    const Rec* end() const { return m_storage.data() + (m_allocated ? count() : 0); }
    void setDefault(const Rec* rec) { m_default = rec; }

    // Storage for the current count: the capacity exceeds the count even when it is 0, and
    // slot 0 takes the table's default record.
    bool Alloc() {
        int cap = (count() / m_step) * m_step + m_step;
        if (!resize(cap, true)) return false;
        if (m_default) m_storage[0] = *m_default;
        return true;
    }

    // Room after the count was raised: capacity becomes the smallest step multiple holding it.
    bool Grow() {
        if (count() <= capacity() && m_allocated) return true;
        int cap = ((count() + m_step - 1) / m_step) * m_step;
        if (cap < m_step) cap = m_step;
        return resize(cap, false);
    }

    void Free() {
        std::vector<Rec>().swap(m_storage);
        m_allocated = false;
    }

    // Exchanges records and allocation with another table of the same kind; the counts are
    // exchanged by whoever owns the count blocks.
    void SwapStorage(ModelTable& other) {
        m_storage.swap(other.m_storage);
        std::swap(m_allocated, other.m_allocated);
    }

    // A copy of the records and allocation, for RestoreStorage to put back; the counts are kept
    // by whoever owns the count blocks.
    std::vector<Rec> StorageCopy() const { return m_storage; }
    void RestoreStorage(std::vector<Rec> storage, bool allocated) {
        m_storage = std::move(storage);
        m_allocated = allocated;
    }

    // Raw block moves used by inserts and deletes.
    void moveUp(int from) { // records from..count-2 move one slot up
        for (int i = count() - 1; i > from; --i) m_storage[i] = m_storage[i - 1];
    }
    void moveDown(int from) { // records from..count-1 move one slot down
        for (int i = from; i < count(); ++i) m_storage[i - 1] = m_storage[i];
    }
    int16_t& countRef() { return *m_count; }

private:
    bool inUse(int i) const {
        return m_allocated && i >= 0 && i < count() && static_cast<size_t>(i) < m_storage.size();
    }
    bool resize(int cap, bool fresh) {
        try {
            if (fresh) m_storage.assign(static_cast<size_t>(cap), Rec{});
            else m_storage.resize(static_cast<size_t>(cap), Rec{});
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        *m_capacity = static_cast<int16_t>(cap);
        m_allocated = true;
        return true;
    }

    std::vector<Rec> m_storage;
    bool m_allocated = false;
    int16_t* m_count = nullptr;
    int16_t* m_capacity = nullptr;
    int m_step = 4;
    const Rec* m_default = nullptr;
};

// Kind, change code and depth that an insert or delete reports to the state hub.
struct TableNotice {
    int itemKind;
    int changeCode; // 0: the table only selects
    int changeDepth;
};

// Adds delta to a reference when it is at least first (-1, "none", is never touched).
inline void RenumberRef(int16_t& ref, int first, int delta) {
    if (ref >= 0 && ref >= first) ref = static_cast<int16_t>(ref + delta);
}

// The storage part of an insert at 1-based k, without selecting or notifying: for the tables
// whose insert re-derives the new record before it reports. renumber(first, delta) adds delta
// to every reference >= first.
template <class Rec, class Renumber>
bool TableInsertSlot(ModelTable<Rec>& t, int k, const Rec& rec, Renumber renumber) {
    if (!t.allocated() || k < 1 || k > t.count() + 1) return false;
    t.countRef() = static_cast<int16_t>(t.count() + 1);
    if (!t.Grow()) {
        t.countRef() = static_cast<int16_t>(t.count() - 1);
        return false;
    }
    if (k < t.count()) {
        t.moveUp(k - 1);
        renumber(k - 1, +1);
    }
    t[k - 1] = rec;
    return true;
}

// The storage part of a delete at 1-based k, without refusals, selection or notice.
template <class Rec, class Renumber>
bool TableRemoveSlot(ModelTable<Rec>& t, int k, Rec* out, Renumber renumber) {
    if (!t.allocated() || k < 1 || k > t.count()) return false;
    if (out) *out = t[k - 1];
    t.moveDown(k);
    renumber(k, -1);
    t.countRef() = static_cast<int16_t>(t.count() - 1);
    return true;
}

// Insert at 1-based k. renumber(first, delta) adds delta to every reference >= first.
template <class Rec, class Renumber>
bool TableInsert(ModelTable<Rec>& t, int k, const Rec& rec, const TableNotice& notice,
                 Renumber renumber) {
    if (!TableInsertSlot(t, k, rec, renumber)) return false;
    SelectCurrent(notice.itemKind, k);
    if (notice.changeCode != 0) NotifyDataChanged(notice.changeCode, notice.changeDepth);
    return true;
}

// Delete at 1-based k. refuse(index, text) returns true when record index may not go, with
// text set to the status text (empty for a silent refusal); it is asked also for the last
// remaining record, so that the table's own only-one text can be given.
template <class Rec, class Refuse, class Renumber>
bool TableDelete(ModelTable<Rec>& t, int k, Rec* out, const TableNotice& notice,
                 const std::string& onlyOneText, Refuse refuse, Renumber renumber) {
    if (!t.allocated() || k < 1 || k > t.count()) return false;
    if (t.count() == 1) {
        if (!onlyOneText.empty()) statusText = onlyOneText;
        return false;
    }
    std::string text;
    if (refuse(k - 1, text)) {
        if (!text.empty()) statusText = text;
        return false;
    }
    TableRemoveSlot(t, k, out, renumber);
    SelectCurrent(notice.itemKind, k - 1);
    if (notice.changeCode != 0) NotifyDataChanged(notice.changeCode, notice.changeDepth);
    return true;
}
