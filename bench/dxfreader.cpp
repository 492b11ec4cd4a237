// Reading a large DXF background: the time grows with the file, not with its square (a 200 MB
// file of lines reads in seconds). The counter gives the file size in MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "output/Undxfreader.h"

namespace {

std::string WriteLines(int lines) {
    const auto path = std::filesystem::temp_directory_path() / "vak_bench_background.dxf";
    std::ofstream out(path, std::ios::binary);
    out << "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    for (int i = 0; i < lines; ++i)
        out << "  0\r\nLINE\r\n  5\r\n" << i << "\r\n  8\r\nMuri esterni\r\n 10\r\n" << i * 0.25
            << "\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 11\r\n" << i * 0.25 << "\r\n 21\r\n3.5\r\n 31\r\n0.0\r\n";
    out << "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    return path.string();
}

void BM_DxfBackgroundLoad(benchmark::State& state) {
    const std::string path = WriteLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cDxfReader r;
        if (!r.Load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r.LineCount());
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::remove(path.c_str());
}
BENCHMARK(BM_DxfBackgroundLoad)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
