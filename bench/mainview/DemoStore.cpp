#include "DemoStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace mainviewbench {

QString demoStore() {
    const QString store = DEMO_STORE;
    // Written once and kept, as the journeys' fixture keeps it.
    if (QFileInfo::exists(store + "/index0"))
        return store;
    std::printf("writing the demo store into %s ...\n", qPrintable(store));
    std::fflush(stdout);
    QDir(store).removeRecursively();
    QDir().mkpath(QFileInfo(store).path());
    if (QProcess::execute(MKRFS_PATH, {"--dir", store, "--scenario", DEMO_SCENARIO}) != 0)
        return {};
    return store;
}

}  // namespace mainviewbench
