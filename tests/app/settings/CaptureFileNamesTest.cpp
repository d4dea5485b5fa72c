// The names of snapshots and clips: the day folder under the configured folder, the time and
// millisecond in the name, and a name that never points at a file that is already there.
#include <QtTest>

#include <QLabel>

#include "AppConfig.h"
#include "CaptureFileNames.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"

namespace {

// The same moment in two forms: snapshotPath takes the shown time as text and clipPath takes a
// QDateTime. Both give the day folder 20261201 and the name stem 20261201090002 that the rows
// expect.
const QString kShownTime = QStringLiteral("2026-12-01 09:00:02");
const QDateTime kTime(QDate(2026, 12, 1), QTime(9, 0, 2), Qt::UTC);

// Returns the text of the label named "message" inside the popup only while that popup is visible.
// Otherwise it returns an empty string, which is what rows expecting no notice compare against.
QString shownNotice() {
    Widget_Popup* popup = Model_MsgHelper::instance().currentPopup();
    return popup && popup->isVisible() ? popup->findChild<QLabel*>("message")->text() : QString();
}

// Snapshots are named from the shown text and clips from the QDateTime, so each data row can use
// either kind with the same millisecond.
QString pathOf(CaptureKind kind, int millisecond) {
    return kind == CaptureKind::Snapshot ? snapshotPath(kShownTime, millisecond) : clipPath(kTime, millisecond);
}

// Opening for writing creates an empty file. It returns false when the open fails, for example
// when the parent folder does not exist.
bool touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

}  // namespace

// CaptureKind must be a registered metatype to be used as a QTest data column and with QFETCH.
Q_DECLARE_METATYPE(CaptureKind)

class CaptureFileNamesTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    // Holds the texts.xml that initTestCase loads into LanguageTable.
    QTemporaryDir languages_;

    // Writes the folder under the picture key for snapshots and the video key for clips. An empty
    // QString is how a row says that no folder is set.
    void setBase(CaptureKind kind, const QString& folder) {
        const AppConfig& config = AppConfig::instance();
        userSettings().setValue(kind == CaptureKind::Snapshot ? config.pictureFolderKey : config.videoFolderKey,
                                folder);
    }

private slots:
    // HOME and XDG_CONFIG_HOME are pointed into the temporary folder before the settings identity
    // is set and before any setting is written.
    void initTestCase() {
        QVERIFY(home_.isValid() && languages_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        setUserSettingsIdentity("corvane", "TarnPlayer");
        QFile texts(languages_.path() + "/texts.xml");
        QVERIFY(texts.open(QIODevice::WriteOnly));
        // The notice text expected by the two "without a folder" rows comes from this table.
        texts.write("<texts><string>zero</string><string>no folder is set</string></texts>");
        texts.close();
        QVERIFY(LanguageTable::load(texts.fileName()));
    }

    // Closes a popup left by an earlier row, so shownNotice sees only what the current row caused.
    void init() {
        if (Widget_Popup* popup = Model_MsgHelper::instance().currentPopup())
            popup->closeResponse();
    }

    // Flushes the settings written by setBase before the run ends.
    void cleanupTestCase() { userSettings().sync(); }

    void names_data() {
        QTest::addColumn<CaptureKind>("kind");
        QTest::addColumn<QString>("base");  // relative to the home folder; "-" for an empty setting
        QTest::addColumn<int>("millisecond");
        QTest::addColumn<int>("existing");      // files already there under the plain name and its numbers
        QTest::addColumn<QString>("expected");  // relative to the base; empty: no name
        QTest::addColumn<QString>("notice");

        const auto snapshot = CaptureKind::Snapshot;
        const auto clip = CaptureKind::Clip;
        // The millisecond is appended as it is. Stem 20261201090002 plus 457 gives
        // 20261201090002457 in the day folder 20261201.
        QTest::newRow("snapshot") << snapshot << "pictures" << 457 << 0 << "20261201/20261201090002457.png"
                                  << "";
        // Millisecond 7 gives ...027 rather than ...02007, so names are not of fixed width.
        QTest::newRow("snapshot, millisecond without leading zeros")
            << snapshot << "pictures" << 7 << 0 << "20261201/202612010900027.png"
            << "";
        // The base ends in a slash, yet the expected path has a single slash, because names()
        // builds its prefix without doubling it.
        QTest::newRow("snapshot, base ending in a slash")
            << snapshot << "pictures/" << 0 << 0 << "20261201/202612010900020.png"
            << "";
        QTest::newRow("snapshot, missing parents are made")
            << snapshot << "new/deep/pictures" << 12 << 0 << "20261201/2026120109000212.png"
            << "";
        // With one file already there under the plain name, the next name gets _2. With the plain
        // name and _2 both taken, the next row expects _3.
        QTest::newRow("snapshot taken again: _2")
            << snapshot << "pictures" << 7 << 1 << "20261201/202612010900027_2.png"
            << "";
        QTest::newRow("snapshot taken three times: _3")
            << snapshot << "pictures" << 7 << 2 << "20261201/202612010900027_3.png"
            << "";
        QTest::newRow("clip") << clip << "clips" << 999 << 0 << "20261201/20261201090002999.mp4"
                              << "";
        QTest::newRow("clip again: _2") << clip << "clips" << 999 << 1 << "20261201/20261201090002999_2.mp4"
                                        << "";
        // "-" leaves the setting empty. The result is no name, plus the "no folder is set" notice.
        QTest::newRow("snapshot without a folder") << snapshot << "-" << 7 << 0 << ""
                                                   << "no folder is set";
        QTest::newRow("clip without a folder") << clip << "-" << 7 << 0 << ""
                                               << "no folder is set";
        // plain-file is a regular file in each case folder, so no folder can be made under it. No
        // name is returned and no notice is shown.
        QTest::newRow("snapshot folder that cannot be made") << snapshot << "plain-file/pictures" << 7 << 0 << ""
                                                             << "";
        QTest::newRow("clip folder that cannot be made") << clip << "plain-file/clips" << 7 << 0 << ""
                                                         << "";
    }
    void names() {
        QFETCH(CaptureKind, kind);
        QFETCH(QString, base);
        QFETCH(int, millisecond);
        QFETCH(int, existing);
        QFETCH(QString, expected);
        QFETCH(QString, notice);
        // Each row gets its own folder under home, so files touched by earlier rows cannot shift
        // the numbering.
        QTemporaryDir root(home_.path() + "/case-XXXXXX");
        QVERIFY(touch(root.path() + "/plain-file"));
        // baseFolder stays empty for "-", which setBase stores as an unset folder.
        const QString baseFolder = base == "-" ? QString() : root.path() + "/" + base;
        setBase(kind, baseFolder);
        const QString extension = kind == CaptureKind::Snapshot ? ".png" : ".mp4";
        // The earlier captures of the same name, as their writers left them.
        for (int number = 1; number <= existing; ++number) {
            // Each call returns the next free name and touch fills it. After n rounds the plain
            // name and _2 up to _n exist.
            const QString taken = pathOf(kind, millisecond);
            QVERIFY(!taken.isEmpty());
            QVERIFY(touch(taken));
        }

        const QString path = pathOf(kind, millisecond);
        // Worked: the base "pictures/" already ends in a slash, so the prefix is the base itself
        // and not "pictures//".
        const QString prefix = baseFolder.endsWith('/') ? baseFolder : baseFolder + "/";
        QCOMPARE(path, expected.isEmpty() ? QString() : prefix + expected);
        QCOMPARE(shownNotice(), notice);
        if (!path.isEmpty()) {
            // The day folder has been made, but the file itself has not: the returned path names a
            // free place.
            QVERIFY(QFileInfo(path).dir().exists());
            QVERIFY(!QFileInfo::exists(path));
        }
    }

    // Two snapshots of the same picture in the same second: the second one never takes the first one's name.
    void sameSecondTwice() {
        // snapshotPath is called here without a millisecond, so the regular expression accepts one
        // to three digits for it.
        setBase(CaptureKind::Snapshot, home_.path() + "/twice");
        const QString first = snapshotPath(kShownTime);
        QVERIFY(touch(first));
        const QString second = snapshotPath(kShownTime);
        QVERIFY(second != first);
        const QRegularExpression name("^" + QRegularExpression::escape(home_.path()) +
                                      "/twice/20261201/20261201090002(\\d{1,3})(_2)?\\.png$");
        const QRegularExpressionMatch firstName = name.match(first);
        const QRegularExpressionMatch secondName = name.match(second);
        QVERIFY2(firstName.hasMatch() && firstName.captured(2).isEmpty(), qPrintable(first));
        QVERIFY2(secondName.hasMatch(), qPrintable(second));
        // Only the millisecond differs, or the same millisecond is numbered.
        QCOMPARE(secondName.captured(1) == firstName.captured(1), !secondName.captured(2).isEmpty());
    }

    // Texts that are not a valid time, including one with a path separator in it.
    void shownTimeThatIsNoTime_data() {
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "";
        QTest::newRow("garbage") << "12:00 yesterday";
        QTest::newRow("month 13") << "2026-13-01 09:00:02";
        QTest::newRow("path characters") << "2026-12-01/09:00:02";
    }
    void shownTimeThatIsNoTime() {
        QFETCH(QString, shown);
        setBase(CaptureKind::Snapshot, home_.path() + "/pictures");
        // Each of these texts yields no name, even though a folder is set.
        QCOMPARE(snapshotPath(shown, 5), QString());
    }
};

// QTEST_MAIN builds the application object the widgets need and runs every private slot in order.
QTEST_MAIN(CaptureFileNamesTest)
#include "CaptureFileNamesTest.moc"
