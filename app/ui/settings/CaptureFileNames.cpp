#include "CaptureFileNames.h"

#include <QDir>
#include <QFileInfo>

#include "AppConfig.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"

namespace {

constexpr int kTextNoFolder = 1;
// Far more captures than a second can hold; past it something else is wrong and nothing is named.
constexpr int kMostNumberedNames = 10000;

int currentMillisecond() {
    return QTime::currentTime().msec();
}

QString timeStem(const QDateTime& time, int millisecond) {
    return time.toString("yyyyMMddhhmmss") + QString::number(millisecond);
}

// Characters a file name must not hold on any system the files may be copied to.
QString withoutForbiddenCharacters(QString name) {
    for (const QChar forbidden : QStringLiteral("/:\\*<>|\"\n"))
        name.replace(forbidden, QLatin1Char('_'));
    return name;
}

QString freePath(const QString& folder, const QString& stem, const QString& extension) {
    const QString first = folder + "/" + stem + extension;
    if (!QFileInfo::exists(first))
        return first;
    for (int number = 2; number <= kMostNumberedNames; ++number) {
        const QString numbered = QString("%1/%2_%3%4").arg(folder, stem).arg(number).arg(extension);
        if (!QFileInfo::exists(numbered))
            return numbered;
    }
    return {};
}

QString capturePath(CaptureKind kind, const QDateTime& time, const QString& stem, const QString& extension) {
    const QString folder = captureDayFolder(kind, time);
    return folder.isEmpty() ? QString() : freePath(folder, stem, extension);
}

}  // namespace

QString captureDayFolder(CaptureKind kind, const QDateTime& time) {
    const AppConfig& config = AppConfig::instance();
    const QString base = kind == CaptureKind::Snapshot ? config.pictureFolder() : config.videoFolder();
    if (base.isEmpty()) {
        Model_MsgHelper::instance().showMessage(LanguageTable::text(kTextNoFolder));
        return {};
    }
    const QString folder = (base.endsWith('/') ? base : base + "/") + time.toString("yyyyMMdd");
    return QDir().mkpath(folder) ? folder : QString();
}

QString snapshotPath(const QString& osdTime, int millisecond) {
    // Wall-clock fields of the recorder, read by UTC rules so that no local clock change makes a
    // shown time invalid or shifts it.
    QDateTime time = QDateTime::fromString(osdTime, "yyyy-MM-dd hh:mm:ss");
    time.setTimeSpec(Qt::UTC);
    if (!time.isValid())
        return {};
    return capturePath(CaptureKind::Snapshot, time, timeStem(time, millisecond), ".png");
}

QString snapshotPath(const QString& osdTime) {
    return snapshotPath(osdTime, currentMillisecond());
}

QString clipPath(const QDateTime& time, int millisecond) {
    if (!time.isValid())
        return {};
    return capturePath(CaptureKind::Clip, time, withoutForbiddenCharacters(timeStem(time, millisecond)), ".mp4");
}

QString clipPath(const QDateTime& time) {
    return clipPath(time, currentMillisecond());
}
