// The store the search phase opens: a disk image on which four channels recorded one day of 25,000
// short events each, as many as the reader lists for four channels. Index records only: every data file
// stays a hole, since the phase searches and never plays.
#pragma once

#include <QDate>
#include <QString>

namespace mainviewbench {

constexpr int kSearchChannels = 4;
constexpr int kEventsPerChannel = 25'000;
inline const QDate kSearchDay(2026, 12, 1);

// The image's path, written into `folder` on first use and again when the plan changed. Throws when it
// cannot be written.
QString searchStore(const QString& folder);

}  // namespace mainviewbench
