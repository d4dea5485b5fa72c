/*
 * Program-wide user settings and folder configuration. One identity record holds the company and
 * program base name. userSettings builds its QSettings once, on its first call, from that record,
 * so setUserSettingsIdentity must run before that call to affect the settings file. A later
 * identity change still moves userFolder, but not folders that AppConfig already computed.
 * AppConfig is a lazily built singleton that fixes its default folders in its constructor; its
 * getters read the shared QSettings and use those defaults when a key is missing.
 */
#include "AppConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

struct Identity {
    QString company = QStringLiteral("corvane");
    QString programBaseName;
};

Identity& identity() {
    static Identity id;
    return id;
}

QString programBaseName() {
    const QString& name = identity().programBaseName;
    // An empty stored name means no identity was set, so the executable's file name minus its last
    // suffix is used.
    return name.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() : name;
}

QString textSetting(const QString& key, const QString& fallback) {
    return userSettings().value(key, fallback).toString();
}

}  // namespace

void setUserSettingsIdentity(const QString& company, const QString& programBaseName) {
    identity() = {company, programBaseName};
}

QSettings& userSettings() {
    // Constructed only once, so the identity and base name are read at the first call and never
    // again.
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, identity().company,
                              programBaseName() + "/" + programBaseName().toLower());
    return settings;
}

QString AppConfig::userFolder() {
    return QDir::homePath() + "/" + programBaseName();
}

AppConfig& AppConfig::instance() {
    static AppConfig config;
    return config;
}

AppConfig::AppConfig()
    : pictureFolderDefault(userFolder() + "/picture"),
      videoFolderDefault(userFolder() + "/video"),
      cutFolderDefault(userFolder() + "/cut"),
      downloadFolderDefault(userFolder() + "/download") {
    // Single-level creation on purpose: the home folder exists; a failure shows up when a file is written.
    QDir().mkdir(userFolder());
    for (const QString& folder : {pictureFolderDefault, videoFolderDefault, cutFolderDefault, downloadFolderDefault}) {
        QDir().mkdir(folder);
    }
}

QString AppConfig::pictureFolder() const {
    return textSetting(pictureFolderKey, pictureFolderDefault);
}
QString AppConfig::videoFolder() const {
    return textSetting(videoFolderKey, videoFolderDefault);
}
QString AppConfig::cutFolder() const {
    return textSetting("file/cut", cutFolderDefault);
}
QString AppConfig::downloadFolder() const {
    return textSetting("file/download", downloadFolderDefault);
}
int AppConfig::recordSizeLimitMB() const {
    const int index = value(maxSize);
    // Index 0..3 maps to 1..4 GB, e.g. 2 gives 1024 * 3 = 3072; any other stored value, including
    // a non-number read as 0, gives 1024.
    return index >= 0 && index <= 3 ? 1024 * (index + 1) : 1024;
}

int AppConfig::value(const SettingKey& key) const {
    return userSettings().value(key.key, key.defaultValue).toInt();
}

void AppConfig::sync() {
    userSettings().sync();
}
