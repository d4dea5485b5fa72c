/*
 * Shows a file through the desktop. revealInFolder asks the session bus's FileManager1 service to
 * show the file selected, and opens the file's folder instead when the bus is not connected or the
 * call fails. openWithDefaultApplication hands the file's URL to the desktop's default handler.
 */
#include "FileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kFileManagerTimeoutMs = 5000;

void openFolderOf(const QString& absoluteFilePath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(absoluteFilePath).absolutePath()));
}

}  // namespace

void revealInFolder(const QString& filePath) {
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(absolute);
        return;
    }
    // Asynchronous: a file manager that is slow to start must not freeze the program.
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    // ShowItems takes a list of file URIs and a startup id; the empty string passes no startup id.
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs));
    // An error reply, a 5-second timeout included, falls back to opening the folder. The lambda
    // holds its own copy of the path, because the caller has returned by then. The watcher deletes
    // itself once it has finished.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [absolute](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) {
            openFolderOf(absolute);
        }
        finished->deleteLater();
    });
}

void openWithDefaultApplication(const QString& filePath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}
