#pragma once

// What the benchmarks measure with: processor time, and the memory figures the kernel keeps.

#include <QByteArray>
#include <QFile>

#include <ctime>

namespace tarnwick::bench {

// Milliseconds of processor time used by this thread: on a machine shared with other work the
// wall time also counts the waits for a core.
inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Milliseconds of processor time used by the whole process.
inline double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Kibibytes of a /proc/self/status field (VmRSS, VmHWM), or -1.
inline long statusKiB(const char* field) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

}  // namespace tarnwick::bench
