#include "EventPump.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace gridbench {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    bool met = false;
    // The condition is looked at every millisecond between the events, never in a busy loop that
    // would take the GUI thread's core from the players.
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        met = done();
        if (met || deadline.hasExpired())
            loop.quit();
    });
    check.start();
    loop.exec();
    return met;
}

void pumpFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace gridbench
