// The analysis's large arrays in mappings of their own: zeroed blocks and the arrays a scope lays
// in its mappings, advised for huge pages, each mapping given back with its last array, and the
// heap taking over when the system refuses a mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "model/Umapped.h"

namespace {

// Whether a line of /proc/self/maps or smaps starts the mapping holding p.
bool InRangeOf(const std::string& line, const void* p) {
    unsigned long long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) != 2) return false;
    const auto a = reinterpret_cast<uintptr_t>(p);
    return from <= a && a < to;
}

bool IsMapped(const void* p) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (InRangeOf(line, p)) return true;
    return false;
}

// Whether the mapping holding p is advised for huge pages ("hg" among its VmFlags).
bool AdvisedForHugePages(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.find('-') < line.find(' ') && std::isxdigit(static_cast<unsigned char>(line[0])))
            inside = InRangeOf(line, p);
        else if (inside && line.starts_with("VmFlags:"))
            return line.find(" hg") != std::string::npos;
    }
    return false;
}

// The system gives transparent huge pages on request.
bool HugePagesOnRequest() {
    return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

bool AllZero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
}

// A block from a huge page on is a mapping of its own, aligned to and advised for huge pages.
TEST(MappedMemory, ZeroedBlockOfAHugePageOrMoreIsAMappingOfItsOwn) {
    constexpr size_t huge = ZeroedBlock::kHugePage;
    const struct {
        size_t bytes;
        bool mapped, advised;
    } rows[] = {{100, false, false},
                {huge - 1, false, false},
                {huge, true, true},
                {3 * huge + 5, true, true},
                {4 * huge - 1, true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        void* data = nullptr;
        {
            ZeroedBlock block(row.bytes);
            data = block.Data();
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(block.Size(), row.bytes);
            EXPECT_EQ(block.Mapped(), row.mapped);
            EXPECT_TRUE(AllZero(data, row.bytes));
            std::memset(data, 0xA5, row.bytes);
            if (!row.mapped) continue;
            if (row.advised) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % huge, 0u);
            }
            if (HugePagesOnRequest()) {
                EXPECT_EQ(AdvisedForHugePages(data), row.advised);
            }
            // Moved, the mapping goes with the block and is freed once.
            ZeroedBlock moved = std::move(block);
            EXPECT_EQ(moved.Data(), data);
            EXPECT_EQ(block.Data(), nullptr);
            EXPECT_FALSE(block.Mapped());
        }
        if (row.mapped) {
            EXPECT_FALSE(IsMapped(data)) << "freed, the mapping is given back";
        }
    }
    EXPECT_EQ(ZeroedBlock(0).Data(), nullptr);
}

// Arrays made in a scope lie in its mappings, whatever thread frees them and whether the scope
// has ended; each mapping goes once its last array does. Outside a scope they are heap arrays.
TEST(MappedMemory, ScopeArraysLieInMappingsGivenBackWithTheirLastArray) {
    EXPECT_FALSE(ArenaScope::InMapping(ArenaVector<double>(100).data()));
    std::vector<ArenaVector<double>> arrays;
    std::vector<const void*> starts;
    {
        const ArenaScope scope;
        // More than the first mapping holds: the scope makes more.
        for (int i = 0; i < 40; ++i) {
            arrays.emplace_back(20000, static_cast<double>(i));
            starts.push_back(arrays.back().data());
            ASSERT_TRUE(ArenaScope::InMapping(arrays.back().data()));
        }
        // A large array has a mapping of its own.
        ArenaVector<char> large(4 * ZeroedBlock::kHugePage);
        EXPECT_TRUE(ArenaScope::InMapping(large.data()));
        {
            // An inner scope is the current one while it lives.
            const ArenaScope inner;
            ArenaVector<int> v(10, 7);
            EXPECT_TRUE(ArenaScope::InMapping(v.data()));
        }
    }
    EXPECT_FALSE(ArenaScope::InMapping(ArenaVector<double>(100).data())) << "after the scope";
    for (size_t i = 0; i < arrays.size(); ++i)
        ASSERT_TRUE(std::all_of(arrays[i].begin(), arrays[i].end(),
                                [&](double v) { return v == static_cast<double>(i); }));
    // Freed on another thread but the first, the arrays leave the first mapping in place.
    const void* first = starts.front();
    std::thread([&] { arrays.erase(arrays.begin() + 1, arrays.end()); }).join();
    EXPECT_TRUE(IsMapped(first));
    EXPECT_DOUBLE_EQ(arrays.front()[19999], 0.0);
    arrays.clear();
    for (const void* p : starts)
        EXPECT_FALSE(IsMapped(p)) << "every mapping given back";
}

// A scope's mappings (2, 4, 8 MB) are advised for huge pages as far as the scopes before filled
// those of their size, to half a huge page; whole while no scope has used one of that size since
// the memory was last given back. The analysis of nine houses, whose workers use a few hundred kB
// of their 4 MB mappings, peaked 15 MB higher with those advised whole.
TEST(MappedMemory, ScopeMappingsAreAdvisedAsFarAsTheScopesBeforeFilledThem) {
    if (!HugePagesOnRequest()) GTEST_SKIP() << "no transparent huge pages on this system";
    ReturnFreedMemory();
    constexpr size_t kArray = 20000; // doubles: 160 kB, 13 of them in the 2 MB mapping
    // The first 2 MB mapping filled, then the 4 MB one with `later` arrays; whether the arrays
    // laid in each lie in huge pages.
    struct Advice {
        bool first, second;
    };
    auto lay = [&](size_t later) {
        const ArenaScope scope;
        std::vector<ArenaVector<double>> arrays;
        for (size_t i = 0; i < 13 + later; ++i)
            arrays.emplace_back(kArray, 1.0);
        return Advice{AdvisedForHugePages(arrays.front().data()),
                      AdvisedForHugePages(arrays.back().data())};
    };
    const struct {
        const char* name;
        size_t later;
        bool first, second;
    } rows[] = {{"no scope done yet: whole", 1, true, true},
                {"the 4 MB mapping filled to 160 kB before: not advised", 6, true, false},
                {"nor to 960 kB", 7, true, false},
                {"to 1.1 MB, past half its first huge page: advised", 1, true, true},
                {"as far as the most filled, whatever the scope before filled", 1, true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Advice a = lay(row.later);
        EXPECT_EQ(a.first, row.first);
        EXPECT_EQ(a.second, row.second);
    }
    ReturnFreedMemory();
    EXPECT_TRUE(lay(1).second) << "forgotten once the memory is given back";
    ReturnFreedMemory();
}

// Refused a mapping, as under an address-space limit, a block and a scope's arrays come from the
// heap, zeroed and whole.
TEST(MappedMemory, HeapTakesOverWhenMappingsAreRefused) {
    ArenaScope::RefuseMappings(true);
    {
        ZeroedBlock block(3 * ZeroedBlock::kHugePage);
        EXPECT_FALSE(block.Mapped());
        EXPECT_TRUE(AllZero(block.Data(), block.Size()));
        const ArenaScope scope;
        ArenaVector<double> v(300000, 1.5);
        EXPECT_FALSE(ArenaScope::InMapping(v.data()));
        EXPECT_DOUBLE_EQ(v.back(), 1.5);
    }
    ArenaScope::RefuseMappings(false);
}

} // namespace
