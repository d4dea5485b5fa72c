// The start-up decisions that need no window: version comparison and the user settings file, the
// screen scale check and its restart, the language table and the settings read through AppConfig.
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "AppConfig.h"
#include "LanguageTable.h"
#include "ScaleFactor.h"
#include "ScaleRestart.h"
#include "ShippedSettings.h"

namespace {

// Creates or truncates the file. A failed open makes QVERIFY return from this helper only; the
// calling test carries on, but the failure is already recorded against it.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as an empty array, so a user file that was never written
// compares equal to an empty expected content, which the created-empty row of
// userFileReconciliation relies on.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a file in the section and key shape that readShippedSettings reads; the language entry is
// fixed, so rows built with it differ only in their version.
QByteArray iniWithVersion(const char* version) {
    return QByteArray("[function-customize]\nversion=") + version + "\nLanguageCurrent=2048\n";
}

}  // namespace

// All test functions share one home folder, one user settings object and the AppConfig singleton,
// so state carries from one function to the next: folderDefaultsAreCreated leaves file/video set,
// and recordSizeLimit rewrites file/MaxSize in every row.
class ConfigurationTest : public QObject {
    Q_OBJECT

private:
    // Removed when the test object is destroyed at exit, which is why cleanupTestCase flushes the
    // settings first.
    QTemporaryDir home_;

private slots:
    void initTestCase() {
        // AppConfig makes folders in the home folder and the user file lives in the config folder.
        QVERIFY(home_.isValid());
        // The variables must be in place before the first call to AppConfig::instance or
        // userSettings in this run.
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        // Names the folders under the config folder that hold the user file;
        // userFileReconciliation builds the same folder shape inside its own temporary folder.
        setUserSettingsIdentity("corvane", "TarnPlayer");
    }

    // Written now, while the folder exists: the settings object would otherwise write itself out at
    // exit, after the folder is gone, and make it again.
    void cleanupTestCase() { userSettings().sync(); }

    // Versions carry a leading "v" and dotted numeric parts. Example: "v1.10.0" against "v1.2.0"
    // ties at 1, then 10 > 2 makes it newer, although as text "1.1" sorts before "1.2".
    void versionComparison_data() {
        QTest::addColumn<QString>("shipped");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("newer");
        // The first part that differs decides, as a number.
        QTest::newRow("second part 10 > 2") << "v1.10.0"
                                            << "v1.2.0" << true;
        QTest::newRow("third part 10 > 9") << "v1.0.10"
                                           << "v1.0.9" << true;
        // 1 < 2 in the first part settles it, so the 5 against 0 further on is never looked at.
        QTest::newRow("an earlier smaller part decides over a later greater one") << "v1.0.5"
                                                                                  << "v2.0.0" << false;
        QTest::newRow("major newer") << "v2.0.0"
                                     << "v1.9.9" << true;
        QTest::newRow("major newer, later parts smaller") << "v2.0.0"
                                                          << "v1.0.5" << true;
        QTest::newRow("equal") << "v1.0.0"
                               << "v1.0.0" << false;
        QTest::newRow("older") << "v1.0.0"
                               << "v1.0.1" << false;
        // "01" and "1" are both 1, every part ties and the lengths match, so the shipped one is
        // not newer.
        QTest::newRow("leading zeros are the same number") << "v1.01.0"
                                                           << "v1.1.0" << false;
        // Equal as far as both go: the longer shipped version is newer, a shorter one is not.
        QTest::newRow("more parts, equal prefix") << "v1.0.0.1"
                                                  << "v1.0.0" << true;
        QTest::newRow("more parts, smaller prefix") << "v1.0.0.1"
                                                    << "v1.0.1" << false;
        // The two shared parts tie and the shipped version is the shorter, so it is not newer.
        QTest::newRow("fewer parts") << "v1.0"
                                     << "v1.0.0" << false;
        QTest::newRow("fewer parts, greater prefix") << "v1.1"
                                                     << "v1.0.9" << true;
        // An empty stored version counts as older than any shipped one.
        QTest::newRow("empty stored") << "v1.0.0"
                                      << "" << true;
    }
    void versionComparison() {
        QFETCH(QString, shipped);
        QFETCH(QString, stored);
        QFETCH(bool, newer);
        QCOMPARE(isShippedVersionNewer(shipped, stored), newer);
    }

    // The result column is int rather than UserFileResult, so it needs no metatype registration
    // for the enum; the check converts both sides to int.
    void userFileReconciliation_data() {
        QTest::addColumn<QByteArray>("stored");  // empty: no user file
        QTest::addColumn<QByteArray>("shipped");
        QTest::addColumn<int>("result");
        // True when the user file must end up byte for byte the shipped file; false when it must
        // be left exactly as it was.
        QTest::addColumn<bool>("holdsShipped");
        const QByteArray v110 = iniWithVersion("v1.10.0");
        QTest::newRow("stored 1.2.0, shipped 1.10.0: replaced")
            << iniWithVersion("v1.2.0") << v110 << int(UserFileResult::Replaced) << true;
        QTest::newRow("stored 2.0.0, shipped 1.0.5: kept")
            << iniWithVersion("v2.0.0") << iniWithVersion("v1.0.5") << int(UserFileResult::Kept) << false;
        // Only the version is compared; the extra [file] section differs from the shipped file and
        // still survives.
        QTest::newRow("same version: kept whatever else it holds")
            << QByteArray("[function-customize]\nversion=v1.10.0\n[file]\nMaxSize=3\n") << v110
            << int(UserFileResult::Kept) << false;
        QTest::newRow("stored newer: kept") << iniWithVersion("v1.11.0") << v110 << int(UserFileResult::Kept) << false;
        QTest::newRow("no user file: created from the shipped one")
            << QByteArray() << v110 << int(UserFileResult::Created) << true;
        // With no default.ini the shipped version falls back to the built-in default, and the
        // created user file is empty, matching the empty shipped column.
        QTest::newRow("no user file and no default.ini: created empty")
            << QByteArray() << QByteArray() << int(UserFileResult::Created) << true;
    }
    void userFileReconciliation() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, shipped);
        QFETCH(int, result);
        QFETCH(bool, holdsShipped);
        QTemporaryDir dir;
        const QString defaultIni = dir.path() + "/default.ini";
        // Two folders below dir that exist only when a stored file is written, so the Created rows
        // also show that reconciling makes missing folders.
        const QString userFile = dir.path() + "/config/corvane/TarnPlayer/tarnplayer.ini";
        if (!shipped.isEmpty()) {
            writeFile(defaultIni, shipped);
        }
        if (!stored.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(userFile).path()));
            writeFile(userFile, stored);
        }
        // Read the way the program reads it, so a missing default.ini gives the default version
        // rather than an empty one.
        const QString shippedVersion = readShippedSettings(defaultIni).version;
        QCOMPARE(int(reconcileUserSettingsFile(userFile, defaultIni, shippedVersion)), result);
        QCOMPARE(readFile(userFile), holdsShipped ? shipped : stored);
        // Whichever route the write takes, no ".new" sibling may be left beside the user file.
        QVERIFY(!QFile::exists(userFile + ".new"));
    }

    void userFileThatCannotBeCreated() {
        QTemporaryDir dir;
        // A plain file stands where a folder of the user file's path must go, so no folder can be
        // made there.
        writeFile(dir.path() + "/plain-file", "x");
        const QString userFile = dir.path() + "/plain-file/corvane/tarnplayer.ini";
        QCOMPARE(reconcileUserSettingsFile(userFile, dir.path() + "/default.ini", "v1.0.0"),
                 UserFileResult::CannotCreate);
    }

    void shippedSettingsDefaultsAndValues() {
        QTemporaryDir dir;
        // A missing file gives the built-in value for every key.
        const ShippedSettings missing = readShippedSettings(dir.path() + "/default.ini");
        QCOMPARE(missing.companyName, QString("corvane"));
        QCOMPARE(missing.languageCurrent, 1u);
        QCOMPARE(missing.version, QString("1.0.0"));
        QCOMPARE(missing.buildTime, QString("2000-01-01"));
        // buildTime is absent here, so it keeps its default while the three keys present override
        // theirs.
        writeFile(dir.path() + "/default.ini",
                  "[function-customize]\ncompany_name=acme\nLanguageCurrent=2048\nversion=v2.1.0\n");
        const ShippedSettings read = readShippedSettings(dir.path() + "/default.ini");
        QCOMPARE(read.companyName, QString("acme"));
        QCOMPARE(read.languageCurrent, 2048u);
        QCOMPARE(read.version, QString("v2.1.0"));
        QCOMPARE(read.buildTime, QString("2000-01-01"));
    }

    // Worked rows: on a large screen 144 dpi gives 144 / 96 = 1.5. At 96 dpi the small screens get
    // width / 1280 - 0.05, e.g. 800 / 1280 - 0.05 = 0.575, which the restart raises to 1; 1366x768
    // gets 1 even at 144 dpi. In these rows only a factor of exactly 1 needs no restart.
    void scaleFactor_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("dpiY");
        QTest::addColumn<double>("factor");
        // Also the expected text of scaleArgument: whole values print without decimals, as
        // "scale:1" and "scale:2".
        QTest::addColumn<QString>("restartArgument");  // empty: no restart
        QTest::newRow("1920x1080 at 144 dpi") << 1920 << 1080 << 144.0 << 1.5 << "scale:1.5";
        QTest::newRow("2560x1440 at 96 dpi") << 2560 << 1440 << 96.0 << 1.0 << "";
        QTest::newRow("800x600 at 96 dpi: small, raised to 1") << 800 << 600 << 96.0 << 0.575 << "scale:1";
        QTest::newRow("1366x768: neither large nor small") << 1366 << 768 << 144.0 << 1.0 << "";
        QTest::newRow("3840x2160 at 192 dpi") << 3840 << 2160 << 192.0 << 2.0 << "scale:2";
        QTest::newRow("1920x1080 at 130 dpi") << 1920 << 1080 << 130.0 << 130.0 / 96 << "scale:1.25";
        // The dpi alone would give 170 / 96, about 1.77; the expected factor is the lower 1.45.
        QTest::newRow("1920x1080 at 170 dpi: wider than the screen allows")
            << 1920 << 1080 << 170.0 << 1.45 << "scale:1.5";
        QTest::newRow("2560x1440 at 180 dpi") << 2560 << 1440 << 180.0 << 1.875 << "scale:1.75";
        QTest::newRow("1000x700 at 96 dpi: tiny") << 1000 << 700 << 96.0 << 1000.0 / 1280 - 0.05 << "scale:1";
    }
    void scaleFactor() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, dpiY);
        QFETCH(double, factor);
        QFETCH(QString, restartArgument);
        const double computed = screenScaleFactor(width, height, dpiY);
        // Derived factors such as 130.0 / 96 are not exact in binary, so a tolerance is used
        // instead of QCOMPARE; on failure the computed value is printed.
        QVERIFY2(qAbs(computed - factor) < 1e-9, qPrintable(QString::number(computed)));
        QCOMPARE(needsScaleRestart(computed), !restartArgument.isEmpty());
        if (!restartArgument.isEmpty()) {
            // The restart carries the stepped scale, not the raw factor: 1.45 becomes 1.5 and
            // 1.875 becomes 1.75.
            QCOMPARE(scaleArgument(restartScale(computed)), restartArgument);
        }
    }

    // Every result lies on the steps 1, 1.25, 1.5, 1.75 and 2: factors below 1 rise to 1 and 2.5
    // falls to 2.
    void restartScales_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("scale");
        QTest::newRow("1.2") << 1.2 << 1.25;
        QTest::newRow("1.4") << 1.4 << 1.25;
        QTest::newRow("1.7") << 1.7 << 1.5;
        QTest::newRow("1.95") << 1.95 << 1.75;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("0.6 raised") << 0.6 << 1.0;
        QTest::newRow("0.3 raised") << 0.3 << 1.0;
    }
    void restartScales() {
        QFETCH(double, factor);
        QFETCH(double, scale);
        QCOMPARE(restartScale(factor), scale);
    }

    // The restarted program gets the scale in Qt's variable, and the argument that skips the check.
    void restartSetsTheScaleForTheStartedProgram() {
        QTemporaryDir dir;
        const QString script = dir.path() + "/program";
        const QString out = dir.path() + "/seen";
        // The script writes to a ".part" file and renames it, so the polling below never finds a
        // half-written result.
        writeFile(script,
                  QString("#!/bin/sh\necho \"$QT_SCALE_FACTOR $1\" > %1.part && mv %1.part %1\n").arg(out).toUtf8());
        // Without the owner execute bit the program could not be started at all.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only the start is checked here; the program runs on its own, so its output is waited for
        // by polling for up to 20 seconds.
        QVERIFY(restartScaled(script, 1.5));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
        // QT_SCALE_FACTOR holds the scale and the first argument is the same scale in
        // scaleArgument's form.
        QCOMPARE(readFile(out), QByteArray("1.5 scale:1.5\n"));
    }

    // A program that cannot be started makes restartScaled return false.
    void failedRestartIsReported() { QVERIFY(!restartScaled("/nonexistent/TarnPlayer", 1.5)); }

    void languageTable() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/lang.xml";
        // Every string element at any depth is one entry, numbered by where its start tag comes.
        // An entry's text joins all text inside it, nested tags included, so "outer inner tail" is
        // entry 2 and the inner string is entry 3 on its own; the other element adds nothing.
        writeFile(path,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><language><group><string>zero</string>"
                  "<group><string>one <b>bold</b></string></group></group>"
                  "<string>outer <string>inner</string> tail</string><other>not an entry</other></language>");
        QVERIFY(LanguageTable::load(path));
        QCOMPARE(LanguageTable::size(), 4);
        QCOMPARE(LanguageTable::text(0), QString("zero"));
        QCOMPARE(LanguageTable::text(1), QString("one bold"));
        QCOMPARE(LanguageTable::text(2), QString("outer inner tail"));
        QCOMPARE(LanguageTable::text(3), QString("inner"));
        // Positions outside 0 to size - 1 give an empty string.
        QCOMPARE(LanguageTable::text(4), QString());
        QCOMPARE(LanguageTable::text(-1), QString());

        // A failed load empties the table instead of keeping the previous file's entries.
        QVERIFY(!LanguageTable::load(dir.path() + "/missing.xml"));
        QCOMPARE(LanguageTable::size(), 0);
        QCOMPARE(LanguageTable::text(0), QString());
    }

    void languageFiles_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("catalogue");
        // The names start with a slash because they are appended to a folder, as the shipped-file
        // check does with the program's folder. English has no Qt catalogue, and an unknown code
        // gives empty names for both.
        QTest::newRow("English") << 1 << "/Language/ENU.xml"
                                 << "";
        QTest::newRow("Korean") << 2048 << "/Language/KOR.xml"
                                << "/qt_ko.qm";
        QTest::newRow("unknown code") << 3 << ""
                                      << "";
    }
    void languageFiles() {
        QFETCH(int, code);
        QFETCH(QString, file);
        QFETCH(QString, catalogue);
        QCOMPARE(languageFileName(code), file);
        QCOMPARE(qtCatalogueFileName(code), catalogue);
    }

    // The shipped files keep their numbering: each entry's id is its position, and every number the
    // program asks for is there and filled in.
    void shippedLanguageFilesAreNumberedByPosition_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << "/Language/ENU.xml";
        QTest::newRow("Korean") << "/Language/KOR.xml";
    }
    void shippedLanguageFilesAreNumberedByPosition() {
        QFETCH(QString, file);
        // Loaded through LanguageTable and read again with a plain XML reader, so the table's
        // numbering can be checked against each entry's id attribute.
        const QString path = QCoreApplication::applicationDirPath() + file;
        QVERIFY2(LanguageTable::load(path), qPrintable(path));
        QFile xmlFile(path);
        QVERIFY(xmlFile.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&xmlFile);
        int position = 0;
        while (!xml.atEnd()) {
            // Counts string start tags in document order, the same order in which the table
            // numbers its entries.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string")) {
                QCOMPARE(xml.attributes().value("id").toInt(), position);
                // Blank or whitespace-only text fails, with the entry's number printed.
                QVERIFY2(!LanguageTable::text(position).trimmed().isEmpty(), qPrintable(QString::number(position)));
                ++position;
            }
        }
        QVERIFY(!xml.hasError());
        QCOMPARE(LanguageTable::size(), position);
        QVERIFY(position > 188);
    }

    void folderDefaultsAreCreated() {
        // The first call to instance creates the four folders under the home folder set in
        // initTestCase.
        AppConfig& config = AppConfig::instance();
        const QString base = home_.path() + "/TarnPlayer";
        for (const QString& folder : {QString("picture"), QString("video"), QString("cut"), QString("download")}) {
            QVERIFY2(QFileInfo(base + "/" + folder).isDir(), qPrintable(folder));
        }
        QCOMPARE(config.pictureFolder(), base + "/picture");
        // Read back at once, so the folder comes from the current settings on each call; this
        // value stays set for the rest of the run.
        userSettings().setValue("file/video", "/media/clips");
        QCOMPARE(config.videoFolder(), QString("/media/clips"));
    }

    // Stored values 0 to 3 select (n + 1) * 1024 MB, e.g. 2 gives 3072; anything else, whether
    // missing, out of range or not a number, gives 1024.
    void recordSizeLimit_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("megabytes");
        QTest::newRow("missing") << QVariant() << 1024;
        QTest::newRow("0") << QVariant(0) << 1024;
        QTest::newRow("1") << QVariant(1) << 2048;
        QTest::newRow("2") << QVariant(2) << 3072;
        QTest::newRow("3") << QVariant(3) << 4096;
        QTest::newRow("4") << QVariant(4) << 1024;
        QTest::newRow("-1") << QVariant(-1) << 1024;
        QTest::newRow("not a number") << QVariant("big") << 1024;
    }
    void recordSizeLimit() {
        QFETCH(QVariant, stored);
        QFETCH(int, megabytes);
        // Each row sets or removes the key itself, because the settings object is shared and would
        // otherwise keep the previous row's value.
        if (stored.isValid()) {
            userSettings().setValue("file/MaxSize", stored);
        } else {
            userSettings().remove("file/MaxSize");
        }
        QCOMPARE(AppConfig::instance().recordSizeLimitMB(), megabytes);
    }
};

// A QCoreApplication main with no widgets, as nothing here opens a window.
QTEST_GUILESS_MAIN(ConfigurationTest)
#include "ConfigurationTest.moc"
