// The benchmark's probe of the event loop's longest wait and of peak memory.
#include "conv/EventLoopProbe.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTextStream>

#include "conv/UfrmMain.h"

namespace {
struct Probe {
    QString file;
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    QString during;  // the task that held the loop longest
};
Probe* probe = nullptr;

QString PeakResidentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return "?";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return QString::fromLatin1(line.mid(6).trimmed()).remove(" kB");
    return "?";
}
}  // namespace

void InstallEventLoopProbe(const TfrmMain* window) {
    const QString file = qEnvironmentVariable("CONV_EVENTLOOP_PROBE");
    if (file.isEmpty()) return;
    probe = new Probe{file, {}, -1, 0, {}};
    probe->clock.start();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [window] {
        const qint64 now = probe->clock.elapsed();
        if (!window->Run().Convertendo) {
            probe->last = -1;
            return;
        }
        if (probe->last >= 0 && now - probe->last > probe->longest) {
            probe->longest = now - probe->last;
            probe->during = window->lblTarefa->text();
        }
        probe->last = now;
    });
    // Time the loop spends asleep waiting for events is time it would answer at once.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [] { probe->last = -1; });
}

void WriteEventLoopProbe() {
    if (!probe) return;
    QFile f(probe->file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&f);
        out << "longest_wait_ms " << probe->longest << "\n"
            << "longest_wait_task " << probe->during << "\n"
            << "peak_rss_kb " << PeakResidentKb() << "\n";
    }
    delete probe;
    probe = nullptr;
}
