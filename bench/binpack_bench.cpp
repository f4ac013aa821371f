// Throughput of the stream encoding on world-sized lists of points.
#include <benchmark/benchmark.h>
#include <binpack/binpack.hpp>
#include <vector>

namespace {

using quadrel::vector::Vector;

// The contents depend on the index alone, so each run encodes the same bytes. x grows by 0.5 and y
// cycles through the 97 whole values from -48 to 48: index 100 gives {50, -45}.
std::vector<Vector> points(std::size_t count) {
    std::vector<Vector> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back({static_cast<float>(i) * 0.5f, static_cast<float>(i % 97) - 48.0f});
    }
    return out;
}

void WriteVectorList(benchmark::State &state) {
    const auto list = points(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new sink per iteration keeps the output of one pass from piling up behind the last,
        // and leaves the growth of its buffer in the timing.
        binpack::Sink sink;
        benchmark::DoNotOptimize(binpack::to_stream(list, sink));
        benchmark::DoNotOptimize(sink.data());
    }
    // Four bytes of count plus two 4-byte floats per point: 1000 points make 8004 bytes per
    // iteration.
    state.SetBytesProcessed(state.iterations() * (4 + 8 * state.range(0)));
}
BENCHMARK(WriteVectorList)->Arg(1000)->Arg(100000);

void ReadVectorList(benchmark::State &state) {
    const auto bytes = binpack::to_bytes(points(static_cast<std::size_t>(state.range(0)))).value();
    for (auto _ : state) {
        binpack::Source source(bytes);
        auto read = binpack::from_stream<std::vector<Vector>>(source);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(ReadVectorList)->Arg(1000)->Arg(100000);

// A damaged count over a small file: the cost is bounded by the data, not by the count.
void ReadHugeCountOverShortData(benchmark::State &state) {
    auto bytes = binpack::to_bytes(points(1000)).value();
    // With all four count bytes at 0xFF the count reads as 4294967295 in either byte order, while
    // data for only 1000 points follows.
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
    for (auto _ : state) {
        binpack::Source source(bytes);
        auto read = binpack::from_stream<std::vector<Vector>>(source);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(ReadHugeCountOverShortData);

} // namespace
