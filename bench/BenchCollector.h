#pragma once

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

/** A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when it cannot be read. */
inline long procStatusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

/** The median of `values` (the mean of the middle two for an even count); 0 when empty. */
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/** Sets the peak resident size (VmHWM) back to the current one (Linux). */
inline void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

/**
 * One figure and its target, as a line that tools/dev.sh gathers into the closing table of all
 * benchmarks: "figure | what | value unit | target".
 */
inline void printFigure(const char *what, double value, const char *unit, const char *target)
{
    std::printf("figure | %s | %.2f %s | %s\n", what, value, unit, target);
    std::fflush(stdout);
}

/** A console reporter that keeps the runs, so that main() can print the ratios a target is
 *  about after the table. */
class BenchCollector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> realMs;
    std::map<std::string, double> itemsPerSecond;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            realMs[r.benchmark_name()] = r.GetAdjustedRealTime();
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                itemsPerSecond[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /** The value of the first benchmark whose name starts with `prefix`; 0 when none ran. */
    static double find(const std::map<std::string, double> &values, const char *prefix)
    {
        for (const auto &[name, value] : values) {
            if (name.rfind(prefix, 0) == 0)
                return value;
        }
        return 0.0;
    }
};
