// The main view driven through its panel and control bar on a virtual X server, over a store the
// recorder simulator writes for the test: the rules of searching (a ticked channel, an ordered period,
// one search at a time), the layout a channel choice gives, the second stream's channel numbers, play,
// pause, speeds and stop with their keys, a new search while windows play, the volume slider and
// playing a tag.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "../ShownNotice.h"
#include "CHCheckWidget.h"
#include "DayResults.h"
#include "FileTableByTag.h"
#include "FileTableByTime.h"
#include "KVChannelChoose.h"
#include "KVContentWidget.h"
#include "LanguageTable.h"
#include "PlaybackControlBar.h"
#include "SSToolButton.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "periodDateTimeEdit.h"
#include "search.h"

namespace {

// The period edit must start on this day after the store opens; at() builds UTC times on it.
const QDate kDay(2026, 11, 20);
// The number of day results a whole-day search of four channels returns from the simulator's
// store.
constexpr int kStoreRecords = 17;

QDateTime at(int hour, int minute, int second) {
    return QDateTime(kDay, QTime(hour, minute, second), Qt::UTC);
}

}  // namespace

// init resets the panel before every test, so each test starts stopped, on the time page, with no
// channels ticked and the whole day as its period.
class MainViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<KVContentWidget> view_;

    template <typename T = QAbstractButton>
    T* control(const char* name) const {
        // A missing control ends the whole run through qFatal rather than failing one test.
        T* found = view_->findChild<T*>(name);
        if (found == nullptr)
            qFatal("no control %s", name);
        return found;
    }

    SSToolButton* barButton(PlaybackControlBar::Button which) const { return view_->controlBar()->button(which); }
    // at() checks the index against the number of windows the view holds.
    Widget_LocalPlayback_Video* window(int i) const { return view_->windows().at(static_cast<size_t>(i)); }
    bool anyPlaying() const {
        return std::any_of(view_->windows().begin(), view_->windows().end(),
                           [](Widget_LocalPlayback_Video* w) { return w->isPlaying(); });
    }

    // Picks the channel count on the page shown and ticks the channels, as a user clicks them.
    void tickChannels(int count, const QList<int>& channels) {
        const bool tags = view_->labelPage();
        auto* chooser = control<KVChannelChoose>(tags ? "m_pSelectWidgetTag" : "m_pSelectWidget");
        // Clicks each radio button whose text is the count, for example "4".
        for (QAbstractButton* radio : chooser->findChildren<QAbstractButton*>())
            if (radio->text() == QString::number(count))
                radio->click();
        auto* boxes = control<CHCheckWidget>(tags ? "m_pChannelWidgetTag" : "m_pChannelWidget");
        // Each click toggles the box named chkCH plus the 1-based channel, so passing a channel
        // that is already ticked unticks it.
        for (const int c : channels)
            boxes->findChild<QAbstractButton*>(QString("chkCH%1").arg(c))->click();
    }

    void searchAndWait() {
        control(view_->labelPage() ? "m_pBtnSearchTag" : "m_pBtnSearch")->click();
        // Waits up to 10 s for the search to finish.
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchIdle(), 10000);
    }

    void stopEverything() {
        view_->onAllStopBtn();
        QTRY_VERIFY_WITH_TIMEOUT(!anyPlaying(), 5000);
    }

    // Back to the time page with no channels ticked, the whole day as period and the main stream.
    void resetPanel() {
        stopEverything();
        view_->OnReplayWidgetClick();
        control<QComboBox>("m_pCombStreamType")->setCurrentIndex(0);
        // Picks four channels and then clears the ticks directly, since clicking a ticked box
        // again would only toggle it.
        tickChannels(4, {});
        control<CHCheckWidget>("m_pChannelWidget")->setCheckedChannels({});
        view_->periodEdit()->setPeriod(at(0, 0, 0), at(23, 59, 59));
        // Closes any notice from an earlier test, so checks see only new notices.
        if (Widget_Popup* notice = Model_MsgHelper::instance().currentPopup())
            notice->close();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
        const QString store = dir_.path() + "/store";
        QProcess mkrfs;
        // The simulator writes the store for the scenario named by MAIN_VIEW_SCENARIO into the
        // temporary folder. A non-zero exit fails the run with the simulator's error output.
        mkrfs.start(QCoreApplication::applicationDirPath() + "/mkrfs",
                    {"--scenario", qEnvironmentVariable("MAIN_VIEW_SCENARIO"), "--dir", store});
        QVERIFY(mkrfs.waitForFinished(60000));
        QVERIFY2(mkrfs.exitCode() == 0, mkrfs.readAllStandardError().constData());
        view_ = std::make_unique<KVContentWidget>();
        view_->resize(1400, 900);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        // The bar's keys are shortcuts of the window the user works in.
        view_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
        view_->openStore(store);
        QVERIFY(view_->searchController() != nullptr);
        QCOMPARE(view_->periodEdit()->startDateTime().date(), kDay);
    }

    void init() { resetPanel(); }

    void cleanupTestCase() { view_.reset(); }

    void searchRefusals_data() {
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("text");
        // Searching every channel of the store would fill the windows with channels nobody chose.
        QTest::newRow("no channel ticked") << QList<int>{} << at(0, 0, 0) << at(23, 59, 59) << 58;
        // A period whose end comes before its start is refused with its own text.
        QTest::newRow("end before start") << QList<int>{1} << at(10, 0, 0) << at(9, 0, 0) << 113;
    }

    void searchRefusals() {
        QFETCH(QList<int>, channels);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, text);
        // A refused search must leave the controller idle at once, show the row's text, add no day
        // results and keep the button enabled.
        tickChannels(4, channels);
        view_->periodEdit()->setPeriod(start, end);
        control("m_pBtnSearch")->click();
        QVERIFY(view_->searchIdle());
        QCOMPARE(shownNotice().simplified(), LanguageTable::text(text));
        QVERIFY(view_->dayResults().empty());
        QVERIFY(control("m_pBtnSearch")->isEnabled());
    }

    void aSecondSearchWhileOneRunsChangesNothing() {
        tickChannels(4, {1, 2, 3, 4});
        control("m_pBtnSearch")->click();
        QVERIFY(!view_->searchIdle());
        // Calls the search directly while the first one runs. It must show the busy text, and the
        // running search must still complete with all kStoreRecords results, 6 table rows and Play
        // enabled.
        view_->daySearchSD();
        QCOMPARE(shownNotice().simplified(), QString(KVContentWidget::kSearchBusyText));
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchIdle(), 10000);
        QCOMPARE(view_->dayResults().size(), size_t{kStoreRecords});
        QCOMPARE(view_->timeTable()->findChild<QTableWidget*>()->rowCount(), 6);
        QVERIFY(barButton(PlaybackControlBar::Play)->isEnabled());
    }

    void theChannelChoiceSetsTheLayout_data() {
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("rows");
        QTest::newRow("one channel, one window") << QList<int>{2} << 0 << 1;
        QTest::newRow("two channels, four windows") << QList<int>{1, 2} << 1 << 4;
        QTest::newRow("three channels, four windows") << QList<int>{1, 3, 4} << 1 << 4;
    }

    void theChannelChoiceSetsTheLayout() {
        QFETCH(QList<int>, channels);
        QFETCH(int, layout);
        QFETCH(int, rows);
        // The other layout is applied first, so the check sees the channel choice change the
        // layout.
        view_->applyLayout(layout == 0 ? 1 : 0, false);
        tickChannels(4, channels);
        QTRY_COMPARE(view_->grid()->layoutIndex(), layout);
        QCOMPARE(view_->timeline()->rows(), rows);
    }

    // The recorder numbers a channel's second stream after all main streams: CH1 and CH3 of an
    // eight-channel store are channels 9 and 11 there, never 17 and 19.
    void theStreamSwitchAddsTheChannelCountOnce() {
        tickChannels(8, {1, 3});
        auto* stream = control<QComboBox>("m_pCombStreamType");
        stream->setCurrentIndex(1);
        // With 8 channels, CH1 and CH3 are 0-based channels 0 and 2. On the second stream they
        // become 0 + 8 and 2 + 8, giving 8 and 10, and the count doubles to 16. Switching back
        // restores 0, 2 and 8.
        QCOMPARE(view_->searchController()->selectedChannels(), (QList<int>{8, 10}));
        QCOMPARE(view_->searchController()->channelCount(), 16);
        stream->setCurrentIndex(0);
        QCOMPARE(view_->searchController()->selectedChannels(), (QList<int>{0, 2}));
        QCOMPARE(view_->searchController()->channelCount(), 8);
    }

    void playPauseSpeedAndStopFollowTheBarAndItsKeys() {
        tickChannels(4, {1, 2, 3, 4});
        searchAndWait();
        barButton(PlaybackControlBar::Play)->click();
        QTRY_VERIFY_WITH_TIMEOUT(window(3)->isPlaying(), 10000);
        QCOMPARE(view_->playState(), int(KVContentWidget::Playing));
        // The play button's accessible name follows the state: one table text while playing,
        // another while paused.
        QCOMPARE(barButton(PlaybackControlBar::Play)->accessibleName(), LanguageTable::text(46));
        QVERIFY(barButton(PlaybackControlBar::Faster)->isEnabled());

        // A button's shortcut presses it the way a click does, a moment after the key.
        QWidget* focus = view_->currentWindow();
        QTest::keyClick(focus, Qt::Key_Space);
        QTRY_COMPARE(view_->playState(), int(KVContentWidget::PausedOrChanged));
        QVERIFY(window(0)->isPaused() && window(3)->isPaused());
        QCOMPARE(barButton(PlaybackControlBar::Play)->accessibleName(), LanguageTable::text(45));
        QTest::keyClick(focus, Qt::Key_Space);
        QTRY_COMPARE(view_->playState(), int(KVContentWidget::Playing));
        QVERIFY(!window(0)->isPaused());

        QTest::keyClick(focus, Qt::Key_BracketRight);
        // One ']' doubles the speed to 2x and puts the state in PausedOrChanged. Two '[' then go
        // from 2x to 1/2, with the 200 ms wait keeping the presses apart.
        QTRY_COMPARE(view_->currentWindow()->speedText(), QString(">>2x"));
        QCOMPARE(view_->playState(), int(KVContentWidget::PausedOrChanged));
        QTest::keyClick(focus, Qt::Key_BracketLeft);
        QTest::qWait(200);
        QTest::keyClick(focus, Qt::Key_BracketLeft);
        QTRY_COMPARE(view_->currentWindow()->speedText(), QString(">>1/2"));

        // After stop, Play stays enabled while the speed buttons are disabled.
        barButton(PlaybackControlBar::Stop)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!anyPlaying(), 5000);
        QCOMPARE(view_->playState(), int(KVContentWidget::Stopped));
        QVERIFY(barButton(PlaybackControlBar::Play)->isEnabled());
        QVERIFY(!barButton(PlaybackControlBar::Faster)->isEnabled());
        // Play starts them all again.
        barButton(PlaybackControlBar::Play)->click();
        QTRY_VERIFY_WITH_TIMEOUT(window(0)->isPlaying() && window(3)->isPlaying(), 10000);
    }

    // Windows left playing would show one day while their timeline rows show the next one searched.
    void aNewSearchStopsThePlayingWindowsFirst() {
        tickChannels(4, {1, 2, 3, 4});
        searchAndWait();
        view_->AllplayVideo();
        QTRY_VERIFY_WITH_TIMEOUT(window(0)->isPlaying(), 10000);
        // Narrows the period to 10:05 through 10:07 before searching again.
        view_->periodEdit()->setPeriod(at(10, 5, 0), at(10, 7, 0));
        control("m_pBtnSearch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!anyPlaying(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchIdle(), 10000);
        QVERIFY(!anyPlaying());
        // Every record window 0 then holds lies inside the new period, and timeline row 0 holds
        // the same number of records.
        for (const rfs_event_t& record : window(0)->recordList()) {
            QVERIFY(*tarn::dateTimeOf(record.start) >= at(10, 5, 0));
            QVERIFY(*tarn::dateTimeOf(record.end) <= at(10, 7, 0));
        }
        QCOMPARE(view_->timeline()->recordList(0).size(), window(0)->recordList().size());
    }

    void theVolumeSliderMutesAndOpensTheSound() {
        tickChannels(4, {1});
        searchAndWait();
        view_->AllplayVideo();
        QTRY_VERIFY_WITH_TIMEOUT(window(0)->isPlaying(), 10000);
        QSlider* volume = view_->controlBar()->volumeSlider();
        // 40 turns the sound on for the view and window 0 and shows the volume icon. 0 mutes both
        // and shows the mute icon. 25 turns the sound on again, and the label shows the value.
        volume->setValue(40);
        QVERIFY(view_->soundOn());
        QCOMPARE(view_->volume(), 40);
        QVERIFY(window(0)->player()->soundOn());
        QVERIFY(barButton(PlaybackControlBar::Sound)->styleSheet().contains("playback/Volume"));
        volume->setValue(0);
        QVERIFY(!view_->soundOn());
        QVERIFY(!window(0)->player()->soundOn());
        QVERIFY(barButton(PlaybackControlBar::Sound)->styleSheet().contains("playback/Mute"));
        volume->setValue(25);
        QVERIFY(view_->soundOn());
        QCOMPARE(view_->controlBar()->volumeLabel()->text(), QString("25"));
    }

    void theKeysLeaveTextFieldsAndWorkInFullScreen() {
        tickChannels(4, {1, 2});
        searchAndWait();
        view_->AllplayVideo();
        QTRY_VERIFY_WITH_TIMEOUT(window(0)->isPlaying(), 10000);
        QCOMPARE(view_->playState(), int(KVContentWidget::Playing));

        view_->OnTagWidgetClick();
        auto* keyword = control<QLineEdit>("m_pLineKeyWord");
        keyword->setFocus();
        // The typed text holds a space, '.', '[' and ']', all bar keys. The field must keep the
        // text and playback must stay Playing, so the keys are not taken as shortcuts there.
        QTest::keyClicks(keyword, "front door. [1]");
        QCOMPARE(keyword->text(), QString("front door. [1]"));
        QCOMPARE(view_->playState(), int(KVContentWidget::Playing));
        keyword->clear();
        view_->OnReplayWidgetClick();

        // F11 opens the full-screen grid. ']' pressed there still changes the speed, and Escape
        // leaves full screen.
        QTest::keyClick(view_->currentWindow(), Qt::Key_F11);
        QTRY_VERIFY(view_->grid()->isFullScreenGrid());
        QTRY_VERIFY(view_->grid()->isActiveWindow());
        QTest::keyClick(view_->grid(), Qt::Key_BracketRight);
        QTRY_COMPARE(view_->currentWindow()->speedText(), QString(">>2x"));
        QTest::keyClick(view_->grid(), Qt::Key_Escape);
        QTRY_VERIFY(!view_->grid()->isFullScreenGrid());
    }

    void theHiddenPanelComesBackFromItsButton() {
        auto* panel = control<QWidget>("m_pLeftFrame");
        auto* showPanel = control("showPanel");
        // Hiding the panel shows a separate button with its own accessible name, and that button
        // brings the panel back and hides itself.
        control("m_pBtnHide")->click();
        QVERIFY(!panel->isVisible());
        QVERIFY(showPanel->isVisible());
        QCOMPARE(showPanel->accessibleName(), LanguageTable::text(215));
        showPanel->click();
        QVERIFY(panel->isVisible());
        QVERIFY(!showPanel->isVisible());
    }

    void aTagPlaysTheFiveMinutesFromItInWindowOne() {
        view_->OnTagWidgetClick();
        tickChannels(4, {1, 2, 3, 4});
        view_->tagPeriodEdit()->setPeriod(at(0, 0, 0), at(23, 59, 59));
        searchAndWait();
        // The tag search returns two results. The first row reads front door on CH1, and column 3
        // holds its play button.
        QCOMPARE(view_->labelResults().size(), size_t{2});
        auto* table = view_->tagTable()->findChild<QTableWidget*>();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 1)->text(), QString("front door"));
        QCOMPARE(table->item(0, 2)->text(), QString("CH1"));
        qobject_cast<QAbstractButton*>(table->cellWidget(0, 3))->click();
        QTRY_VERIFY_WITH_TIMEOUT(window(0)->isPlaying(), 10000);
        const std::vector<rfs_event_t>& records = window(0)->recordList();
        QVERIFY(!records.empty());
        // Window 0 must play channel 0 from 10:01:00, with every record ending by 10:06:00, in
        // single-window layout and with an on-screen time no earlier than the tag's.
        QCOMPARE(*tarn::dateTimeOf(records.front().start), at(10, 1, 0));
        for (const rfs_event_t& record : records) {
            QCOMPARE(int(record.chn), 0);
            QVERIFY(*tarn::dateTimeOf(record.end) <= at(10, 6, 0));
        }
        QTRY_COMPARE(view_->grid()->layoutIndex(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window(0)->osdTime().isEmpty(), 10000);
        QVERIFY(window(0)->osdTime() >= QString("2026-11-20 10:01:00"));
    }
};

QTEST_MAIN(MainViewTest)
#include "MainViewTest.moc"
