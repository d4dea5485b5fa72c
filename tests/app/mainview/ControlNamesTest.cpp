// Every control of the main window and of the dialogs it opens, as a screen reader walks them: each has
// a name, in English and in Korean, and the names follow a language change.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <cstring>

#include "CHCheckWidget.h"
#include "DiskInfo.h"
#include "FileTableByTag.h"
#include "FileTableByTime.h"
#include "KVContentWidget.h"
#include "KVFileCopy.h"
#include "KVWindBase.h"
#include "LanguageTable.h"
#include "PlaybackControlBar.h"
#include "SSToolButton.h"
#include "TitleBar.h"
#include "Widget_Playback_DownloadRecord_Cut.h"
#include "kvMessagebox.h"
#include "kvModifyDownloadTime.h"
#include "kvRecordTYpeWidget.h"
#include "kvSelectdiskwidget.h"
#include "periodDateTimeEdit.h"
#include "periodDateTimePopup.h"

namespace {

// The roles a screen reader offers as something to press, tick, choose, type into or read as a cell.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Cell:
        return true;
    // Other roles are not checked themselves, but collectUnnamed still walks their children.
    default:
        return false;
    }
}

QString describe(QAccessibleInterface* node) {
    // Builds a one-line label: the node's object name and class, then the nearest ancestor with a
    // non-empty object name. The role is printed as its number. A node without an object gives an
    // empty path part.
    QString path;
    if (QObject* object = node->object())
        path = object->objectName() + " (" + object->metaObject()->className() + ")";
    // The walk stops at the first named ancestor. It is skipped altogether when the label already
    // reaches 300 characters.
    for (QAccessibleInterface* up = node->parent(); up != nullptr && path.size() < 300; up = up->parent())
        if (up->object() != nullptr && !up->object()->objectName().isEmpty()) {
            path += " in " + up->object()->objectName();
            break;
        }
    return QString("role %1: %2").arg(node->role()).arg(path);
}

void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth = 0) {
    // Depth-first over the accessibility tree, stopping below depth 60. Names are trimmed first,
    // so a name of only spaces counts as missing.
    if (node == nullptr || depth > 60)
        return;
    if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(describe(node));
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), unnamed, depth + 1);
}

rfs_event_t recordAt(int hour, quint32 bytes) {
    // Zero-initialised apart from start, end and data_len. Two calls differ only in the hour field
    // and the byte count.
    rfs_event_t record{};
    record.start = {0, 0, 0, static_cast<uint8_t>(hour), 20, 11, 26};
    record.end = {0, 0, 30, static_cast<uint8_t>(hour), 20, 11, 26};
    record.data_len = bytes;
    return record;
}

}  // namespace

// Each test loads its own language; cleanupTestCase leaves the table on English once the window is
// gone.
class ControlNamesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KVWindBase> window_;
    QString languageFolder_ = QCoreApplication::applicationDirPath() + "/Language/";

    KVContentWidget* view() const { return window_->content(); }

    // Everything a user can reach: the main window with both pages filled, the calendar drop-downs,
    // and each dialog the view opens.
    QStringList unnamedControls() {
        QStringList unnamed;
        // The main window is walked first, then each calendar popup separately from its own
        // interface.
        collectUnnamed(QAccessible::queryAccessibleInterface(window_.get()), unnamed);
        for (periodDateTimeEdit* period : {view()->periodEdit(), view()->tagPeriodEdit()})
            collectUnnamed(QAccessible::queryAccessibleInterface(period->popup()), unnamed);

        kvRecordTYpeWidget recordTypes;
        kvSelectdiskwidget chooser;
        // The disk chooser gets one readable and one unreadable disk, so both kinds of row are
        // present in the walk.
        tarn::DiskInfo disk{"/dev/sdb", "sdb", 7, "Recorder disk", "100G/931.5G", "rfs", ""};
        chooser.setDisks({disk}, {tarn::UnreadableDisk{"/dev/sdc", "Locked disk"}});
        kvMessagebox question;
        question.setText(LanguageTable::text(198));
        ExportJob job;
        // 5 << 20 is 5242880 bytes.
        job.record = recordAt(9, 5 << 20);
        job.numberText = "1";
        job.startText = "2026-11-20 09:20:00";
        KVFileCopy download({job});
        Widget_Playback_DownloadRecord_Cut cut;
        QMap<QString, CutPiece> pieces;
        // Builds two pieces, keyed CH1 and CH3, for windows 0 and 2.
        for (int window : {0, 2})
            pieces.insert(QString("CH%1").arg(window + 1),
                          CutPiece{window, window, QDateTime(QDate(2026, 11, 20), QTime(9, 30), Qt::UTC),
                                   QDateTime(QDate(2026, 11, 20), QTime(9, 20), Qt::UTC), {recordAt(9, 5 << 20)}, 1});
        cut.setCutPieces(pieces);
        cut.InitDownloadWnd();
        kvModifyDownloadTime timeEditor("09:20:00", "09:30:00", QTime(0, 0), QTime(23, 59, 59),
                                        kvModifyDownloadTime::Edge::End);
        // Each dialog is shown before its walk. All of them are locals, destroyed when the
        // function returns.
        for (QWidget* dialog :
             std::initializer_list<QWidget*>{&recordTypes, &chooser, &question, &download, &cut, &timeEditor}) {
            dialog->show();
            collectUnnamed(QAccessible::queryAccessibleInterface(dialog), unnamed);
        }
        return unnamed;
    }

    void loadLanguage(const QString& file) {
        // After the table loads, the title bar and the view are retranslated, so the walk and the
        // name checks see the new texts.
        QVERIFY(LanguageTable::load(languageFolder_ + file));
        window_->titleBar()->retranslate();
        view()->languageChangedResp();
    }

private slots:
    void initTestCase() {
        QVERIFY(LanguageTable::load(languageFolder_ + "ENU.xml"));
        window_ = std::make_unique<KVWindBase>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Both pages with their channel boxes and a page of results, as after a search.
        for (bool tags : {false, true}) {
            tags ? view()->OnTagWidgetClick() : view()->OnReplayWidgetClick();
            view()->getSelectChsSlot(4);
        }
        view()->OnReplayWidgetClick();
        view()->timeTable()->setRecords({recordAt(9, 5 << 20), recordAt(10, 1023)});
        rfs_label_t tag{};
        tag.time = {0, 0, 1, 10, 20, 11, 26};
        std::strcpy(tag.name, "front door");
        view()->tagTable()->setRecords({tag});
    }

    void cleanupTestCase() {
        window_.reset();
        LanguageTable::load(languageFolder_ + "ENU.xml");
    }

    void everyControlHasAName_data() {
        QTest::addColumn<QString>("languageFile");
        QTest::newRow("English") << "ENU.xml";
        QTest::newRow("Korean") << "KOR.xml";
    }

    // Runs once per language row. Any unnamed controls are listed one per line as the failure
    // message.
    void everyControlHasAName() {
        QFETCH(QString, languageFile);
        loadLanguage(languageFile);
        const QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    }

    // Names come from the language shown, not from the one the window was built in.
    void theNamesFollowTheLanguage_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("text");
        QTest::newRow("search") << "m_pBtnSearch" << 98;
        QTest::newRow("record-type button") << "m_pBtnRecordType" << 214;
        QTest::newRow("header box") << "HeadercheckBox" << 211;
        QTest::newRow("play") << "m_pBtnPlay" << 45;
        QTest::newRow("full screen") << "m_pBtnFullScreen" << 56;
    }

    void theNamesFollowTheLanguage() {
        QFETCH(QString, objectName);
        QFETCH(int, text);
        // Loads Korean and then English. After each, the control's accessible name must equal the
        // table text of the row's id, so a name fixed at construction would fail one of the two.
        for (const char* file : {"KOR.xml", "ENU.xml"}) {
            loadLanguage(file);
            auto* control = view()->findChild<QWidget*>(objectName);
            QVERIFY(control != nullptr);
            QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name),
                     LanguageTable::text(text));
        }
    }

    // The bar's keys are listed with its buttons, where a screen reader announces them.
    void theBarsKeysAreTheButtonsShortcuts_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("key");
        QTest::newRow("play") << int(PlaybackControlBar::Play) << "Space";
        QTest::newRow("single frame") << int(PlaybackControlBar::SingleFrame) << ".";
        QTest::newRow("faster") << int(PlaybackControlBar::Faster) << "]";
        QTest::newRow("slower") << int(PlaybackControlBar::Slower) << "[";
        QTest::newRow("full screen") << int(PlaybackControlBar::FullScreen) << "F11";
    }

    // The button's press action must expose exactly one key binding, the row's key text.
    void theBarsKeysAreTheButtonsShortcuts() {
        QFETCH(int, button);
        QFETCH(QString, key);
        QWidget* control = view()->controlBar()->button(static_cast<PlaybackControlBar::Button>(button));
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(control)->actionInterface();
        QVERIFY(actions != nullptr);
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{key});
    }
};

QTEST_MAIN(ControlNamesTest)
#include "ControlNamesTest.moc"
