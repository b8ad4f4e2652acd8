#pragma once
// The process's resident memory as the kernel counts it, for the benchmarks that report peaks.

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <malloc.h>

namespace benchmem {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), 0 when unreadable.
inline int64_t StatusKb(const char *Key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(int(qstrlen(Key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The peak resident size starts again from the current one, which is returned.
inline int64_t ResetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return StatusKb("VmRSS:");
}

} // namespace benchmem
