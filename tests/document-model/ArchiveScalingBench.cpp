// How the playlist archive's reading and writing grow with the playlist: the time for four
// times the items over the time for the items. Linear work gives about 4; anything near 16
// means a step that is quadratic in the number of archived objects (a large file would then
// keep the window busy for minutes).

#include "document/KeyedArchive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace tvx::document;

namespace {

constexpr int kSmall = 5000;
constexpr int kLarge = 4 * kSmall;

QList<PlaylistItem> playlistOf(int count)
{
    QList<PlaylistItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(PlaylistItem(QUrl(QStringLiteral("file:///media/sd/DCIM/%1.MOV").arg(i))));
    return items;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int count : {kSmall, kLarge}) {
        const QList<PlaylistItem> items = playlistOf(count);
        const QByteArray data = KeyedArchive::archivePlaylist(items);
        benchmark::RegisterBenchmark(("write/" + std::to_string(count)).c_str(), [items](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(KeyedArchive::archivePlaylist(items));
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("read/" + std::to_string(count)).c_str(), [data](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(KeyedArchive::unarchivePlaylist(data).items.size());
        })->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\ntime for %d items / time for %d items (linear: about 4)\n", kLarge, kSmall);
    for (const char* step : {"write", "read"}) {
        const auto small = reporter.times.find(std::string(step) + "/" + std::to_string(kSmall));
        const auto large = reporter.times.find(std::string(step) + "/" + std::to_string(kLarge));
        if (small == reporter.times.end() || large == reporter.times.end() || small->second <= 0)
            continue;
        std::printf("  %s: %.2f (%.2f ms / %.2f ms)\n", step, large->second / small->second, large->second,
                    small->second);
    }
    return 0;
}
