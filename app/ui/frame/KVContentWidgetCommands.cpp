// The commands of the control bar and of the windows: play, pause, stop, speeds, single frame, zoom,
// sound and volume, and the keys that press the bar's buttons, also while the grid fills the screen.
#include <QApplication>
#include <QShortcut>
#include <QSlider>

#include "FocusedControlKeys.h"
#include "KVContentWidget.h"
#include "PlaybackControlBar.h"
#include "SSToolButton.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"

// Each button's clicked signal goes to exactly one slot, so a new command needs only one more pair
// in this table.
void KVContentWidget::connectControlBar() {
    using Bar = PlaybackControlBar;
    const std::pair<Bar::Button, void (KVContentWidget::*)()> commands[] = {
        {Bar::Play, &KVContentWidget::onPlayBtn},       {Bar::Pause, &KVContentWidget::onPauseBtn},
        {Bar::Stop, &KVContentWidget::onAllStopBtn},    {Bar::Slower, &KVContentWidget::slowerVideo},
        {Bar::Faster, &KVContentWidget::fasterVideo},   {Bar::SingleFrame, &KVContentWidget::singleFrame},
        {Bar::Zoom, &KVContentWidget::onBtnZoom},       {Bar::Sound, &KVContentWidget::onSoundBtn},
        {Bar::FullScreen, &KVContentWidget::FullScreen}, {Bar::Clip, &KVContentWidget::onBtnClipVideoClicked},
        {Bar::Capture, &KVContentWidget::onCaptureBtn},
    };
    // Every listed button is looked up by its Button value, so each must exist in the bar before
    // this runs.
    for (const auto& [button, slot] : commands)
        connect(controlBar_->button(button), &SSToolButton::clicked, this, slot);
    connect(controlBar_->volumeSlider(), &QSlider::valueChanged, this, &KVContentWidget::valueChangedResp);
    // Clip recording comes with its own work; fisheye with its view.
    for (const Bar::Button off : {Bar::Record, Bar::Fisheye})
        controlBar_->button(off)->setEnabled(false);
    // Before anything plays, Pause, Stop and the playback commands wait for a window's
    // playVideoSig, and Play waits for records (search results or stopAll).
    setControlButtonsEnabled(false);
    setResultCommandsEnabled(false);
    // setUpKeys copies the shortcuts the buttons carry now, so a shortcut given to a button later
    // gets no full-screen twin.
    setUpKeys();
}

void KVContentWidget::connectWindow(Widget_LocalPlayback_Video* window) {
    // Any window starting to play turns the control buttons on, whether or not it is the current
    // one.
    connect(window, &Widget_LocalPlayback_Video::playVideoSig, this, [this] { setControlButtonsEnabled(true); });
    // Speed reports from windows other than the current one are dropped, so the bar only ever
    // reflects the selected window.
    connect(window, &Widget_LocalPlayback_Video::updateVideoSpeed, this, [this, window](quint8 speed) {
        if (window->isCurrent())
            updateSpeed(speed);
    });
    // At the end of its file a window stops itself; the stop then reaches onWindowStopped through
    // mouseButtonRelease.
    connect(window, &Widget_LocalPlayback_Video::stopPlayForFileEnd, window, &Widget_LocalPlayback_Video::stopPlay);
    // Sent after every stop as well as after a click in a window.
    connect(window, &Widget_LocalPlayback_Video::mouseButtonRelease, this, &KVContentWidget::onWindowStopped);
    // Every window drives the recording mark directly; onWindowStopped resets it to the current
    // window's state.
    connect(window, &Widget_LocalPlayback_Video::updateVideoRecord, controlBar_, &PlaybackControlBar::setRecording);
}

void KVContentWidget::setUpKeys() {
    // Installed on the application, the filter sees events for every object, not only this
    // widget's children.
    qApp->installEventFilter(new FocusedControlKeys(this));
    // Full screen takes the grid out of this window, and with it out of reach of the buttons' shortcuts.
    for (int i = 0; i < PlaybackControlBar::ButtonCount; ++i) {
        SSToolButton* button = controlBar_->button(static_cast<PlaybackControlBar::Button>(i));
        if (button->shortcut().isEmpty())
            continue;
        // Parented to the grid, the shortcut follows the grid's window; it starts disabled so it
        // never doubles the button's own shortcut while the grid sits inside this view.
        auto* key = new QShortcut(button->shortcut(), grid_);
        key->setEnabled(false);
        // QAbstractButton::click does nothing on a disabled button, so a key can never run a
        // command its button has switched off.
        connect(key, &QShortcut::activated, button, &SSToolButton::click);
        fullScreenKeys_.append(key);
    }
    // The grid can leave full screen on its own; without this the copies would stay enabled after
    // it returns.
    connect(grid_, &Widget_LocalPlayback_Videos::exitFullscreen, this, [this] {
        for (QShortcut* key : fullScreenKeys_)
            key->setEnabled(false);
    });
}

void KVContentWidget::FullScreen() {
    // The toggle comes first so that isFullScreenGrid reports the new state, e.g. entering full
    // screen turns the keys on.
    grid_->toggleFullScreen();
    for (QShortcut* key : fullScreenKeys_)
        key->setEnabled(grid_->isFullScreenGrid());
}

void KVContentWidget::setControlButtonsEnabled(bool enabled) {
    controlBar_->setPlaybackCommandsEnabled(enabled);
    controlBar_->button(PlaybackControlBar::Pause)->setEnabled(enabled);
    controlBar_->button(PlaybackControlBar::Stop)->setEnabled(enabled);
}

void KVContentWidget::setResultCommandsEnabled(bool enabled) {
    // Only Play counts as a result command: it is on exactly when there are records to play.
    controlBar_->button(PlaybackControlBar::Play)->setEnabled(enabled);
}

void KVContentWidget::setPlayOrPauseState(bool playing, int state) {
    controlBar_->setPlaying(playing);
    // playState_ may also hold a window's own playState() value (see updateSpeed); onPlayBtn
    // treats anything but Playing and Stopped as paused.
    playState_ = state;
}

// Play toggles: while Playing it pauses, after Stopped it starts every window from its list, and
// otherwise (paused, or speed changed) it resumes normal play.
void KVContentWidget::onPlayBtn() {
    if (playState_ == Playing)
        pauseWindows();
    else if (playState_ == Stopped)
        AllplayVideo();
    else
        resumeWindows();
}

void KVContentWidget::onPauseBtn() {
    pauseWindows();
}

void KVContentWidget::normalPlayVideo() {
    resumeWindows();
}

// Windows that are not playing are skipped; the bar switches to paused as soon as one window
// reports itself paused, and stays unchanged if none does.
void KVContentWidget::pauseWindows() {
    for (Widget_LocalPlayback_Video* window : windows_) {
        if (!window->isPlaying())
            continue;
        window->pausePlay("pause");
        if (window->isPaused())
            setPlayOrPauseState(false, PausedOrChanged);
    }
}

void KVContentWidget::resumeWindows() {
    for (Widget_LocalPlayback_Video* window : windows_) {
        // A window counts as resumed when resumeNormal returns 0 and it is no longer paused; one
        // such window is enough to show the bar as playing.
        if (window->isPlaying() && window->resumeNormal() == 0 && !window->isPaused())
            setPlayOrPauseState(true, Playing);
    }
}

// Works on the current window only and ignores the command's return value. After any step the
// state is PausedOrChanged, so e.g. Faster then Play calls resumeWindows and returns to normal
// speed instead of pausing.
void KVContentWidget::stepCurrent(int (Widget_LocalPlayback_Video::*command)()) {
    if (current_ == nullptr || !current_->isPlaying())
        return;
    (current_->*command)();
    setPlayOrPauseState(false, PausedOrChanged);
}

void KVContentWidget::fasterVideo() {
    stepCurrent(&Widget_LocalPlayback_Video::playFaster);
}

void KVContentWidget::slowerVideo() {
    stepCurrent(&Widget_LocalPlayback_Video::playSlower);
}

void KVContentWidget::singleFrame() {
    stepCurrent(&Widget_LocalPlayback_Video::playSingleFrame);
}

void KVContentWidget::onBtnZoom() {
    if (current_ != nullptr && current_->isPlaying())
        current_->toggleZoom();
}

void KVContentWidget::onCaptureBtn() {
    if (current_ != nullptr && current_->isPlaying())
        current_->takeSnapshot();
}

void KVContentWidget::onAllStopBtn() {
    stopAll();
}

// Order matters: windows stop first, then the state becomes Stopped so the next Play restarts
// every window through AllplayVideo.
void KVContentWidget::stopAll() {
    // The disk stays attached, and so its presence is still checked: only a detach ends the check.
    stopWindows();
    setPlayOrPauseState(false, Stopped);
    setControlButtonsEnabled(false);
    if (soundOn_)
        setSoundResp(false);
    // Play stays available only if some window still holds records; with none, AllplayVideo would
    // have nothing to start.
    const bool anyRecords = std::any_of(windows_.begin(), windows_.end(),
                                        [](const Widget_LocalPlayback_Video* w) { return !w->recordList().empty(); });
    setResultCommandsEnabled(anyRecords);
}

// With no window playing the view falls back to Stopped; otherwise the bar is recomputed from the
// current window's state.
void KVContentWidget::onWindowStopped() {
    const bool anyPlaying = std::any_of(windows_.begin(), windows_.end(),
                                        [](const Widget_LocalPlayback_Video* w) { return w->isPlaying(); });
    if (!anyPlaying) {
        // Play starts them all again.
        setPlayOrPauseState(false, Stopped);
        setControlButtonsEnabled(false);
    } else if (current_ != nullptr) {
        updateSpeed(current_->speedCode());
    }
    controlBar_->setRecording(current_ != nullptr && current_->isRecording());
}

// The speed argument is not read: the state comes from the current window, Normal meaning Playing
// and any other value passed through as is.
void KVContentWidget::updateSpeed(quint8) {
    if (current_ == nullptr)
        return;
    if (current_->playState() == Widget_LocalPlayback_Video::Normal)
        setPlayOrPauseState(true, Playing);
    else
        setPlayOrPauseState(false, current_->playState());
}

void KVContentWidget::onSoundBtn() {
    if (current_ == nullptr)
        return;
    setSoundResp(!soundOn_);
}

void KVContentWidget::setSoundResp(bool on) {
    // The flag and the bar change even without a current window, so stopAll can switch sound off
    // when nothing is selected.
    soundOn_ = on;
    controlBar_->setSoundOn(on);
    if (current_ == nullptr)
        return;
    if (on) {
        // Sound is opened before the volume is set, using the last slider value kept in volume_.
        current_->openSound();
        current_->setVolume(volume_);
    } else {
        current_->closeSound();
    }
}

// The slider doubles as a mute: 0 turns sound off, any rise from 0 turns it on. From off, moving
// to 30 first opens sound at the old volume_, then stores 30 and applies it.
void KVContentWidget::valueChangedResp(int value) {
    if (value > 0 && !soundOn_)
        setSoundResp(true);
    else if (value == 0 && soundOn_)
        setSoundResp(false);
    volume_ = value;
    if (soundOn_)
        setVolumeResp(value);
}

void KVContentWidget::setVolumeResp(int value) {
    if (current_ != nullptr)
        current_->setVolume(value);
}
