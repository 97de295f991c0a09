// Extraction time of the two readers on one-hour movies, against reading the same byte
// ranges plainly (the tail window, then every block or record). The ratio is what
// matters: it says how much the decoding costs on top of the reads it cannot avoid.

#include "telemetry/Readers.h"
#include "tools/make-fixture/FixtureSet.h"
#include "tools/make-fixture/MovieWriters.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <map>
#include <string>

using namespace tvx;

namespace {

constexpr qint64 kTailWindow = 512000;

struct Movie {
    fixture::WrittenMovie written;
    int recordBytes = 0; // bytes the reader needs at each telemetry offset
};

// The tail window, then each telemetry range, read as plainly as a reader could.
qint64 plainReads(const Movie& movie)
{
    QFile file(movie.written.path);
    // Unbuffered: each range costs one read call and no more bytes than it holds.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    qint64 total = 0;
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - kTailWindow));
    total += file.read(kTailWindow).size();
    for (qint64 at : movie.written.telemetryOffsets) {
        file.seek(at);
        total += file.read(movie.recordBytes).size();
    }
    return total;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times; // real time per iteration, in the unit shown

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

bool makeMovie(const QString& path, Movie& movie)
{
    fixture::FixtureOptions o;
    o.durationSeconds = 3600;
    o.fps = 1;
    o.frameSize = QSize(64, 36);
    o.jpegQuality = 50;
    QString error;
    QElapsedTimer timer;
    timer.start();
    if (!fixture::writeMovie(path, o, &movie.written, &error)) {
        std::fprintf(stderr, "readers_bench: %s\n", qPrintable(error));
        return false;
    }
    std::printf("made %s in %.1f s\n", qPrintable(fixture::describe(movie.written)), timer.elapsed() / 1000.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString dir = qEnvironmentVariableIsSet("TVX_BENCH_DIR")
                            ? qEnvironmentVariable("TVX_BENCH_DIR")
                            : QDir(QDir::tempPath()).filePath(QStringLiteral("tvx-readers-bench"));
    QDir().mkpath(dir);
    Movie mov;
    Movie avi;
    mov.recordBytes = 1580; // 30 records and the G-sensor trailer
    avi.recordBytes = 72;   // the record and the 20 bytes the reader takes with it
    if (!makeMovie(QDir(dir).filePath("hour.MOV"), mov) || !makeMovie(QDir(dir).filePath("hour.AVI"), avi))
        return 1;
    std::fflush(stdout);

    benchmark::RegisterBenchmark("mov/plain_reads", [&mov](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(plainReads(mov));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("mov/extraction", [&mov](benchmark::State& state) {
        std::size_t fixes = 0;
        for (auto _ : state) {
            const auto reading = telemetry::readMovTelemetry(mov.written.path);
            fixes = reading.fixes.size();
            benchmark::DoNotOptimize(fixes);
        }
        state.counters["fixes"] = double(fixes);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("avi/plain_reads", [&avi](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(plainReads(avi));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("avi/extraction", [&avi](benchmark::State& state) {
        std::size_t fixes = 0;
        for (auto _ : state) {
            const auto reading = telemetry::readAviTelemetry(avi.written.path);
            fixes = reading.fixes.size();
            benchmark::DoNotOptimize(fixes);
        }
        state.counters["fixes"] = double(fixes);
    })->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nextraction time / plain read time (goal: below 2)\n");
    for (const char* format : {"mov", "avi"}) {
        const auto extraction = reporter.times.find(std::string(format) + "/extraction");
        const auto plain = reporter.times.find(std::string(format) + "/plain_reads");
        if (extraction == reporter.times.end() || plain == reporter.times.end() || plain->second <= 0)
            continue;
        std::printf("  %s: %.2f (%.3f ms / %.3f ms)\n", format, extraction->second / plain->second, extraction->second,
                    plain->second);
    }
    return 0;
}
