/*
 * runTarnPlayer runs the whole program. It sets the high-DPI attributes and installs the crash
 * reporter before the application object exists, and may hand over to a scaled restart. It then
 * loads the style sheet, the shipped default.ini and the user settings, switches the language,
 * shows the main window and runs the event loop. A store named in the start arguments is opened
 * once the window is up, and whenShown gives a caller the window before the loop starts. The
 * result is the loop's exit code, 0 after a handed-off restart, or -1 when the user settings file
 * cannot be created.
 */
#include "StartUp.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTimer>
#include <memory>

#include "AppConfig.h"
#include "KVContentWidget.h"
#include "KVWindBase.h"
#include "LanguageTable.h"
#include "MiniDumper.h"
#include "ProgramLanguage.h"
#include "ScaleFactor.h"
#include "ScaleRestart.h"
#include "ShippedSettings.h"
#include "StartArguments.h"
#include "Skin.h"

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

int runTarnPlayer(int argc, char** argv, const std::function<void(KVWindBase&)>& whenShown) {
    // Qt reads these attributes only when the QApplication is constructed, so they come first.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // The base name of argv[0] names the crash reports and their folder; a missing argv[0] falls
    // back to a fixed name.
    const std::string programName =
        QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "TarnPlayer")).completeBaseName().toStdString();
    MiniDumper::install(programName, TARNPLAYER_VERSION, MiniDumper::defaultReportFolder(programName), true);

    auto app = std::make_unique<QApplication>(argc, argv);
    // Only a start without arguments checks the scale; a scaled restart receives the scale
    // argument, so it skips this check.
    if (argc <= 1) {
        const double factor = firstScreenScaleFactor();
        if (needsScaleRestart(factor)) {
            qInfo() << "set scale factor:" << factor;
            // When the restart cannot start, this instance goes on unscaled rather than leaving the
            // user with no program at all.
            if (restartScaled(QCoreApplication::applicationFilePath(), factor)) {
                return 0;
            }
        }
    }
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf8"));
    app->setStyleSheet(resourceText(Skin::path("Corvane_gray1", SkinKind::StyleSheet)));

    const QString programFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    const QString defaultIni = programFolder + "/default.ini";
    const ShippedSettings shipped = readShippedSettings(defaultIni);
    setUserSettingsIdentity(shipped.companyName, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());

    AppConfig& config = AppConfig::instance();
    config.version = shipped.version;
    config.buildTime = shipped.buildTime;
    // The shipped language is written under the default-language key at each start, before the
    // user file is reconciled.
    userSettings().setValue(config.languageDefault.key, shipped.languageCurrent);

    // The user file is reconciled against default.ini and the shipped version; only a file that
    // cannot be created stops the start.
    if (reconcileUserSettingsFile(userSettings().fileName(), defaultIni, shipped.version) ==
        UserFileResult::CannotCreate) {
        qWarning().noquote() << "cannot create the user settings file" << userSettings().fileName();
        return -1;
    }
    userSettings().sync();

    const int language = config.value(config.languageCurrent);
    ProgramLanguage::switchTo(language);
    qInfo().noquote() << "language" << language << "texts:" << LanguageTable::size();

    auto window = std::make_unique<KVWindBase>();
    window->show();
    if (const StartArguments start = parseStartArguments(app->arguments()); !start.store.isEmpty()) {
        // Opened once the window is up, so that a notice or a question has a window to stand on.
        QTimer::singleShot(0, window.get(), [&window, start] {
            KVContentWidget* content = window->content();
            content->openStore(start.store);
            if (start.playbackMalformed)
                content->refuseStartArguments();
            else if (start.playback)
                content->playFrom(start.playback->time, start.playback->channels);
        });
    }
    if (whenShown) {
        whenShown(*window);
    }
    const int exitCode = app->exec();
    // The window goes before the language catalogue is released; the application object is
    // destroyed last, at return.
    window.reset();
    ProgramLanguage::releaseCatalogue();
    return exitCode;
}
