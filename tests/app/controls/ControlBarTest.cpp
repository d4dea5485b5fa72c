// The playback control bar: its buttons in order with their names, the pictures the main view switches,
// and the volume shown beside the slider.
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include "LanguageTable.h"
#include "PlaybackControlBar.h"
#include "SSToolButton.h"

// Each test builds its own PlaybackControlBar, so a state set in one test never reaches the next;
// only the loaded language table is shared.
class ControlBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Every tooltip and accessible-name check below reads its text from this table, so a
        // missing file fails the run here rather than in each test.
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    // One row per button, keyed by the object name it must carry, pairing the button with the
    // table text that both its tooltip and its accessible name must equal.
    void everyButtonIsNamedByItsTooltip_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("text");
        const struct {
            PlaybackControlBar::Button button;
            const char* name;
            int text;
        } rows[] = {{PlaybackControlBar::Play, "m_pBtnPlay", 45},        {PlaybackControlBar::Pause, "m_pBtnPause", 46},
                    {PlaybackControlBar::Stop, "m_pBtnStop", 47},        {PlaybackControlBar::Clip, "m_pBtnClipVideo", 128},
                    {PlaybackControlBar::Slower, "m_pBtnSlow", 48},      {PlaybackControlBar::Faster, "m_pBtnFast", 49},
                    {PlaybackControlBar::SingleFrame, "m_pBtnPlaySingle", 50},
                    {PlaybackControlBar::Fisheye, "m_pBtnFisheye", 51},  {PlaybackControlBar::Zoom, "m_pBtnZoom", 52},
                    {PlaybackControlBar::Capture, "m_pBtnCapture", 0},   {PlaybackControlBar::Record, "m_pBtnRecord", 54},
                    {PlaybackControlBar::Sound, "m_pBtnSound", 53},
                    {PlaybackControlBar::LayoutMenu, "m_pBtnLayoutMenu", 55},
                    {PlaybackControlBar::FullScreen, "m_pBtnFullScreen", 56}};
        // The button is stored as int because the column is declared int; the test casts it back
        // to PlaybackControlBar::Button.
        for (const auto& row : rows)
            QTest::newRow(row.name) << int(row.button) << row.name << row.text;
    }
    void everyButtonIsNamedByItsTooltip() {
        QFETCH(int, button);
        QFETCH(QString, objectName);
        QFETCH(int, text);
        PlaybackControlBar bar;
        SSToolButton* b = bar.button(static_cast<PlaybackControlBar::Button>(button));
        QCOMPARE(b->objectName(), objectName);
        QCOMPARE(b->toolTip(), LanguageTable::text(text));
        QCOMPARE(b->accessibleName(), LanguageTable::text(text));
        // A non-empty style sheet is taken as the sign that the button's picture was found.
        QVERIFY(!b->styleSheet().isEmpty());  // the sprite was found
    }

    void theButtonsStandInTheBarsOrder() {
        PlaybackControlBar bar;
        // The 1400-pixel width leaves room to lay out the buttons, and showing the bar is needed
        // before their positions and visibility mean anything.
        bar.resize(1400, PlaybackControlBar::kHeight);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Starting at -1 lets a first visible button at x 0 pass the strictly-greater check.
        int previous = -1;
        for (int i = 0; i < PlaybackControlBar::ButtonCount; ++i) {
            const SSToolButton* b = bar.button(static_cast<PlaybackControlBar::Button>(i));
            if (!b->isVisible())
                continue;
            // Visible buttons must stand left to right in enum order; hidden ones are skipped and
            // do not move previous.
            QVERIFY2(b->x() > previous, qPrintable(b->objectName()));
            previous = b->x();
        }
        // A freshly shown bar hides Fisheye and LayoutMenu and keeps its fixed height kHeight.
        QVERIFY(!bar.button(PlaybackControlBar::Fisheye)->isVisible());
        QVERIFY(!bar.button(PlaybackControlBar::LayoutMenu)->isVisible());
        QCOMPARE(bar.height(), PlaybackControlBar::kHeight);
    }

    void playShowsPauseWhilePlayingAndKeepsItThroughALanguageChange() {
        PlaybackControlBar bar;
        SSToolButton* play = bar.button(PlaybackControlBar::Play);
        bar.setPlaying(true);
        // While playing, the Play button takes the Pause picture and Pause's text 46, and
        // retranslate must keep that text rather than reset it to Play's 45.
        QVERIFY(play->styleSheet().contains("playback/Pause"));
        QCOMPARE(play->accessibleName(), LanguageTable::text(46));
        bar.retranslate();
        QCOMPARE(play->toolTip(), LanguageTable::text(46));
        bar.setPlaying(false);
        QVERIFY(play->styleSheet().contains("playback/Play"));
        QCOMPARE(play->toolTip(), LanguageTable::text(45));
    }

    void soundAndRecordShowTheirState() {
        PlaybackControlBar bar;
        bar.setSoundOn(true);
        // The Sound button's picture follows setSoundOn, and Record's shows the recording picture
        // only while setRecording(true) holds.
        QVERIFY(bar.button(PlaybackControlBar::Sound)->styleSheet().contains("playback/Volume"));
        bar.setSoundOn(false);
        QVERIFY(bar.button(PlaybackControlBar::Sound)->styleSheet().contains("playback/Mute"));
        bar.setRecording(true);
        QVERIFY(bar.button(PlaybackControlBar::Record)->styleSheet().contains("playback/Recording"));
        bar.setRecording(false);
        QVERIFY(!bar.button(PlaybackControlBar::Record)->styleSheet().contains("playback/Recording"));
    }

    void theVolumeIsShownBesideTheSlider() {
        PlaybackControlBar bar;
        QCOMPARE(bar.volumeSlider()->value(), PlaybackControlBar::kStartVolume);
        // The slider starts at kStartVolume and the label reads "25"; moving the slider to 0 must
        // update the label's text and accessible name at once, with no event loop run.
        QCOMPARE(bar.volumeLabel()->text(), QString("25"));
        bar.volumeSlider()->setValue(0);
        QCOMPARE(bar.volumeLabel()->text(), QString("0"));
        QCOMPARE(bar.volumeLabel()->accessibleName(), QString("0"));
        QCOMPARE(bar.volumeSlider()->accessibleName(), LanguageTable::text(53));
    }

    void playbackCommandsFollowThePlayback() {
        PlaybackControlBar bar;
        // Turning playback commands off disables speed, single frame, zoom, sound and the slider
        // but leaves Play enabled, so playback can still be started.
        bar.setPlaybackCommandsEnabled(false);
        for (const auto b : {PlaybackControlBar::Slower, PlaybackControlBar::Faster, PlaybackControlBar::SingleFrame,
                             PlaybackControlBar::Zoom, PlaybackControlBar::Sound})
            QVERIFY(!bar.button(b)->isEnabled());
        QVERIFY(!bar.volumeSlider()->isEnabled());
        QVERIFY(bar.button(PlaybackControlBar::Play)->isEnabled());
        bar.setPlaybackCommandsEnabled(true);
        QVERIFY(bar.button(PlaybackControlBar::Faster)->isEnabled());
        QVERIFY(bar.volumeSlider()->isEnabled());
    }
};

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(ControlBarTest)
#include "ControlBarTest.moc"
