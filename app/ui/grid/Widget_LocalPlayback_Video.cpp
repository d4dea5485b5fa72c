/*
 * Builds one playback window: a title bar of three labels over a render surface, plus a player
 * object that plays the window's record list onto that surface. startPlay resets the speed and
 * pause state and starts a one-second tick. The tick copies the player's played time into the
 * title bar and moves this window's timeline pointer. stopPlay only stops the tick, sound, zoom
 * and pointer before asking the player to stop; onPlayerStopped, connected to the player's
 * playstop signal, clears the rest. Every window of a grid shares one current-window slot, and
 * selectWindow moves the orange border to the window it selects and closes the previous window's
 * sound.
 */
#include "Widget_LocalPlayback_Video.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "DayResults.h"
#include "LanguageTable.h"
#include "CaptureFileNames.h"
#include "Model_MsgHelper.h"
#include "Skin.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_Video.h"

namespace {

// Keys into LanguageTable for the window's texts, followed by the result kind and the display time
// in milliseconds that the snapshot notice passes to the message helper.
constexpr int kTextPlay = 45;
constexpr int kTextPause = 46;
constexpr int kTextWindow = 138;
constexpr int kTextPlaybackFailed = 204;
constexpr int kTextSnapshotFailed = 72;
constexpr int kSnapshotResult = 1;
constexpr int kSnapshotResultMs = 3000;
// The library's instances dropped their input for want of memory.
constexpr int kMessageInputDropped = 21;

// Shown in the title bar while nothing plays. kTimeFormat parses both the player's played-time
// text and the remembered seek target, so both must keep this layout.
const char* const kNoTime = "0000-00-00 00:00:00";
const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
// The object-name selector puts the border on this frame only, not on its child labels and
// surface; the orange border marks the current window.
const char* const kIdleBorder = "QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(0,0,0);}";
const char* const kCurrentBorder = "QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(255,153,0);}";

// Built anew on each call from the skin's PNG; used when zoom mode is switched on and when the
// pointer re-enters the surface.
QCursor zoomCursor() {
    return QCursor(QPixmap(Skin::path("playback/zoom_mouse_icon", SkinKind::Png)));
}

// The object name lets the stylesheet style each title label on its own.
QLabel* titleLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// currentSlot must outlive the window, because the destructor and isCurrent dereference it. Mouse
// tracking lets moves reach eventFilter without a button held, but ZoomSelection acts on them only
// while a drag is running.
Widget_LocalPlayback_Video::Widget_LocalPlayback_Video(Widget_LocalPlayback_Video** currentSlot, QWidget* parent)
    : QFrame(parent), currentSlot_(currentSlot) {
    setObjectName("Widget_LocalPlayback_Video");
    resize(463, 338);
    setStyleSheet(kIdleBorder);
    setAcceptDrops(true);

    auto* titleBar = new QWidget(this);
    titleBar->setObjectName("titlebar");
    titleBar->setFixedHeight(20);
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setSpacing(2);
    titleLayout->setContentsMargins(1, 1, 1, 1);
    caption_ = titleLabel("window", QString(), titleBar);
    datetime_ = titleLabel("datetime", kNoTime, titleBar);
    speedLabel_ = titleLabel("speed", QString(), titleBar);
    // The speed label is visible only while playing: startPlay shows it and onPlayerStopped hides
    // it.
    speedLabel_->hide();
    titleLayout->addWidget(caption_);
    titleLayout->addStretch();
    titleLayout->addWidget(datetime_);
    titleLayout->addStretch();
    titleLayout->addWidget(speedLabel_);

    surface_ = new Widget_Video(this);
    surface_->installEventFilter(this);
    surface_->setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(titleBar);
    layout->addWidget(surface_, 1);

    // Parented to the window, so Qt deletes the player with it, after the destructor body has
    // closed it.
    player_ = new playSD(this);
    connect(player_, &playSD::playstop, this, &Widget_LocalPlayback_Video::onPlayerStopped);
    connect(player_, &playSD::filePlayEnd, this, &Widget_LocalPlayback_Video::onFileEnd);
    connect(player_, &playSD::playStatusSig, this, &Widget_LocalPlayback_Video::onPlayStatus);
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &Widget_LocalPlayback_Video::onTick);
    // Gives the caption the first window's text until the grid sets the real index.
    setWindowIndex(0);
}

Widget_LocalPlayback_Video::~Widget_LocalPlayback_Video() {
    // While the surface still exists: the player unbinds it when it frees its instance.
    player_->closePlayer(false);
    // The shared slot must not keep pointing at a window being deleted.
    if (isCurrent())
        *currentSlot_ = nullptr;
}

void Widget_LocalPlayback_Video::setWindowIndex(int index) {
    index_ = index;
    retranslate();
}

void Widget_LocalPlayback_Video::retranslate() {
    // The text takes the 1-based number, so index 0 shows as window 1.
    const QString name = LanguageTable::text(kTextWindow).arg(index_ + 1);
    caption_->setText(name);
    setAccessibleName(name);
    surface_->setAccessibleName(name);
    if (playing_)
        setSpeedLabel(speedText());
}

QString Widget_LocalPlayback_Video::speedText() const {
    // Single-frame mode takes precedence over any speed level. At normal speed the text is Play
    // only in the Normal state; any other state, such as the Changed state set by a pause, shows
    // Pause.
    if (singleFrame_)
        return ">>>";
    const quint8 code = speedCode();
    if (code != speed::kNormal)
        return speed::labelOf(code);
    return LanguageTable::text(playState_ == Normal ? kTextPlay : kTextPause);
}

void Widget_LocalPlayback_Video::addRecords(const std::vector<rfs_event_t>& records) {
    // A record from a damaged index (unreadable times, an end not after its start) cannot play.
    std::vector<rfs_event_t> playing;
    // Only records that pass tarn::playable reach records_ and the timeline. The dereferenced
    // times in startPlayList and startPlayAtTime rely on every stored record having passed this
    // filter.
    std::copy_if(records.begin(), records.end(), std::back_inserter(playing), tarn::playable);
    records_.insert(records_.end(), playing.begin(), playing.end());
    // Only the new records go to the timeline row of this window's index; a batch that the filter
    // empties leaves the row untouched.
    if (timeline_ && !playing.empty())
        timeline_->addRecords(index_, playing.data(), static_cast<int>(playing.size()));
}

// Only the list and the timeline row are cleared; a running playback is not stopped.
void Widget_LocalPlayback_Video::clearRecordList() {
    records_.clear();
    if (timeline_)
        timeline_->clearRow(index_);
}

// With false, only the slot is emptied and the border style stays as it is. With true, a window
// that is already current returns early, so the signals are not emitted again.
void Widget_LocalPlayback_Video::selectWindow(bool select) {
    if (!select) {
        if (isCurrent())
            *currentSlot_ = nullptr;
        return;
    }
    if (isCurrent())
        return;
    if (Widget_LocalPlayback_Video* previous = *currentSlot_) {
        previous->setStyleSheet(kIdleBorder);
        // The sound of the window losing the selection is closed.
        if (previous->player_->soundOn())
            previous->closeSound();
    }
    setStyleSheet(kCurrentBorder);
    *currentSlot_ = this;
    // Listeners get the new index and this window's speed code, so the speed controls show the
    // window just selected.
    emit curIndexChanged(index_);
    emit updateVideoSpeed(speedCode());
}

bool Widget_LocalPlayback_Video::startPlayList() {
    if (records_.empty())
        return false;
    // Takes the first record's start and the last record's end, so it relies on records_ being in
    // time order, as addRecords expects.
    return startPlay(*tarn::dateTimeOf(records_.front().start), *tarn::dateTimeOf(records_.back().end));
}

bool Widget_LocalPlayback_Video::startPlayAtTime(const QDateTime& time) {
    if (records_.empty())
        return false;
    const QDateTime end = *tarn::dateTimeOf(records_.back().end);
    // The requested date and time are read again as UTC. Example: records from 08:00 to 10:00 and
    // a request for 07:30 start playback at 08:00; a request for 10:00 returns false, since end <=
    // from.
    const QDateTime from(time.date(), time.time(), Qt::UTC);
    if (end <= from)
        return false;
    const QDateTime first = *tarn::dateTimeOf(records_.front().start);
    return startPlay(std::max(from, first), end);
}

bool Widget_LocalPlayback_Video::startPlay(const QDateTime& start, const QDateTime& end) {
    // The window plays the channel its records carry, whatever its own number.
    player_->play(surface_, start, end, recordTypeMask_, records_.front().chn, isHdd_);
    // Without an instance, no state changes and the surface keeps its idle painting.
    if (!player_->hasPlayer())
        return false;
    playing_ = true;
    paused_ = false;
    singleFrame_ = false;
    // The speed levels and single-frame mode start over on each play.
    levels_ = {};
    playState_ = Normal;
    tick_.start();
    setSpeedLabel(LanguageTable::text(kTextPlay));
    speedLabel_->show();
    if (timeline_)
        timeline_->setPlaying(index_, true);
    // The surface stops Qt painting before the player draws into it.
    surface_->setRendering(true);
    emit playVideoSig();
    return true;
}

void Widget_LocalPlayback_Video::stopPlay() {
    // playing_, the labels and the surface state are cleared later, in onPlayerStopped.
    tick_.stop();
    if (player_->soundOn())
        closeSound();
    // Leaving zoom mode resets the zoom region and restores the override cursor, which would
    // otherwise stay set over the whole application.
    if (zoomMode_)
        toggleZoom();
    // A pointer time of 0:00:00 parks this window's timeline pointer.
    if (timeline_)
        timeline_->setPointerTime(index_, 0, 0, 0);
    player_->stop(false);
}

// Stops only when playing, then frees the instance in either case.
void Widget_LocalPlayback_Video::releasePlayer() {
    if (playing_)
        stopPlay();
    player_->closePlayer(false);
}

void Widget_LocalPlayback_Video::onPlayerStopped() {
    // The instance goes with the stop, so that nothing it still holds is drawn over the idle surface.
    player_->closePlayer(true);
    playing_ = false;
    paused_ = false;
    zoomMode_ = false;
    singleFrame_ = false;
    levels_ = {};
    playState_ = Stopped;
    surface_->setRendering(false);
    speedLabel_->clear();
    speedLabel_->hide();
    datetime_->setText(kNoTime);
    osdTime_.clear();
    lastSeek_.clear();
    if (timeline_)
        timeline_->setPlaying(index_, false);
    // Only the current window reports its speed, since the speed controls follow the current
    // window.
    if (isCurrent())
        emit updateVideoSpeed(speed::kNormal);
    // This is the same signal as a mouse release on the surface, so whatever refreshes on a
    // release also refreshes after a stop.
    emit mouseButtonRelease();
}

void Widget_LocalPlayback_Video::onFileEnd() {
    // A file end that arrives after playback has stopped is ignored. The signal goes out before
    // stopPlay, so its listeners still see the window playing.
    if (!playing_)
        return;
    emit stopPlayForFileEnd();
    stopPlay();
}

// The message takes the 1-based window number and then the raw code. While nothing plays, every
// code is ignored.
void Widget_LocalPlayback_Video::onPlayStatus(int code) {
    // A failed read ends playback through the end check, as the end of data does; the user learns why.
    if (playing_ && (code < 0 || code == kMessageInputDropped))
        Model_MsgHelper::instance().showMessage(LanguageTable::text(kTextPlaybackFailed).arg(index_ + 1).arg(code));
}

void Widget_LocalPlayback_Video::onTick() {
    // An empty text means there is no played time yet, and the label keeps its old text. A text
    // that does not match kTimeFormat still reaches the title bar and osdTime_, but it moves no
    // pointer.
    const QString text = player_->playedTimeText();
    if (text.isEmpty())
        return;
    osdTime_ = text;
    datetime_->setText(text);
    const QDateTime shown = QDateTime::fromString(text, kTimeFormat);
    if (shown.isValid() && timeline_)
        timeline_->setPointerTime(index_, shown.time().hour(), shown.time().minute(), shown.time().second());
}

// A played time must exist, because the seek day is taken from osdTime_; the argument supplies
// only the time of day.
void Widget_LocalPlayback_Video::seekToTime(const QTime& time) {
    if (!playing_ || osdTime_.isEmpty() || !time.isValid())
        return;
    if (timeline_ && !timeline_->acceptSeek(index_, time))
        return;
    // A repeat of the last target is dropped. Example: after a seek to 10:15:30, a second request
    // for 10:15:30 is ignored, while 10:15:31 seeks.
    if (!lastSeek_.isEmpty()) {
        const QTime previous = QDateTime::fromString(lastSeek_, kTimeFormat).time();
        if (std::abs(previous.msecsTo(time)) < 2)
            return;
    }
    const QDate day = QDateTime::fromString(osdTime_, kTimeFormat).date();
    const QDateTime target(day, time, Qt::UTC);
    player_->seekPlay(target);
    // onPlayerStopped clears lastSeek_, so a new playback can seek to the same time again.
    lastSeek_ = target.toString(kTimeFormat);
}

// The player is paused whatever the mode. With "normal", only the paused flag is cleared and the
// label and state stay; any other mode marks the window paused and shows Pause. Returns -1 when
// not playing, otherwise the player's result, and state is untouched on failure.
int Widget_LocalPlayback_Video::pausePlay(const QString& mode) {
    if (!playing_)
        return -1;
    const int result = player_->setPlayMode("pause");
    if (result != 0)
        return result;
    if (mode == "normal") {
        paused_ = false;
    } else {
        paused_ = true;
        playState_ = Changed;
        setSpeedLabel(LanguageTable::text(kTextPause));
    }
    return 0;
}

// Leaves pause, any speed level or single frame at once, clearing all of them and showing Play.
int Widget_LocalPlayback_Video::resumeNormal() {
    if (!playing_)
        return -1;
    const int result = player_->setPlayMode("normal");
    if (result != 0)
        return result;
    playState_ = Normal;
    paused_ = false;
    singleFrame_ = false;
    levels_ = {};
    setSpeedLabel(LanguageTable::text(kTextPlay));
    return 0;
}

// speed::faster proposes the next levels; applySpeed keeps them only if the player accepts the
// command.
int Widget_LocalPlayback_Video::playFaster() {
    if (!playing_)
        return -1;
    return applySpeed(speed::faster(levels_, singleFrame_));
}

int Widget_LocalPlayback_Video::playSlower() {
    if (!playing_)
        return -1;
    return applySpeed(speed::slower(levels_, singleFrame_));
}

// One code derived from the levels gives both the player command and the label text.
int Widget_LocalPlayback_Video::applySpeed(speed::Levels levels) {
    const quint8 level = speed::codeOf(levels);
    const int result = player_->setPlayMode(speed::commandOf(level));
    if (result != 0)
        return result;  // the previous level and label stay
    levels_ = levels;
    singleFrame_ = false;
    paused_ = false;
    playState_ = Changed;
    setSpeedLabel(speed::labelOf(level));
    return 0;
}

int Widget_LocalPlayback_Video::playSingleFrame() {
    if (!playing_)
        return -1;
    const int result = player_->setPlayMode("single frame");
    if (result != 0)
        return result;
    playState_ = Changed;
    // singleFrame_ is set only when this window is the current one; speedText and the speed steps
    // read it.
    singleFrame_ = isCurrent();
    setSpeedLabel(">>>");
    return 0;
}

// The accessible name follows the text, so assistive tools read the current speed.
void Widget_LocalPlayback_Video::setSpeedLabel(const QString& text) {
    speedLabel_->setText(text);
    speedLabel_->setAccessibleName(text);
}

int Widget_LocalPlayback_Video::openSound() {
    return player_->openSound();
}

int Widget_LocalPlayback_Video::closeSound() {
    return player_->closeSound();
}

// Returns true only after the player has written the file.
bool Widget_LocalPlayback_Video::takeSnapshot() {
    // Named by the picture on screen now, not by the time shown at the last tick.
    const QString path = snapshotPath(player_->playedTimeText());
    // The player deletes a file it could not finish; the name is new, so nothing older is touched.
    if (path.isEmpty() || player_->capture(path) != 0) {
        Model_MsgHelper::instance().showMessage(LanguageTable::text(kTextSnapshotFailed));
        return false;
    }
    Model_MsgHelper::instance().showFileResult(path, true, kSnapshotResult, kSnapshotResultMs);
    return true;
}

int Widget_LocalPlayback_Video::setVolume(int volume) {
    return player_->setVolume(volume);
}

void Widget_LocalPlayback_Video::toggleZoom() {
    setZoomMode(!zoomMode_);
}

// Qt stacks override cursors, so each switch on must be matched by one switch off. Switching off
// resets the selection and tells the player to show the whole picture, from 0,0 to 1,1.
void Widget_LocalPlayback_Video::setZoomMode(bool on) {
    zoomMode_ = on;
    if (on) {
        QApplication::setOverrideCursor(zoomCursor());
        return;
    }
    zoom_.reset();
    player_->zoom(0, 0, 1, 1);
    QApplication::restoreOverrideCursor();
}

// Only mouse events arrive here, from eventFilter while zoom mode is on, so the cast holds. On
// release, the surface size turns widget pixels into fractions of the picture.
void Widget_LocalPlayback_Video::zoomEvent(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        zoom_.press(mouse->pos());
        break;
    case QEvent::MouseMove:
        zoom_.move(mouse->pos());
        break;
    case QEvent::MouseButtonRelease:
        // No region means nothing to change, for example a release without a press, or a surface
        // of zero size.
        if (const auto region = zoom_.release(surface_->size()))
            player_->zoom(static_cast<float>(region->left()), static_cast<float>(region->top()),
                          static_cast<float>(region->right()), static_cast<float>(region->bottom()));
        break;
    default:
        break;
    }
}

// Only the surface is filtered. A double-click is consumed so the surface never receives it; other
// events are handled and then passed on.
bool Widget_LocalPlayback_Video::eventFilter(QObject* watched, QEvent* event) {
    if (watched != surface_)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        selectWindow(true);  // the window double-clicked is the one shown alone
        emit mouseDoubleClickSignal();
        return true;
    case QEvent::MouseButtonPress:
        // Any press selects this window before a zoom drag starts.
        selectWindow(true);
        if (zoomMode_)
            zoomEvent(event);
        break;
    case QEvent::MouseMove:
        if (zoomMode_)
            zoomEvent(event);
        break;
    case QEvent::MouseButtonRelease:
        if (zoomMode_)
            zoomEvent(event);
        // Emitted on every release, whether or not zoom mode is on.
        emit mouseButtonRelease();
        break;
    // Enter and Leave swap the top override cursor, so the zoom icon shows only over the surface
    // while zoom mode is on.
    case QEvent::Enter:
        if (zoomMode_)
            QApplication::changeOverrideCursor(zoomCursor());
        break;
    case QEvent::Leave:
        if (zoomMode_)
            QApplication::changeOverrideCursor(Qt::ArrowCursor);
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// Presses on the title bar or the border also select the window; presses on the surface reach
// eventFilter.
void Widget_LocalPlayback_Video::mousePressEvent(QMouseEvent* event) {
    selectWindow(true);
    QFrame::mousePressEvent(event);
}
