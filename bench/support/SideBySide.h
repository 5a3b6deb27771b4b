#pragma once

// Times a piece of work against its baseline in the same run: the two run alternately, so that neither
// gets a quieter machine, and the fastest round of each counts (other work on the machine only ever adds
// time). Wall time, and CPU time of the whole process (every thread): on a shared machine the CPU time
// moves less.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

struct SideBySide {
    double wall = 1e300, cpu = 1e300;                  // the measured work, seconds per round
    double baselineWall = 1e300, baselineCpu = 1e300;  // the baseline

    // "label: wall ratio, cpu ratio (target)"; a ratio above 1 means slower than the baseline.
    void Print(const std::string& label, const std::string& target) const
    {
        std::printf("%s: %.3f wall, %.3f cpu (%.2f ms against %.2f ms; %s)\n", label.c_str(), wall / baselineWall,
                    cpu / baselineCpu, wall * 1e3, baselineWall * 1e3, target.c_str());
        std::fflush(stdout);
    }

    // "label: wall share, cpu share (target)" for work measured as a rate: the baseline's time over the
    // work's, so that a share below 1 means slower than the baseline.
    void PrintRate(const std::string& label, const std::string& target) const
    {
        std::printf("%s: %.3f wall, %.3f cpu (%.2f ms against %.2f ms; %s)\n", label.c_str(), baselineWall / wall,
                    baselineCpu / cpu, wall * 1e3, baselineWall * 1e3, target.c_str());
        std::fflush(stdout);
    }
};

namespace side_by_side {

inline double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <class Work>
void Time(Work&& work, double& wall, double& cpu)
{
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    wall = std::min(wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu = std::min(cpu, CpuSeconds() - cpuStart);
}

} // namespace side_by_side

// Runs work and baseline alternately, each once unmeasured first, then `rounds` times measured.
template <class Work, class Baseline>
SideBySide CompareSideBySide(int rounds, Work&& work, Baseline&& baseline)
{
    SideBySide result;
    work();
    baseline();
    for (int round = 0; round < rounds; ++round) {
        side_by_side::Time(work, result.wall, result.cpu);
        side_by_side::Time(baseline, result.baselineWall, result.baselineCpu);
    }
    return result;
}
