#include "model/Umapped.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VAK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VAK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VAK_POISON(p, n) ((void)(p), (void)(n))
#define VAK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr size_t kHuge = ZeroedBlock::kHugePage;
std::atomic<bool> refuseMappings{false};

constexpr size_t RoundUp(size_t n, size_t unit) {
    return (n + unit - 1) / unit * unit;
}

// A mapping of at least bytes, null when the system refuses it; its length goes to length. When
// its first advised bytes hold a huge page (to half of one), it is aligned to and a whole number
// of huge pages, and that part of it, in whole huge pages, is advised for them; otherwise it is
// a whole number of pages.
void* MapZeroed(size_t bytes, size_t& length, size_t advised) {
    if (bytes > SIZE_MAX / 4 || refuseMappings.load(std::memory_order_relaxed)) return nullptr;
    advised = std::min(advised, RoundUp(bytes, kHuge));
    const size_t hugePages = advised / kHuge + (advised % kHuge >= kHuge / 2 ? 1 : 0);
    if (hugePages == 0) {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        const size_t wanted = RoundUp(bytes, page);
        void* p =
            ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        length = wanted;
        return p;
    }
    const size_t wanted = RoundUp(bytes, kHuge);
    // Room to align the start; the slack either side goes back at once.
    const size_t reserved = wanted + kHuge;
    void* p = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kHuge - 1) & ~(uintptr_t{kHuge} - 1);
    const size_t head = aligned - start, tail = reserved - head - wanted;
    if (head) ::munmap(p, head);
    if (tail) ::munmap(reinterpret_cast<void*>(aligned + wanted), tail);
    auto* block = reinterpret_cast<void*>(aligned);
    // Refused where the system has no transparent huge pages: the block is then mapped page by
    // page, as heap memory would be.
    ::madvise(block, hugePages * kHuge, MADV_HUGEPAGE);
    length = wanted;
    return block;
}

} // namespace

ZeroedBlock::ZeroedBlock(size_t bytes) : m_size(bytes) {
    if (bytes == 0) return;
    // The results store's records are written case by case: its huge pages are filled.
    if (bytes >= kHugePage) m_data = MapZeroed(bytes, m_mapped, bytes);
    if (!m_data) m_data = std::calloc(bytes, 1);
    if (!m_data) throw std::bad_alloc();
}

ZeroedBlock::~ZeroedBlock() {
    Release();
}

ZeroedBlock::ZeroedBlock(ZeroedBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

ZeroedBlock& ZeroedBlock::operator=(ZeroedBlock&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void ZeroedBlock::Release() noexcept {
    if (m_mapped)
        ::munmap(m_data, m_mapped);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = m_mapped = 0;
}

// The head of a mapping of an ArenaScope, in its first bytes.
struct ArenaScope::Chunk {
    // The blocks laid in it and not released, and 1 while a scope lays blocks in it.
    std::atomic<size_t> users;
    size_t length;
};

namespace {

using Chunk = ArenaScope::Chunk;

// Every block has a head with the mapping it lies in, null for one from the heap.
constexpr size_t kHead = alignof(std::max_align_t);
static_assert(sizeof(Chunk*) <= kHead);
constexpr size_t kFirstBlock = RoundUp(sizeof(Chunk), kHead);
// The largest mapping a scope grows to; a larger block has one of its own size.
constexpr size_t kLargestChunk = size_t{32} << 20;

thread_local ArenaScope* currentScope = nullptr;

// How far the scopes filled the mappings of each size they were done with (2, 4, 8 MB and on,
// doubling, the largest sharing the last), since the memory was last given back; 0 for a size
// none has used. A scope's new mapping is advised for huge pages as far as those of its size
// were filled, whole for a size not yet used: the analyses of one model lay the same arrays
// again, and the last mapping each worker reaches, mostly unused, costs 4 kB pages where a
// huge page it touches would be backed whole.
constexpr int kSizes = 16;
std::atomic<size_t> filled[kSizes];

std::atomic<size_t>& FilledOfSize(size_t length) {
    int size = 0;
    for (length = RoundUp(length, kHuge); length > kHuge && size < kSizes - 1; length /= 2)
        ++size;
    return filled[size];
}

size_t AdvisedPart(size_t length) {
    const size_t f = FilledOfSize(length).load(std::memory_order_relaxed);
    return f ? f : length;
}

// A scope is done with a mapping it filled up to next.
void NoteFilled(const Chunk* c, size_t next) {
    if (!c) return;
    std::atomic<size_t>& f = FilledOfSize(c->length);
    size_t was = f.load(std::memory_order_relaxed);
    while (was < next && !f.compare_exchange_weak(was, next, std::memory_order_relaxed)) {
    }
}

// The heads lie outside the blocks the sanitizer is told of: read and written here alone.
#if defined(__SANITIZE_ADDRESS__)
#define VAK_HEAD_ACCESS __attribute__((no_sanitize_address))
#else
#define VAK_HEAD_ACCESS
#endif
VAK_HEAD_ACCESS Chunk* HeadOf(const void* block) {
    return *reinterpret_cast<Chunk* const*>(static_cast<const char*>(block) - kHead);
}
VAK_HEAD_ACCESS void SetHead(void* block, Chunk* c) {
    *reinterpret_cast<Chunk**>(static_cast<char*>(block) - kHead) = c;
}

void Drop(Chunk* c) noexcept {
    if (c && c->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        VAK_UNPOISON(c, c->length);
        ::munmap(c, c->length);
    }
}

} // namespace

ArenaScope::ArenaScope() : m_outer(currentScope) {
    currentScope = this;
}

ArenaScope::~ArenaScope() {
    currentScope = m_outer;
    NoteFilled(m_chunk, m_next);
    Drop(m_chunk);
}

void* ArenaScope::Take(size_t bytes) {
    if (bytes > SIZE_MAX / 4) throw std::bad_alloc();
    const size_t need = RoundUp(bytes, kHead) + kHead;
    if (ArenaScope* s = currentScope) {
        if (!s->m_chunk || s->m_next + need > s->m_chunk->length) {
            const size_t length = std::max(
                kFirstBlock + need, std::min(s->m_grown ? 2 * s->m_grown : kHuge, kLargestChunk));
            size_t mapped = 0;
            if (void* m = MapZeroed(length, mapped, AdvisedPart(length))) {
                NoteFilled(s->m_chunk, s->m_next);
                Drop(s->m_chunk);
                s->m_chunk = new (m) Chunk{{1}, mapped};
                s->m_next = kFirstBlock;
                s->m_grown = mapped;
                VAK_POISON(static_cast<char*>(m) + kFirstBlock, mapped - kFirstBlock);
            }
        }
        if (s->m_chunk && s->m_next + need <= s->m_chunk->length) {
            char* block = reinterpret_cast<char*>(s->m_chunk) + s->m_next + kHead;
            s->m_next += need;
            s->m_chunk->users.fetch_add(1, std::memory_order_relaxed);
            SetHead(block, s->m_chunk);
            VAK_UNPOISON(block, bytes);
            return block;
        }
    }
    char* block = static_cast<char*>(::operator new(need)) + kHead;
    SetHead(block, nullptr);
    return block;
}

void ArenaScope::Release(void* block, size_t bytes) noexcept {
    if (!block) return;
    Chunk* c = HeadOf(block);
    if (!c) {
        ::operator delete(static_cast<char*>(block) - kHead);
        return;
    }
    // A block used after its release is told by the sanitizer.
    VAK_POISON(block, bytes);
    Drop(c);
}

bool ArenaScope::InMapping(const void* block) noexcept {
    return block && HeadOf(block) != nullptr;
}

void ArenaScope::RefuseMappings(bool refuse) {
    refuseMappings = refuse;
}

void ReturnFreedMemory() {
    // The next model's arrays may be of other sizes.
    for (auto& f : filled)
        f.store(0, std::memory_order_relaxed);
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}
