#pragma once
// Memory for the large arrays of the analysis in mappings of their own, made where the arrays are
// made: the system takes a mapping back the moment its last array is freed, whatever the heap
// around it holds. A mapping is also mapped in huge pages where the system gives them on request
// (transparent huge pages in "madvise" mode), so that the arrays a process has never touched
// cost a page fault every 2 MB instead of every 4 kB: the results store's whole, a scope's as
// far as the scopes before it filled their mappings of its size (whole for a size none has
// used since the memory was last given back), as a huge page is backed whole at its first touch
// and the last mapping a pushover worker reaches is mostly unused. A block under a huge page,
// and any memory the system refuses a mapping, comes from the heap as before.
#include <cstddef>
#include <new>
#include <vector>

class ZeroedBlock {
public:
    // The smallest block given a mapping of its own, and the alignment and unit of a mapping
    // advised for huge pages. A block's mapping is advised whole, its last huge page when the
    // block fills half of it.
    static constexpr size_t kHugePage = size_t{2} << 20;

    ZeroedBlock() = default;
    // bytes zero bytes; throws std::bad_alloc when neither a mapping nor the heap has them.
    explicit ZeroedBlock(size_t bytes);
    ~ZeroedBlock();
    ZeroedBlock(ZeroedBlock&& other) noexcept;
    ZeroedBlock& operator=(ZeroedBlock&& other) noexcept;
    ZeroedBlock(const ZeroedBlock&) = delete;
    ZeroedBlock& operator=(const ZeroedBlock&) = delete;

    void* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    // Whether the block is a mapping of its own rather than heap memory.
    bool Mapped() const { return m_mapped != 0; }

private:
    void Release() noexcept;

    void* m_data = nullptr;
    size_t m_size = 0;
    size_t m_mapped = 0; // the length of the mapping; 0 for a block from the heap
};

// While one lives, the arrays of ArenaAllocator its thread makes are laid one after another in
// mappings of the thread's own (a pushover worker's copy of the walls and its packed storeys),
// of 2, 4, 8 MB and on, each given back once its last array is freed, on whatever thread. A
// mapping is advised for huge pages in the part, to half a huge page, that the scopes before
// filled of the mappings of its size they were done with: the later analyses of a model lay the
// same arrays, and a worker mostly uses little of the last mapping it reaches (the nine houses'
// workers, a few hundred kB of their 4 MB ones: advised whole, 15 MB more of peak). Outside a
// scope, or when the system refuses a mapping, the arrays come from the heap. Scopes nest: the
// inner one is current.
class ArenaScope {
public:
    ArenaScope();
    ~ArenaScope();
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

    // bytes from the current scope's mappings or the heap, aligned for any object; throws
    // std::bad_alloc when there is no room. Release takes a block of so many bytes from Take,
    // on any thread.
    static void* Take(size_t bytes);
    static void Release(void* block, size_t bytes) noexcept;
    // Whether a block from Take lies in a mapping.
    static bool InMapping(const void* block) noexcept;

    // For tests: no new mapping while set, as when the system refuses them.
    static void RefuseMappings(bool refuse);

    struct Chunk;

private:
    ArenaScope* m_outer;
    Chunk* m_chunk = nullptr; // the mapping blocks are laid in now
    size_t m_next = 0;        // its first free byte
    size_t m_grown = 0;       // the length of the last mapping made
};

// An allocator for std::vector that takes its arrays from ArenaScope: the same type, and equal,
// whichever scope made an array, so that the arrays move and swap as the standard one's do.
template <class T> struct ArenaAllocator {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t));
    ArenaAllocator() = default;
    template <class U> ArenaAllocator(const ArenaAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(ArenaScope::Take(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { ArenaScope::Release(p, n * sizeof(T)); }
    template <class U> bool operator==(const ArenaAllocator<U>&) const noexcept { return true; }
};

template <class T> using ArenaVector = std::vector<T, ArenaAllocator<T>>;

// Gives what the heap holds free back to the system, down to the pages inside it: called once a
// whole model and its analysis are freed, so that a program left open does not keep the peak
// of its largest project. The heap itself gives back only what frees at its top. What the
// scopes filled is forgotten: the next model's mappings are advised whole until scopes are done
// with some of each size.
void ReturnFreedMemory();
