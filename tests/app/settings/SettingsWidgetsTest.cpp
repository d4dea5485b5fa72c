// The small widgets of the settings page and its neighbours: the combo box with a readable highlighted
// entry, the combo box whose entries can be removed and the message box.
#include <QtTest>

#include <QLabel>
#include <QListWidget>

#include "KVComboBox.h"
#include "KVXPComboBox.h"
#include "LanguageTable.h"
#include "SSToolButton.h"
#include "kvMessagebox.h"

class SettingsWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void highlightedTextIsOpaqueBlack_data() {
        QTest::addColumn<int>("group");
        QTest::newRow("active") << int(QPalette::Active);
        QTest::newRow("inactive") << int(QPalette::Inactive);
        QTest::newRow("disabled") << int(QPalette::Disabled);
    }
    void highlightedTextIsOpaqueBlack() {
        QFETCH(int, group);
        KVXPComboBox box;
        const QColor colour = box.palette().color(QPalette::ColorGroup(group), QPalette::HighlightedText);
        QCOMPARE(colour, QColor(0, 0, 0, 255));
    }

    // After a removal the keys are the positions again, and only the entry keyed 0 has no remove button.
    void removedEntriesRenumberTheKeys_data() {
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("the second") << qint64(1) << QStringList{"choose", "b", "c"};
        QTest::newRow("the last") << qint64(3) << QStringList{"choose", "a", "b"};
        QTest::newRow("a key that is not there") << qint64(9) << QStringList{"choose", "a", "b", "c"};
    }
    void removedEntriesRenumberTheKeys() {
        QFETCH(qint64, removed);
        QFETCH(QStringList, left);
        KVComboBox box;
        box.addEntry("choose", 0);
        box.addEntry("a", 1);
        box.addEntry("b", 2);
        box.addEntry("c", 3);
        box.removeEntry(removed);
        QCOMPARE(box.count(), left.size());
        auto* list = qobject_cast<QListWidget*>(box.view());
        QVERIFY(list != nullptr);
        for (int key = 0; key < left.size(); ++key) {
            QCOMPARE(box.textOfKey(key), left[key]);
            QWidget* row = list->itemWidget(list->item(key));
            QVERIFY(row != nullptr);
            QCOMPARE(row->findChild<SSToolButton*>() != nullptr, key != 0);
        }
        QCOMPARE(box.textOfKey(left.size()), QString());
        // A remove button of the rebuilt rows asks for the entry's new key.
        QSignalSpy asked(&box, &KVComboBox::removeItemReq);
        list->itemWidget(list->item(1))->findChild<SSToolButton*>()->click();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toLongLong(), qint64(1));
    }

    void messageIsCentred() {
        kvMessagebox box;
        box.setText("Do you want to exit?");
        QCOMPARE(box.findChild<QLabel*>("m_pLabstr")->alignment(), Qt::Alignment(Qt::AlignCenter));
    }
};

QTEST_MAIN(SettingsWidgetsTest)
#include "SettingsWidgetsTest.moc"
