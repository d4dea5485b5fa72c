// The record-type choices of the search panel: a colour row's clicks, the mask of the option frame and
// of the dialog, the dialog's group and all boxes, the drop-down's summary text, and the names a screen
// reader reads for every box.
#include <memory>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "CheckComboBox.h"
#include "LanguageTable.h"
#include "RecordTypes.h"
#include "Widget_Playback_CheckBox.h"
#include "Widget_Playback_Option.h"
#include "Widget_Record_color.h"
#include "kvRecordTYpeWidget.h"

namespace {

// qFatal ends the run when a name is missing, so every caller can use the returned row without a
// null check.
Widget_Playback_CheckBox* rowNamed(const QWidget& parent, const QString& name) {
    auto* row = parent.findChild<Widget_Playback_CheckBox*>(name);
    if (row == nullptr)
        qFatal("no row named %s", qPrintable(name));
    return row;
}

// Clicks each row's check box in the order given, so a name listed twice toggles back.
void clickRows(const QWidget& parent, const QStringList& names) {
    for (const QString& name : names)
        QTest::mouseClick(rowNamed(parent, name)->checkBox(), Qt::LeftButton);
}

// Sorting by object name makes comparisons independent of findChildren's order.
QStringList checkedRowNames(const QWidget& parent) {
    QStringList names;
    for (const Widget_Playback_CheckBox* row : parent.findChildren<Widget_Playback_CheckBox*>())
        if (row->isChecked())
            names << row->objectName();
    names.sort();
    return names;
}

// Gives an empty string when the widget has no accessible interface.
QString accessibleNameOf(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

// Clicking these five boxes gives the alarm group mask 0x41406 in both widgets.
const QStringList kAlarmTypes{"m_pChkMotionWidget", "m_pChkIOWidget", "m_pChkPIRWidget", "m_pChkKVDWidget",
                              "m_pChkSoundAlarmWidget"};
// The "every type" row requires that clicking every box from recordTypes() gives exactly this
// mask.
constexpr quint32 kEveryType = 0x7F7DF;

// Both the option frame and the dialog run these rows, so both must map the same boxes to the same
// bits. "normal and motion" gives 0x3 and motion alone gives 0x2 in the dialog rows, so normal is
// 0x1.
void addMaskRows() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<quint32>("mask");
    QTest::newRow("none") << QStringList() << 0u;
    QTest::newRow("manual") << QStringList{"m_pChkMANUALWidget"} << 0x2000u;
    QTest::newRow("normal and motion") << QStringList{"m_pChkNormalWidget", "m_pChkMotionWidget"} << 0x3u;
    QTest::newRow("alarm group") << kAlarmTypes << 0x41406u;
    QTest::newRow("highest and lowest") << QStringList{"m_pChkKVDWidget", "m_pChkNormalWidget"} << 0x40001u;
    QTest::newRow("intelligent pair") << QStringList{"m_pChkPEALineWidget", "m_pChkLPDWidget"} << 0x20008u;
    QStringList every;
    for (const RecordTypeChoice& type : recordTypes())
        every << type.boxName;
    QTest::newRow("every type") << every << kEveryType;
}

// Clicking the boxes gives the mask; setting the mask checks exactly those boxes again.
template <class Widget>
void checkMaskBothWays(const QStringList& boxes, quint32 mask) {
    Widget clicked;
    clickRows(clicked, boxes);
    QCOMPARE(clicked.recordTypeMask(), mask);

    Widget set;
    // Setting every type first makes the second call prove it clears the boxes outside the mask,
    // not only that it sets the ones inside.
    set.setRecordTypeMask(kEveryType);
    set.setRecordTypeMask(mask);
    QStringList typeBoxesChecked;
    // The group summary boxes, whose names start m_pChkALL, are left out because only type boxes
    // stand for bits.
    for (const QString& name : checkedRowNames(set))
        if (!name.startsWith("m_pChkALL"))
            typeBoxesChecked << name;
    QStringList expected = boxes;
    expected.sort();
    QCOMPARE(typeBoxesChecked, expected);
    QCOMPARE(set.recordTypeMask(), mask);
}

}  // namespace

class RecordTypeWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
        // QSignalSpy needs the type registered to store the doneRequest argument.
        qRegisterMetaType<Widget_DialogBase::ResultType>();
    }

    // A plain row toggles and emits checked with its new state. A tristate group row never emits
    // checked but emits checkAll: it turns on from unchecked or partial, and off only from
    // checked. A click on the label counts as a click on the box.
    void aRowClickFollowsItsKind_data() {
        QTest::addColumn<bool>("tristate");
        QTest::addColumn<Qt::CheckState>("before");
        QTest::addColumn<bool>("onTheLabel");
        QTest::addColumn<Qt::CheckState>("after");
        QTest::addColumn<QVariantList>("checkedArgs");
        QTest::addColumn<QVariantList>("checkAllArgs");
        QTest::newRow("plain, on") << false << Qt::Unchecked << false << Qt::Checked << QVariantList{true}
                                   << QVariantList();
        QTest::newRow("plain, off") << false << Qt::Checked << false << Qt::Unchecked << QVariantList{false}
                                    << QVariantList();
        QTest::newRow("plain, label") << false << Qt::Unchecked << true << Qt::Checked << QVariantList{true}
                                      << QVariantList();
        QTest::newRow("group, from none")
            << true << Qt::Unchecked << false << Qt::Checked << QVariantList() << QVariantList{true};
        QTest::newRow("group, from partial")
            << true << Qt::PartiallyChecked << false << Qt::Checked << QVariantList() << QVariantList{true};
        QTest::newRow("group, from all") << true << Qt::Checked << false << Qt::Unchecked << QVariantList()
                                         << QVariantList{false};
        QTest::newRow("group, label") << true << Qt::PartiallyChecked << true << Qt::Checked << QVariantList()
                                      << QVariantList{true};
    }
    void aRowClickFollowsItsKind() {
        QFETCH(bool, tristate);
        QFETCH(Qt::CheckState, before);
        QFETCH(bool, onTheLabel);
        QFETCH(Qt::CheckState, after);
        QFETCH(QVariantList, checkedArgs);
        QFETCH(QVariantList, checkAllArgs);
        Widget_Playback_CheckBox row;
        row.setup("Motion", QColor(237, 102, 27), tristate);
        row.setCheckState(before);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QSignalSpy checkedSpy(&row, &Widget_Playback_CheckBox::checked);
        QSignalSpy checkAllSpy(&row, &Widget_Playback_CheckBox::checkAll);
        if (onTheLabel)
            QTest::mouseClick(&row, Qt::LeftButton, {}, row.findChild<QLabel*>()->geometry().center());
        else
            QTest::mouseClick(row.checkBox(), Qt::LeftButton);
        QCOMPARE(row.checkState(), after);
        // Each signal fires at most once per click.
        QCOMPARE(checkedSpy.count(), checkedArgs.isEmpty() ? 0 : 1);
        QCOMPARE(checkAllSpy.count(), checkAllArgs.isEmpty() ? 0 : 1);
        if (!checkedArgs.isEmpty())
            QCOMPARE(checkedSpy.first(), checkedArgs);
        if (!checkAllArgs.isEmpty())
            QCOMPARE(checkAllSpy.first(), checkAllArgs);
    }

    // Setting the state from code emits nothing, not even the inner box's stateChanged, so program
    // updates cannot feed back into the group rules.
    void aRowSetByTheProgramStaysSilent() {
        Widget_Playback_CheckBox row;
        row.setup("All", QColor(), true);
        QSignalSpy checkedSpy(&row, &Widget_Playback_CheckBox::checked);
        QSignalSpy checkAllSpy(&row, &Widget_Playback_CheckBox::checkAll);
        QSignalSpy boxSpy(row.checkBox(), &QCheckBox::stateChanged);
        for (Qt::CheckState state : {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked})
            row.setCheckState(state);
        QCOMPARE(row.checkState(), Qt::Unchecked);
        QCOMPARE(checkedSpy.count() + checkAllSpy.count() + boxSpy.count(), 0);
    }

    // A row set up with an invalid QColor hides its swatch. The coloured row shows a 30×16 swatch
    // beside a 16×16 box.
    void aRowShowsItsColourOnlyWhenItHasOne() {
        Widget_Playback_CheckBox coloured;
        coloured.setup("Alarm", QColor(255, 120, 0), false);
        Widget_Playback_CheckBox plain;
        plain.setup("All", QColor(), true);
        coloured.show();
        plain.show();
        auto* swatch = coloured.findChild<Widget_Record_color*>();
        QVERIFY(swatch->isVisible());
        QCOMPARE(swatch->color(), QColor(255, 120, 0));
        QCOMPARE(swatch->size(), QSize(30, 16));
        QCOMPARE(coloured.checkBox()->size(), QSize(16, 16));
        QVERIFY(!plain.findChild<Widget_Record_color*>()->isVisible());
    }

    void optionFrameMask_data() { addMaskRows(); }
    void optionFrameMask() {
        QFETCH(QStringList, boxes);
        QFETCH(quint32, mask);
        checkMaskBothWays<Widget_Playback_Option>(boxes, mask);
    }

    void dialogMask_data() { addMaskRows(); }
    void dialogMask() {
        QFETCH(QStringList, boxes);
        QFETCH(quint32, mask);
        checkMaskBothWays<kvRecordTYpeWidget>(boxes, mask);
    }

    // Each type row carries its translated text and swatch colour and is plain, not tristate.
    // Several types share one colour.
    void optionFrameRowsCarryTheirTypes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("manual") << "m_pChkMANUALWidget"
                                << "Manual" << QColor(0, 128, 0);
        QTest::newRow("normal") << "m_pChkNormalWidget"
                                << "Normal" << QColor(122, 201, 67);
        QTest::newRow("motion") << "m_pChkMotionWidget"
                                << "Motion" << QColor(237, 102, 27);
        QTest::newRow("io") << "m_pChkIOWidget"
                            << "I/O Alarm" << QColor(255, 55, 55);
        QTest::newRow("pir") << "m_pChkPIRWidget"
                             << "PIR Alarm" << QColor(158, 51, 255);
        QTest::newRow("kvd") << "m_pChkKVDWidget"
                             << "KVD" << QColor(0, 180, 255);
        QTest::newRow("sound") << "m_pChkSoundAlarmWidget"
                               << "Sound Alarm" << QColor(0, 180, 255);
        QTest::newRow("area") << "m_pChkPEAAreaWidget"
                              << "Area Intrusion" << QColor(0, 180, 255);
        QTest::newRow("line") << "m_pChkPEALineWidget"
                              << "Line Crossing" << QColor(0, 180, 255);
        QTest::newRow("human") << "m_pChkHDWidget"
                               << "Human Detection" << QColor(0, 180, 255);
        QTest::newRow("people") << "m_pChkPCCWidget"
                                << "People Counting" << QColor(0, 180, 255);
        QTest::newRow("face attributes") << "m_pChkFDAttrWidget"
                                         << "Face Attributes" << QColor(0, 180, 255);
        QTest::newRow("video") << "m_pChkAVDWidget"
                               << "Video Exception" << QColor(0, 180, 255);
        QTest::newRow("face") << "m_pChkFDWidget"
                              << "Face Detection" << QColor(0, 180, 255);
        QTest::newRow("crowd") << "m_pChkCDWidget"
                               << "Crowd Density" << QColor(0, 180, 255);
        QTest::newRow("queue") << "m_pChkQDWidget"
                               << "Queue Detection" << QColor(0, 180, 255);
        QTest::newRow("plate") << "m_pChkLPDWidget"
                               << "License Plate" << QColor(0, 180, 255);
    }
    void optionFrameRowsCarryTheirTypes() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        Widget_Playback_Option frame;
        Widget_Playback_CheckBox* row = rowNamed(frame, box);
        QCOMPARE(row->text(), text);
        QCOMPARE(row->findChild<Widget_Record_color*>()->color(), color);
        QVERIFY(!row->isTristate());
    }

    void optionFrameIsTitledAndLabelled() {
        Widget_Playback_Option frame;
        QCOMPARE(frame.findChild<QGroupBox*>("m_pSearchConfigGroupBox")->title(), QString("Record Types"));
        QStringList labels;
        for (const QLabel* label : frame.findChildren<QLabel*>())
            if (label->text().endsWith(':'))
                labels << label->text();
        // Only labels ending in a colon count as section headings, and they must appear in this
        // order.
        QCOMPARE(labels, (QStringList{"Normal:", "Alarm:", "Intelligent_ALL:"}));
    }

    // The normal group is manual 0x2000 plus normal 0x1, giving 0x2001. Turning the smart group
    // off after all leaves 0x2001 + 0x41406 = 0x43407. Unchecking CD after all clears 0x8000.
    // Clicking a partial group box or a partial all box checks everything under it. Unchecking a
    // group's last types leaves its box unchecked, and rechecking them restores Checked
    // everywhere.
    void dialogGroupRules_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<Qt::CheckState>("all");
        QTest::addColumn<Qt::CheckState>("normal");
        QTest::addColumn<Qt::CheckState>("alarm");
        QTest::addColumn<Qt::CheckState>("smart");
        QTest::addColumn<quint32>("mask");
        const auto U = Qt::Unchecked, P = Qt::PartiallyChecked, C = Qt::Checked;
        QTest::newRow("nothing") << QStringList() << U << U << U << U << 0u;
        QTest::newRow("all box") << QStringList{"m_pChkALLWidget"} << C << C << C << C << kEveryType;
        QTest::newRow("all box twice") << QStringList{"m_pChkALLWidget", "m_pChkALLWidget"} << U << U << U << U << 0u;
        QTest::newRow("normal group") << QStringList{"m_pChkALLNormalWidget"} << P << C << U << U << 0x2001u;
        QTest::newRow("one alarm type") << QStringList{"m_pChkMotionWidget"} << P << U << P << U << 0x2u;
        QTest::newRow("every alarm type") << kAlarmTypes << P << U << C << U << 0x41406u;
        QTest::newRow("partial group clicked")
            << QStringList{"m_pChkMotionWidget", "m_pChkALLAlarmWidget"} << P << U << C << U << 0x41406u;
        QTest::newRow("group off after all")
            << QStringList{"m_pChkALLWidget", "m_pChkALLSmartWidget"} << P << C << C << U << 0x43407u;
        QTest::newRow("one type off after all")
            << QStringList{"m_pChkALLWidget", "m_pChkCDWidget"} << P << C << C << P << (kEveryType & ~0x8000u);
        QTest::newRow("three groups make all")
            << QStringList{"m_pChkALLNormalWidget", "m_pChkALLAlarmWidget", "m_pChkALLSmartWidget"} << C << C << C << C
            << kEveryType;
        QTest::newRow("last types make all")
            << QStringList{"m_pChkALLNormalWidget", "m_pChkALLAlarmWidget", "m_pChkALLSmartWidget",
                           "m_pChkNormalWidget",    "m_pChkLPDWidget",      "m_pChkNormalWidget",
                           "m_pChkLPDWidget"}
            << C << C << C << C << kEveryType;
        QTest::newRow("partial all box clicked")
            << QStringList{"m_pChkIOWidget", "m_pChkALLWidget"} << C << C << C << C << kEveryType;
        QTest::newRow("group box emptied by its types")
            << QStringList{"m_pChkALLNormalWidget", "m_pChkMANUALWidget", "m_pChkNormalWidget"} << U << U << U << U
            << 0u;
    }
    void dialogGroupRules() {
        QFETCH(QStringList, clicks);
        QFETCH(Qt::CheckState, all);
        QFETCH(Qt::CheckState, normal);
        QFETCH(Qt::CheckState, alarm);
        QFETCH(Qt::CheckState, smart);
        QFETCH(quint32, mask);
        kvRecordTYpeWidget dialog;
        // Mouse clicks need the window exposed.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickRows(dialog, clicks);
        // boxStates compares all, normal, alarm and smart in that order.
        QCOMPARE(dialog.boxStates(), (RecordTypeBoxStates{all, normal, alarm, smart}));
        QCOMPARE(dialog.recordTypeMask(), mask);
    }

    void dialogMaskSetsTheSummaryBoxes_data() {
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<Qt::CheckState>("all");
        QTest::addColumn<Qt::CheckState>("normal");
        QTest::addColumn<Qt::CheckState>("alarm");
        QTest::addColumn<Qt::CheckState>("smart");
        const auto U = Qt::Unchecked, P = Qt::PartiallyChecked, C = Qt::Checked;
        QTest::newRow("none") << 0u << U << U << U << U;
        QTest::newRow("every type") << kEveryType << C << C << C << C;
        // Manual alone leaves the normal type unchecked, so the normal group is partial. 0x820 has
        // no bit in kEveryType, so every box ends unchecked.
        QTest::newRow("manual only") << 0x2000u << P << P << U << U;
        QTest::newRow("alarm group") << 0x41406u << P << U << C << U;
        QTest::newRow("unknown bits only") << 0x820u << U << U << U << U;
    }
    void dialogMaskSetsTheSummaryBoxes() {
        QFETCH(quint32, mask);
        QFETCH(Qt::CheckState, all);
        QFETCH(Qt::CheckState, normal);
        QFETCH(Qt::CheckState, alarm);
        QFETCH(Qt::CheckState, smart);
        kvRecordTYpeWidget dialog;
        // Starting from every type makes the summary boxes change from Checked.
        dialog.setRecordTypeMask(kEveryType);
        dialog.setRecordTypeMask(mask);
        QCOMPARE(dialog.boxStates(), (RecordTypeBoxStates{all, normal, alarm, smart}));
    }

    // A rule that sets twenty boxes must not set off twenty signals, or a listener would see each step.
    void dialogRulesRaiseNoSignals_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("click");
        QTest::newRow("all box") << QStringList() << "m_pChkALLWidget";
        QTest::newRow("all box off") << QStringList{"m_pChkALLWidget"} << "m_pChkALLWidget";
        QTest::newRow("group box from partial") << QStringList{"m_pChkHDWidget"} << "m_pChkALLSmartWidget";
        QTest::newRow("type box") << QStringList() << "m_pChkPIRWidget";
        QTest::newRow("last type of a group") << QStringList{"m_pChkMANUALWidget"} << "m_pChkNormalWidget";
    }
    void dialogRulesRaiseNoSignals() {
        QFETCH(QStringList, before);
        QFETCH(QString, click);
        kvRecordTYpeWidget dialog;
        clickRows(dialog, before);
        // QSignalSpy is a QObject and cannot be copied, so each spy is held through unique_ptr.
        // Every row except the clicked one gets three spies: checked, checkAll and the inner box's
        // stateChanged.
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
        for (Widget_Playback_CheckBox* row : dialog.findChildren<Widget_Playback_CheckBox*>()) {
            if (row->objectName() == click)
                continue;
            spies.emplace_back(row->objectName(),
                               std::make_unique<QSignalSpy>(row, &Widget_Playback_CheckBox::checked));
            spies.emplace_back(row->objectName(),
                               std::make_unique<QSignalSpy>(row, &Widget_Playback_CheckBox::checkAll));
            spies.emplace_back(row->objectName(),
                               std::make_unique<QSignalSpy>(row->checkBox(), &QCheckBox::stateChanged));
        }
        // The mask must change, so the click is known to have taken effect; otherwise empty spies
        // would prove nothing.
        const quint32 maskBefore = dialog.recordTypeMask();
        clickRows(dialog, {click});
        QVERIFY(dialog.recordTypeMask() != maskBefore);
        for (const auto& [name, spy] : spies)
            QVERIFY2(spy->isEmpty(), qPrintable(spy->signal() + " of " + name));
    }

    void dialogButtonsEndTheDialog_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "m_pBtnOK" << int(Widget_DialogBase::Confirmed);
        QTest::newRow("Cancel") << "m_pBtnCancel" << int(Widget_DialogBase::Cancelled);
    }
    void dialogButtonsEndTheDialog() {
        QFETCH(QString, button);
        QFETCH(int, result);
        kvRecordTYpeWidget dialog;
        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        dialog.findChild<QPushButton*>(button)->click();
        QCOMPARE(done.count(), 1);
        // The result is cast to int to compare with the data column.
        QCOMPARE(int(done.first().at(0).value<Widget_DialogBase::ResultType>()), result);
    }

    void dropDownSumsUpOnClose_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<Qt::CheckState>("all");
        using R = CheckComboBox;
        // The edit shows "All" when every group is checked and nothing when none is. Otherwise it
        // lists the checked groups in the exact strings given, separators included. Clicking a
        // partial All box turns every group on.
        QTest::newRow("untouched") << QList<int>() << "All" << Qt::Checked;
        QTest::newRow("normal off") << QList<int>{R::Normal} << "Alarm; IntelligentAll" << Qt::PartiallyChecked;
        QTest::newRow("alarm off") << QList<int>{R::Alarm} << "Normal; IntelligentAll" << Qt::PartiallyChecked;
        QTest::newRow("intelligent off") << QList<int>{R::Intelligent} << "Alarm; Normal; " << Qt::PartiallyChecked;
        QTest::newRow("only intelligent")
            << QList<int>{R::Normal, R::Alarm} << "IntelligentAll" << Qt::PartiallyChecked;
        QTest::newRow("each off") << QList<int>{R::Normal, R::Alarm, R::Intelligent} << "" << Qt::Unchecked;
        QTest::newRow("all off") << QList<int>{R::All} << "" << Qt::Unchecked;
        QTest::newRow("all off, alarm on") << QList<int>{R::All, R::Alarm} << "Alarm; " << Qt::PartiallyChecked;
        QTest::newRow("partial all clicked") << QList<int>{R::Normal, R::All} << "All" << Qt::Checked;
        QTest::newRow("each on again") << QList<int>{R::All, R::Normal, R::Alarm, R::Intelligent} << "All"
                                       << Qt::Checked;
    }
    void dropDownSumsUpOnClose() {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, edit);
        QFETCH(Qt::CheckState, all);
        const QStringList rowNames{"chkAll", "chkNormal", "chkAlarm", "chkIntelligent"};
        CheckComboBox combo;
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        // The rows live in the popup, so it is opened before the clicks.
        combo.showPopup();
        for (int click : clicks)
            QTest::mouseClick(rowNamed(combo, rowNames.at(click))->checkBox(), Qt::LeftButton);
        QCOMPARE(combo.currentText(), QString("All"));  // the edit changes only when the list closes
        combo.hidePopup();
        QCOMPARE(combo.currentText(), edit);
        combo.retranslate();
        QCOMPARE(combo.currentText(), edit);  // a language switch keeps the summary
        QCOMPARE(combo.checkState(CheckComboBox::All), all);
        // Only a full or empty All box fixes each group row's state; a partial one says nothing
        // about single rows.
        if (all != Qt::PartiallyChecked)
            for (auto row : {CheckComboBox::Normal, CheckComboBox::Alarm, CheckComboBox::Intelligent})
                QCOMPARE(combo.checkState(row), all);
    }

    void dropDownRowsAndEdit() {
        CheckComboBox combo;
        QVERIFY(combo.lineEdit()->isReadOnly());
        // The view must be a list widget whose items hold row widgets.
        auto* list = qobject_cast<QListWidget*>(combo.view());
        QVERIFY(list != nullptr);
        QList<int> heights;
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            heights << list->item(i)->sizeHint().height();
            // The static_cast takes each item widget to be a Widget_Playback_CheckBox.
            texts << static_cast<Widget_Playback_CheckBox*>(list->itemWidget(list->item(i)))->text();
        }
        // The intelligent row is taller than the other three.
        QCOMPARE(heights, (QList<int>{35, 35, 35, 40}));
        QCOMPARE(texts, (QStringList{"All", "Normal", "Alarm", "In-ALL"}));
        QCOMPARE(rowNamed(combo, "chkAlarm")->findChild<Widget_Record_color*>()->color(), QColor(255, 120, 0));
        QCOMPARE(rowNamed(combo, "chkIntelligent")->findChild<Widget_Record_color*>()->color(), QColor(0, 180, 255));
    }

    // Every box is read out by its visible text, and no box is nameless.
    void everyBoxHasItsTextAsName() {
        Widget_Playback_Option frame;
        kvRecordTYpeWidget dialog;
        CheckComboBox combo;
        int boxes = 0;
        for (const QWidget* parent : std::initializer_list<const QWidget*>{&frame, &dialog, &combo}) {
            for (Widget_Playback_CheckBox* row : parent->findChildren<Widget_Playback_CheckBox*>()) {
                QVERIFY2(!row->text().isEmpty(), qPrintable(row->objectName()));
                QCOMPARE(accessibleNameOf(row->checkBox()), row->text());
                ++boxes;
            }
        }
        // Each type appears once in the frame and once in the dialog. The drop-down adds four
        // rows, and the dialog adds four summary boxes.
        QCOMPARE(boxes, int(recordTypes().size()) * 2 + 4 + 4);
        // The dialog's buttons must have accessible names too.
        for (const QString button : {"m_pBtnOK", "m_pBtnCancel"})
            QVERIFY(!accessibleNameOf(dialog.findChild<QPushButton*>(button)).isEmpty());
        // A screen reader reads the drop-down by the summary its edit shows.
        QCOMPARE(accessibleNameOf(&combo), QString("All"));
    }

    // Each summary box is read by the name of the group it controls.
    void dialogSummaryBoxesReadAsTheirGroups_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("all") << "m_pChkALLWidget"
                             << "All";
        QTest::newRow("normal") << "m_pChkALLNormalWidget"
                                << "Normal";
        QTest::newRow("alarm") << "m_pChkALLAlarmWidget"
                               << "Alarm";
        QTest::newRow("intelligent") << "m_pChkALLSmartWidget"
                                     << "In-ALL";
    }
    void dialogSummaryBoxesReadAsTheirGroups() {
        QFETCH(QString, box);
        QFETCH(QString, name);
        kvRecordTYpeWidget dialog;
        Widget_Playback_CheckBox* row = rowNamed(dialog, box);
        // Summary boxes are tristate, unlike the type rows.
        QVERIFY(row->isTristate());
        QCOMPARE(accessibleNameOf(row->checkBox()), name);
    }
};

QTEST_MAIN(RecordTypeWidgetsTest)
#include "RecordTypeWidgetsTest.moc"
