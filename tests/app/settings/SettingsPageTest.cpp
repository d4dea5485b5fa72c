// The settings page: what it shows of the stored settings, what Save stores and refuses, the defaults,
// the folder chooser, and a language switch that reaches every widget of the main window at once. The
// program folder is a temporary one whose language files read "E<n>" and "K<n>".
#include <QtTest>

#include <unistd.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>

#include "../FakeLanguageFile.h"
#include "../ShownNotice.h"
#include "AppConfig.h"
#include "Dialog_Base.h"
#include "KVWindBase.h"
#include "KvFileComboBox.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "ProgramLanguage.h"
#include "TitleBar.h"
#include "Widget_Config.h"
#include "Widget_Popup.h"

namespace {

// Language codes are single bits, so the mask can hold several of them, as in kEnglish | kKorean.
constexpr int kEnglish = 1;
constexpr int kKorean = 2048;
// More entries than the shipped files hold, so every number the program asks for has a text.
constexpr int kEntries = 400;
// The one text the page fills in keeps its place for the folder.
constexpr int kTextWithFolder = 219;

// Entry i reads prefix followed by i, for example "E5". Entry 219 reads "E219 %1", so the folder
// put into it shows up in the notice.
bool writeLanguageFile(const QString& path, const char* prefix) {
    return writeLanguageFile(path, kEntries, [&](int i) {
        return QString("%1%2%3").arg(prefix).arg(i).arg(i == kTextWithFolder ? " %1" : "");
    });
}

// Closes any popup still up, so the next shownNotice sees only new notices.
void dismissNotice() {
    if (Widget_Popup* popup = Model_MsgHelper::instance().currentPopup())
        popup->closeResponse();
}

// Acts on the next modal dialog as soon as it is up; the test then runs the blocking code.
void onNextDialog(std::function<void(Dialog_Base&)> act) {
    // The timer is parented to qApp and started before the test makes its blocking call. The modal
    // dialog's event loop then runs the timer every 20 ms, for at most 20 s.
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    const QDeadlineTimer deadline(20000);
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
        auto* dialog = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        // It keeps polling while no modal Dialog_Base is up. After the deadline it stops without
        // acting, and the test's own checks then fail.
        if (dialog == nullptr && !deadline.hasExpired())
            return;
        // Stopped before act runs, so a second dialog opened inside act is not caught by this
        // poll.
        poll->stop();
        poll->deleteLater();
        if (dialog != nullptr) {
            act(*dialog);
            // A check that failed inside left the dialog open.
            if (dialog->isVisible())
                dialog->closeDialog();
        }
    });
    poll->start();
}

// Every stored key the page reads or writes, to show that nothing changed.
QMap<QString, QVariant> storedSettings() {
    // Reads every stored key, so a comparison shows any key that was added, removed or changed.
    QMap<QString, QVariant> stored;
    for (const QString& key : userSettings().allKeys())
        stored.insert(key, userSettings().value(key));
    return stored;
}

// The texts of `widget` that a user or a screen reader meets.
QStringList shownTexts(QWidget* widget) {
    // A tooltip and an accessible name can belong to any widget; a window title is counted only
    // for windows.
    QStringList texts{widget->toolTip(), widget->accessibleName()};
    if (widget->isWindow())
        texts << widget->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(widget))
        texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        texts << button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        texts << edit->placeholderText();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    // Item views contribute the horizontal header text of each column in their model.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model())
        for (int column = 0; column < view->model()->columnCount(); ++column)
            texts << view->model()->headerData(column, Qt::Horizontal).toString();
    return texts;
}

}  // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QString programFolder_;

    // Path of the language file for a code inside the temporary program folder.
    QString languageFile(int code) const { return programFolder_ + languageFileName(code); }

    static void store(const QString& key, const QVariant& value) { userSettings().setValue(key, value); }

    // qFatal aborts the whole run when an expected child is missing, instead of letting a test
    // dereference null.
    template <typename T>
    static T* field(QWidget& page, const char* name) {
        T* found = page.findChild<T*>(name);
        if (found == nullptr)
            qFatal("no %s on the settings page", name);
        return found;
    }

    // Finds a button by its text in the current LanguageTable, so it still works after a language
    // switch. In these tests 105 is Save and 104 puts back the defaults.
    static QPushButton* button(Widget_Config& page, int text) {
        for (QPushButton* candidate : page.findChildren<QPushButton*>())
            if (candidate->text() == LanguageTable::text(text))
                return candidate;
        qFatal("no button %d", text);
        // Never reached after qFatal, but the function still needs a return value.
        return nullptr;
    }

    // findData gives -1 for a code that is not offered, and setCurrentIndex(-1) leaves the box
    // without a selection.
    static void chooseLanguage(Widget_Config& page, int code) {
        auto* languages = field<QComboBox>(page, "languagecomboBox");
        languages->setCurrentIndex(languages->findData(code));
    }

    // The language codes held as item data, in the order the box lists them.
    static QList<int> offeredLanguages(Widget_Config& page) {
        auto* languages = field<QComboBox>(page, "languagecomboBox");
        QList<int> codes;
        for (int i = 0; i < languages->count(); ++i)
            codes << languages->itemData(i).toInt();
        return codes;
    }

private slots:
    // Every XDG folder and HOME point into home_ before the settings identity is set.
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        setUserSettingsIdentity("corvane", "TarnPlayer");
        programFolder_ = home_.path() + "/program";
        QVERIFY(QDir().mkpath(programFolder_ + "/Language"));
        // The real Qt catalogue, so that Qt's own texts can be seen to change.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + qtCatalogueFileName(kKorean),
                            programFolder_ + qtCatalogueFileName(kKorean)));
        // From here on, language files and the Qt catalogue are looked up in the temporary program
        // folder.
        ProgramLanguage::setFolder(programFolder_);
    }

    // The language files are rewritten for each test because some tests remove or empty the Korean
    // one. English is switched back in before the settings are cleared and reset to both
    // languages, with English current and default.
    void init() {
        QVERIFY(writeLanguageFile(languageFile(kEnglish), "E"));
        QVERIFY(writeLanguageFile(languageFile(kKorean), "K"));
        QVERIFY(ProgramLanguage::switchTo(kEnglish));
        userSettings().clear();
        const AppConfig& config = AppConfig::instance();
        store(config.languageMask.key, kEnglish | kKorean);
        store(config.languageCurrent.key, kEnglish);
        store(config.languageDefault.key, kEnglish);
        dismissNotice();
    }

    void cleanupTestCase() {
        // Releases the Qt catalogue before the run ends.
        ProgramLanguage::releaseCatalogue();
        userSettings().sync();
    }

    void loadShowsTheStoredSettings_data() {
        QTest::addColumn<int>("recordType");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<int>("neverWrite");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("sizeShown");
        QTest::addColumn<int>("languageShown");
        // recordType 1 means MP4, and the size index runs 0 to 3 for 1GB to 4GB. So index 2 shows
        // "3GB".
        QTest::newRow("MP4, 3GB, Korean") << 1 << 2 << 0 << kKorean << "3GB" << kKorean;
        QTest::newRow("AVI, 4GB, English, never write") << 0 << 3 << 1 << kEnglish << "4GB" << kEnglish;
        // An index outside 0 to 3, such as 7 or -1, shows the first size, 1GB.
        QTest::newRow("a size index 7 shows the first size") << 1 << 7 << 1 << kEnglish << "1GB" << kEnglish;
        QTest::newRow("a negative size index shows the first size") << 1 << -1 << 1 << kEnglish << "1GB" << kEnglish;
        // Code 4 is not in the mask, so the first offered language, English, is shown.
        QTest::newRow("a language not offered shows the first") << 1 << 0 << 1 << 4 << "1GB" << kEnglish;
    }
    void loadShowsTheStoredSettings() {
        QFETCH(int, recordType);
        QFETCH(int, maxSize);
        QFETCH(int, neverWrite);
        QFETCH(int, language);
        QFETCH(QString, sizeShown);
        QFETCH(int, languageShown);
        const AppConfig& config = AppConfig::instance();
        store(config.recordType.key, recordType);
        store(config.maxSize.key, maxSize);
        store(config.neverWriteToMedium.key, neverWrite);
        store(config.languageCurrent.key, language);
        store(config.pictureFolderKey, home_.path() + "/snaps");
        store(config.videoFolderKey, home_.path() + "/clips");

        // Constructing the page reads the stored settings; no separate load call is needed.
        Widget_Config page;
        QCOMPARE(field<QComboBox>(page, "maxFileSizeBox")->currentText(), sizeShown);
        QCOMPARE(field<QRadioButton>(page, "mp4radiobtn")->isChecked(), recordType == 1);
        QCOMPARE(field<QRadioButton>(page, "aviradiobtn")->isChecked(), recordType != 1);
        QCOMPARE(field<QCheckBox>(page, "neverWriteBox")->isChecked(), neverWrite != 0);
        QCOMPARE(field<QComboBox>(page, "languagecomboBox")->currentData().toInt(), languageShown);
        // Each folder box holds one entry, the stored folder. The same folder is its tooltip and
        // its rememberedFolder.
        for (const auto& [name, folder] : {std::pair{"configfilepictureBox", QString("/snaps")},
                                           std::pair{"configfilevideoBox", QString("/clips")}}) {
            auto* box = field<KvFileComboBox>(page, name);
            QCOMPARE(box->count(), 1);
            QCOMPARE(box->currentText(), home_.path() + folder);
            QCOMPARE(box->toolTip(), home_.path() + folder);
            QCOMPARE(box->rememberedFolder(), home_.path() + folder);
        }

        // Opened again, the page shows what is stored now, not what it showed before.
        store(config.maxSize.key, 1);
        store(config.pictureFolderKey, home_.path() + "/other");
        // A second load replaces the folder entry rather than adding one, so the count stays 1 and
        // the size shows index 1, "2GB".
        page.load();
        QCOMPARE(field<QComboBox>(page, "maxFileSizeBox")->currentText(), QString("2GB"));
        QCOMPARE(field<KvFileComboBox>(page, "configfilepictureBox")->count(), 1);
        QCOMPARE(field<KvFileComboBox>(page, "configfilepictureBox")->currentText(), home_.path() + "/other");
    }

    void onlyLanguagesWhoseFileLoadsAreOffered_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("damage");  // what happens to the Korean file
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("both") << (kEnglish | kKorean) << "" << QList<int>{kEnglish, kKorean};
        QTest::newRow("English only") << kEnglish << "" << QList<int>{kEnglish};
        // Bit 4 has no language behind it and is ignored.
        QTest::newRow("a bit without a name") << (kKorean | 4) << "" << QList<int>{kKorean};
        // -1 sets every bit, yet only codes with a name are offered, English before Korean.
        QTest::newRow("every bit") << -1 << "" << QList<int>{kEnglish, kKorean};
        // With mask 0 the language box is empty.
        QTest::newRow("mask 0") << 0 << "" << QList<int>{};
        QTest::newRow("Korean file missing") << (kEnglish | kKorean) << "remove" << QList<int>{kEnglish};
        // Opening with Truncate leaves a file of zero bytes; the temporary QFile closes at the end
        // of the statement.
        QTest::newRow("Korean file without texts") << (kEnglish | kKorean) << "empty" << QList<int>{kEnglish};
    }
    void onlyLanguagesWhoseFileLoadsAreOffered() {
        QFETCH(int, mask);
        QFETCH(QString, damage);
        QFETCH(QList<int>, offered);
        store(AppConfig::instance().languageMask.key, mask);
        if (damage == "remove")
            QVERIFY(QFile::remove(languageFile(kKorean)));
        if (damage == "empty")
            QVERIFY(QFile(languageFile(kKorean)).open(QIODevice::WriteOnly | QIODevice::Truncate));
        Widget_Config page;
        QCOMPARE(offeredLanguages(page), offered);
        // Items are labelled with text 81 for English and 82 for Korean.
        for (int i = 0; i < offered.size(); ++i)
            QCOMPARE(field<QComboBox>(page, "languagecomboBox")->itemText(i),
                     LanguageTable::text(offered[i] == kEnglish ? 81 : 82));
    }

    void saveStoresEveryKey_data() {
        QTest::addColumn<bool>("mp4");
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<bool>("neverWrite");
        QTest::newRow("MP4, 2GB, never write") << true << 1 << true;
        QTest::newRow("AVI, 4GB, may write") << false << 3 << false;
    }
    void saveStoresEveryKey() {
        QFETCH(bool, mp4);
        QFETCH(int, sizeIndex);
        QFETCH(bool, neverWrite);
        Widget_Config page;
        field<QRadioButton>(page, mp4 ? "mp4radiobtn" : "aviradiobtn")->setChecked(true);
        field<QComboBox>(page, "maxFileSizeBox")->setCurrentIndex(sizeIndex);
        field<QCheckBox>(page, "neverWriteBox")->setChecked(neverWrite);
        // Folders that do not exist yet are made.
        const QString pictures = home_.path() + "/new/pictures";
        const QString clips = home_.path() + "/new/clips";
        field<KvFileComboBox>(page, "configfilepictureBox")->insertItem(0, pictures);
        field<KvFileComboBox>(page, "configfilepictureBox")->setCurrentIndex(0);
        field<KvFileComboBox>(page, "configfilevideoBox")->insertItem(0, clips);
        field<KvFileComboBox>(page, "configfilevideoBox")->setCurrentIndex(0);
        // Save stores every key at once.
        QTest::mouseClick(button(page, 105), Qt::LeftButton);

        const AppConfig& config = AppConfig::instance();
        QCOMPARE(config.value(config.recordType), mp4 ? 1 : 0);
        QCOMPARE(config.value(config.maxSize), sizeIndex);
        QCOMPARE(config.value(config.neverWriteToMedium), neverWrite ? 1 : 0);
        QCOMPARE(config.pictureFolder(), pictures);
        QCOMPARE(config.videoFolder(), clips);
        // Save makes folders that did not exist yet, including missing parents.
        QVERIFY(QFileInfo(pictures).isDir() && QFileInfo(clips).isDir());
        QCOMPARE(config.value(config.languageCurrent), kEnglish);
        // Text 111 is the notice after a good save. simplified drops spacing differences around
        // it.
        QCOMPARE(shownNotice().simplified(), LanguageTable::text(111));
        // The written probe file is gone again.
        QCOMPARE(QDir(pictures).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void defaultsStoreNothingBeforeSave_data() {
        QTest::addColumn<int>("languageDefault");
        QTest::addColumn<int>("languageShown");
        QTest::newRow("Korean by default") << kKorean << kKorean;
        // Default code 4 is not offered, so the defaults button falls back to the first language,
        // English.
        QTest::newRow("a default not offered: the first") << 4 << kEnglish;
    }
    void defaultsStoreNothingBeforeSave() {
        QFETCH(int, languageDefault);
        QFETCH(int, languageShown);
        const AppConfig& config = AppConfig::instance();
        store(config.languageDefault.key, languageDefault);
        store(config.recordType.key, 1);
        store(config.maxSize.key, 3);
        store(config.neverWriteToMedium.key, 0);
        store(config.pictureFolderKey, home_.path() + "/snaps");
        store(config.videoFolderKey, home_.path() + "/clips");
        // Every key is recorded beforehand to show that the defaults button alone writes nothing.
        const QMap<QString, QVariant> before = storedSettings();

        Widget_Config page;
        // Text 104 fills the page with the defaults: the default folders, 1GB, AVI, never write
        // and the default language.
        QTest::mouseClick(button(page, 104), Qt::LeftButton);
        QCOMPARE(field<KvFileComboBox>(page, "configfilepictureBox")->currentText(), config.pictureFolderDefault);
        QCOMPARE(field<KvFileComboBox>(page, "configfilepictureBox")->toolTip(), config.pictureFolderDefault);
        QCOMPARE(field<KvFileComboBox>(page, "configfilepictureBox")->rememberedFolder(), config.pictureFolderDefault);
        QCOMPARE(field<KvFileComboBox>(page, "configfilevideoBox")->currentText(), config.videoFolderDefault);
        QCOMPARE(field<KvFileComboBox>(page, "configfilevideoBox")->rememberedFolder(), config.videoFolderDefault);
        QCOMPARE(field<QComboBox>(page, "maxFileSizeBox")->currentText(), QString("1GB"));
        QVERIFY(field<QRadioButton>(page, "aviradiobtn")->isChecked());
        QVERIFY(field<QCheckBox>(page, "neverWriteBox")->isChecked());
        QCOMPARE(field<QComboBox>(page, "languagecomboBox")->currentData().toInt(), languageShown);
        QCOMPARE(storedSettings(), before);
        // The language table stays English until Save, even when the default shown is Korean.
        QCOMPARE(LanguageTable::text(5), QString("E5"));

        // Only Save stores the defaults: size index 0, record type 0 (AVI), never write 1 and the
        // default folders.
        QTest::mouseClick(button(page, 105), Qt::LeftButton);
        QCOMPARE(config.value(config.maxSize), 0);
        QCOMPARE(config.value(config.recordType), 0);
        QCOMPARE(config.value(config.neverWriteToMedium), 1);
        QCOMPARE(config.videoFolder(), config.videoFolderDefault);
        QCOMPARE(config.value(config.languageCurrent), languageShown);
    }

    // With mask 0 no language is offered. Save keeps English current and still stores the other
    // keys.
    void withoutLanguagesSaveKeepsTheLanguage() {
        const AppConfig& config = AppConfig::instance();
        store(config.languageMask.key, 0);
        Widget_Config page;
        QCOMPARE(field<QComboBox>(page, "languagecomboBox")->count(), 0);
        field<QComboBox>(page, "maxFileSizeBox")->setCurrentIndex(2);
        QTest::mouseClick(button(page, 105), Qt::LeftButton);
        QCOMPARE(config.value(config.languageCurrent), kEnglish);
        QCOMPARE(LanguageTable::text(5), QString("E5"));
        QCOMPARE(config.value(config.maxSize), 2);
        QCOMPARE(shownNotice().simplified(), LanguageTable::text(111));
    }

    void aFolderThatCannotBeUsedStoresNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("folder");  // relative to the home folder; "-" for empty
        QTest::newRow("picture folder under a file") << "configfilepictureBox"
                                                     << "plain-file/pictures";
        QTest::newRow("video folder under a file") << "configfilevideoBox"
                                                   << "plain-file/clips";
        QTest::newRow("video folder that cannot be written") << "configfilevideoBox"
                                                             << "read-only";
        QTest::newRow("empty picture folder") << "configfilepictureBox"
                                              << "-";
    }
    void aFolderThatCannotBeUsedStoresNothing() {
        QFETCH(QString, box);
        QFETCH(QString, folder);
        // The superuser is not stopped by folder permissions, so this row would not fail and is
        // skipped.
        if (folder == "read-only" && geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        // Opening for writing creates plain-file, so "plain-file/pictures" and "plain-file/clips"
        // cannot be made. It stays open until the test ends.
        QFile plain(home_.path() + "/plain-file");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        const QString readOnly = home_.path() + "/read-only";
        QVERIFY(QDir().mkpath(readOnly));
        // Owner read and execute without write: the folder exists but cannot be written into.
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        const QString path = folder == "-" ? QString() : home_.path() + "/" + folder;
        const QMap<QString, QVariant> before = storedSettings();

        Widget_Config page;
        chooseLanguage(page, kKorean);
        field<QComboBox>(page, "maxFileSizeBox")->setCurrentIndex(3);
        auto* chosen = field<KvFileComboBox>(page, qPrintable(box));
        chosen->insertItem(0, path);
        chosen->setCurrentIndex(0);
        QTest::mouseClick(button(page, 105), Qt::LeftButton);
        // Write permission is restored before any comparison, because a failing QCOMPARE returns
        // at once and the temporary folder must still be removable.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Worked: a folder that cannot be used gives "E219 " plus its path. For the empty folder
        // this simplifies to "E219".
        QCOMPARE(shownNotice().simplified(), QString("E219 " + path).simplified());
        QCOMPARE(storedSettings(), before);
        // Korean was chosen but the save failed, so the table is still English.
        QCOMPARE(LanguageTable::text(5), QString("E5"));
    }

    void aLanguageWhoseFileFailsToLoadStoresNothing() {
        const QMap<QString, QVariant> before = storedSettings();
        Widget_Config page;
        QVERIFY(offeredLanguages(page).contains(kKorean));
        // Korean was offered because its file loaded when the page was built. Removing it now
        // makes the switch fail only at Save.
        QVERIFY(QFile::remove(languageFile(kKorean)));
        QSignalSpy changed(&page, &Widget_Config::languageChanged);
        chooseLanguage(page, kKorean);
        field<QRadioButton>(page, "aviradiobtn")->setChecked(true);
        QTest::mouseClick(button(page, 105), Qt::LeftButton);

        // Text 218 is the notice for a language that fails to load.
        QCOMPARE(shownNotice().simplified(), QString("E218"));
        QCOMPARE(LanguageTable::text(5), QString("E5"));
        // The table keeps all kEntries English entries, so a failed load replaces nothing.
        QCOMPARE(LanguageTable::size(), kEntries);
        QCOMPARE(storedSettings(), before);
        // languageChanged is never emitted, so no window is relabelled.
        QCOMPARE(changed.count(), 0);
    }

    void aFolderChosenInTheChooser_data() {
        QTest::addColumn<QString>("choice");  // "same", "other" or "cancel"
        QTest::newRow("the same folder again") << "same";
        QTest::newRow("another folder") << "other";
        QTest::newRow("cancelled") << "cancel";
    }
    void aFolderChosenInTheChooser() {
        QFETCH(QString, choice);
        const QString first = home_.path() + "/first";
        const QString other = home_.path() + "/other";
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(other));
        store(AppConfig::instance().pictureFolderKey, first);
        Widget_Config page;
        page.show();
        auto* box = field<KvFileComboBox>(page, "configfilepictureBox");
        QString startedIn;
        // The chooser is a QFileDialog inside a Dialog_Base frame. The press below opens it
        // modally, and this callback acts on it from inside its loop.
        onNextDialog([&](Dialog_Base& frame) {
            auto* files = frame.findChild<QFileDialog*>();
            QVERIFY(files != nullptr);
            startedIn = files->directory().absolutePath();
            if (choice == "cancel") {
                frame.closeDialog();
                return;
            }
            files->setDirectory(choice == "same" ? first : other);
            QMetaObject::invokeMethod(files, "accept");
        });
        // Blocks until the chooser is closed by accept or by closeDialog.
        QTest::mousePress(box, Qt::LeftButton);
        // The chooser opens in the folder the box currently shows.
        QCOMPARE(startedIn, first);

        const bool changes = choice == "other";
        // Choosing the folder already set shows notice 83; cancelling or choosing another shows
        // none.
        QCOMPARE(shownNotice().simplified(), choice == "same" ? LanguageTable::text(83) : QString());
        // Another folder is added as a second entry and made current; the same folder or cancel
        // leaves one entry.
        QCOMPARE(box->count(), changes ? 2 : 1);
        QCOMPARE(box->currentText(), changes ? other : first);
        QCOMPARE(box->toolTip(), changes ? other : first);
        QCOMPARE(box->rememberedFolder(), changes ? other : first);
        // The chooser changes only the page; the stored folder changes only on Save.
        QCOMPARE(AppConfig::instance().pictureFolder(), first);
    }

    // A screen reader names each control of the page, by the label beside it.
    void everyControlIsNamedByItsLabel() {
        Widget_Config page;
        page.show();
        QStringList unnamed;
        // Walks the accessibility tree of the shown page and collects push buttons, check boxes,
        // radio buttons and combo boxes whose name is blank.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            const QAccessible::Role role = node->role();
            const bool control = role == QAccessible::PushButton || role == QAccessible::CheckBox ||
                                 role == QAccessible::RadioButton || role == QAccessible::ComboBox;
            if (control && node->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << node->object()->objectName();
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(&page));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // Each control's accessible name must equal the text of the label beside it, given here by
        // text number.
        const std::pair<const char*, int> named[] = {{"languagecomboBox", 110},
                                                     {"maxFileSizeBox", 101},
                                                     {"configfilepictureBox", 102},
                                                     {"configfilevideoBox", 103},
                                                     {"neverWriteBox", 216}};
        for (const auto& [name, text] : named)
            QCOMPARE(field<QWidget>(page, name)->accessibleName(), LanguageTable::text(text));
        for (int text : {104, 105})
            QCOMPARE(button(page, text)->accessibleName(), LanguageTable::text(text));
    }

    void qtsOwnTextsFollowTheLanguage() {
        // Qt's own translation of a file dialog string, read before any switch.
        const QString english = QCoreApplication::translate("QFileDialog", "Look in:");
        Widget_Config page;
        chooseLanguage(page, kKorean);
        // Saving Korean must also bring in the copied Qt catalogue and make Korean the default
        // locale.
        QTest::mouseClick(button(page, 105), Qt::LeftButton);
        const QString korean = QCoreApplication::translate("QFileDialog", "Look in:");
        QVERIFY2(korean != english, qPrintable(korean));
        QCOMPARE(QLocale().language(), QLocale::Korean);
        // Switching back must restore Qt's English text and the English locale.
        chooseLanguage(page, kEnglish);
        QTest::mouseClick(button(page, 105), Qt::LeftButton);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), english);
        QCOMPARE(QLocale().language(), QLocale::English);
    }

    // Saved in the settings dialog of the main window, a new language reaches every widget of the window
    // and the open dialog at once.
    void aLanguageSwitchReachesEveryWidget() {
        KVWindBase window;
        window.setMinimumSize(0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Any text still from the English file contains E and digits as a whole word; the Korean
        // file reads K and digits.
        const QRegularExpression english("\\bE\\d+\\b");
        QStringList leftInEnglish;
        QString dialogTitle;
        onNextDialog([&](Dialog_Base& dialog) {
            auto* page = dialog.findChild<Widget_Config*>();
            QVERIFY(page != nullptr);
            QCOMPARE(dialog.windowTitle(), QString("E80"));
            chooseLanguage(*page, kKorean);
            // The language is saved from inside the dialog. Every widget is checked before the
            // dialog closes, while it is still shown.
            QTest::mouseClick(button(*page, 105), Qt::LeftButton);
            dialogTitle = dialog.windowTitle();
            // The main window and all its children, plus every other top-level window and its
            // children, such as the open dialog and popups.
            QList<QWidget*> widgets{&window};
            widgets << window.findChildren<QWidget*>();
            for (QWidget* topLevel : QApplication::topLevelWidgets())
                if (topLevel != &window)
                    widgets << topLevel << topLevel->findChildren<QWidget*>();
            for (QWidget* widget : widgets) {
                // Hidden widgets are skipped; only what a user can meet counts.
                if (!widget->isVisible())
                    continue;
                for (const QString& text : shownTexts(widget))
                    if (english.match(text).hasMatch())
                        leftInEnglish << QString("%1 (%2): %3")
                                             .arg(widget->objectName(), widget->metaObject()->className(), text);
            }
            dialog.closeDialog();
        });
        // The first action of the title bar menu opens the settings dialog, titled E80. trigger
        // returns only after the callback closes it.
        window.titleBar()->findChild<QMenu*>()->actions().at(0)->trigger();

        QVERIFY2(leftInEnglish.isEmpty(), qPrintable(leftInEnglish.join('\n')));
        // The dialog's title was relabelled while it was open.
        QCOMPARE(dialogTitle, QString("K80"));
        QCOMPARE(AppConfig::instance().value(AppConfig::instance().languageCurrent), kKorean);
        // The save notice itself already appears in the new language.
        QCOMPARE(shownNotice().simplified(), QString("K111"));
        const QList<QAction*> menu = window.titleBar()->findChild<QMenu*>()->actions();
        QCOMPARE(menu.at(0)->text(), QString("K80"));
        // The title bar menu entries, texts 80 and 41, are relabelled as well.
        QCOMPARE(menu.at(1)->text(), QString("K41"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets, dialogs and accessibility checks need.
QTEST_MAIN(SettingsPageTest)
#include "SettingsPageTest.moc"
