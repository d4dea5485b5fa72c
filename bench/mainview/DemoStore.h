// The demo store (four channels from 2026-12-01 09:00:00), written by mkrfs from the demo scenario into
// the build tree when it is not there yet, as scripts/demo and the journeys' fixture do.
#pragma once

#include <QDateTime>
#include <QString>

namespace mainviewbench {

inline const QDateTime kDemoStart(QDate(2026, 12, 1), QTime(9, 0, 0), Qt::UTC);

// The store's folder; empty when mkrfs failed.
QString demoStore();

}  // namespace mainviewbench
