// The playback half of the main view: the grid of windows with the timeline below it, the spreading of
// a day's recordings over the windows, and the commands that play them.
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QtDebug>
#include <array>

#include "DayResults.h"
#include "KVContentWidget.h"
#include "CHCheckWidget.h"
#include "FileTableByTime.h"
#include "KVChannelChoose.h"
#include "LanguageTable.h"
#include "PlaybackControlBar.h"
#include "periodDateTimeEdit.h"
#include "StartArguments.h"
#include "TimelineGeometry.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "search.h"

namespace {

// Indices into LanguageTable::text; the two layout values are handed to the grid's applyLayout.
constexpr int kTextNoResults = 58;
constexpr int kTextSearchFailed = 59;
constexpr int kTextBadStartArguments = 205;
constexpr int kOneWindow = 0;
constexpr int kFourWindows = 1;

}  // namespace

void KVContentWidget::buildPlaybackArea(QWidget* area) {
    // windows_ holds kWindowCount windows in index order; spreadDayResults and changePlayPos index
    // it by window number.
    for (int i = 0; i < kWindowCount; ++i) {
        // Every window and the grid share the address of current_, so a selection made anywhere is
        // seen by all of them and by this view.
        auto* window = new Widget_LocalPlayback_Video(&current_);
        window->setWindowIndex(i);
        windows_.push_back(window);
    }
    m_pVideosStackedWidget = new QStackedWidget(area);
    m_pVideosStackedWidget->setObjectName("m_pVideosStackedWidget");
    grid_ = new Widget_LocalPlayback_Videos(windows_, &current_, m_pVideosStackedWidget);
    m_pVideosStackedWidget->addWidget(grid_);
    timeline_ = new Widget_LocalPlayback_TimeCtrl(area);
    timeline_->setObjectName("timeCtrl");
    // The bar has no parent until setWidget below takes it into the scroll area.
    controlBar_ = new PlaybackControlBar;
    // The bar's buttons are wider together than the grid of the smallest window: there the bar scrolls.
    auto* barArea = new QScrollArea(area);
    barArea->setObjectName("controlBarArea");
    barArea->setWidget(controlBar_);
    barArea->setWidgetResizable(true);
    barArea->setFrameShape(QFrame::NoFrame);
    barArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height adds the horizontal scroll bar's extent so the bar is never covered when it
    // scrolls.
    barArea->setFixedHeight(PlaybackControlBar::kHeight + barArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The dark frame behind shows through, as it does behind the grid and the timeline.
    barArea->viewport()->setAutoFillBackground(false);
    controlBar_->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pVideosStackedWidget, 1);
    layout->addWidget(timeline_);
    layout->addWidget(barArea);
    // connectControlBar comes after the grid exists, because setUpKeys parents its shortcuts to
    // grid_.
    connectControlBar();

    for (Widget_LocalPlayback_Video* window : windows_) {
        window->setTimeCtrl(timeline_);
        connect(window, &Widget_LocalPlayback_Video::mouseDoubleClickSignal, this, &KVContentWidget::mouseDoubleRes);
        connect(window, &Widget_LocalPlayback_Video::curIndexChanged, this, &KVContentWidget::curIndexChangedRes);
        connectWindow(window);
    }
    connect(timeline_, &Widget_LocalPlayback_TimeCtrl::SendChangePos, this, &KVContentWidget::changePlayPos);
    connect(this, &KVContentWidget::storeDetaching, this, [this] {
        // The frame sources hold the store's reader handles.
        for (Widget_LocalPlayback_Video* window : windows_)
            window->releasePlayer();
        clearWindows();
    });

    // Single-shot, so each restart postpones the choice until the interval passes without another.
    layoutTimer_.setSingleShot(true);
    layoutTimer_.setInterval(kLayoutDelayMs);
    connect(&layoutTimer_, &QTimer::timeout, this, [this] {
        // Two or more channel names on the recordings page give four windows; e.g. 3 channels give
        // four, 1 channel or the tag page give one.
        applyLayout(channelNames_.size() >= 2 && !labelPage_ ? kFourWindows : kOneWindow, false);
    });
    applyLayout(kOneWindow, false);
}

void KVContentWidget::applyLayout(int index, bool keepCurrent) {
    // The timeline has one row per window shown: kMaxRows for four windows, 1 for one.
    timeline_->setRows(index == kFourWindows ? Widget_LocalPlayback_TimeCtrl::kMaxRows : 1);
    grid_->applyLayout(index, keepCurrent);
}

void KVContentWidget::stopWindows() {
    for (Widget_LocalPlayback_Video* window : windows_)
        if (window->isPlaying())
            window->stopPlay();
}

void KVContentWidget::clearWindows() {
    for (Widget_LocalPlayback_Video* window : windows_)
        window->clearRecordList();
    // Both the windows' lists and the kept day results are emptied, so a later export or Play sees
    // nothing from the previous search.
    dayResults_.clear();
}

void KVContentWidget::refuseStartArguments() {
    notice(LanguageTable::text(kTextBadStartArguments));
}

// Needs an open search; does nothing before one exists.
void KVContentWidget::playFrom(const QDateTime& time, const QList<int>& channels) {
    if (search_ == nullptr)
        return;
    // The panel shows what plays: the channels ticked, the day and the whole of it searched.
    OnReplayWidgetClick();
    // The chooser must reach the highest channel: e.g. channels {0, 5} ask for 6, and are ticked
    // as CH1 and CH6.
    getSelectChsSlot(m_pSelectWidget->checkCountReaching(*std::max_element(channels.begin(), channels.end()) + 1));
    QStringList names;
    for (const int channel : channels)
        names.append(QString("CH%1").arg(channel + 1));
    m_pChannelWidget->setCheckedChannels(names);
    periodLineEdit->setPeriod(QDateTime(time.date(), QTime(0, 0, 0)), QDateTime(time.date(), QTime(23, 59, 59)));
    // Stored before the search so that spreadDayResults can start playback at this moment.
    pendingPlay_ = time;
    onBtnSearchClicked();
    // If the search is idle once onBtnSearchClicked returns, the pending time is dropped so no
    // later search starts from it.
    if (searchIdle_)
        pendingPlay_.reset();
}

void KVContentWidget::spreadDayResults(int result) {
    // Windows are cleared first, so a failed or empty search leaves them empty too.
    clearWindows();
    endSearch();
    if (result < 0) {
        pendingPlay_.reset();
        notice(LanguageTable::text(kTextSearchFailed));
        return;
    }
    const QList<int> channels = search_->selectedChannels();
    dayResults_ = tarn::dropAndClip(search_->dayResults(), searchStart_, searchEnd_);
    std::array<std::vector<rfs_event_t>, kWindowCount> perWindow;
    for (const rfs_event_t& record : dayResults_) {
        // A record goes to the window at its channel's place among the selected channels; places
        // outside 0..kWindowCount-1 are dropped.
        const int window = tarn::windowOfChannel(record.chn, channels);
        if (window >= 0 && window < kWindowCount)
            perWindow[static_cast<size_t>(window)].push_back(record);
    }
    // Every window gets the store kind and a list, even an empty one.
    for (size_t w = 0; w < perWindow.size(); ++w) {
        windows_[w]->setStoreKind(isHdd_);
        windows_[w]->addRecords(perWindow[w]);
    }
    if (dayResults_.empty()) {
        pendingPlay_.reset();
        notice(LanguageTable::text(kTextNoResults));
        return;
    }
    // The table lists the records as found; the windows and an export take them clipped to the span.
    m_pTabByTime->setRecords(search_->dayResults());
    setResultCommandsEnabled(true);
    // An hour of recordings is a sliver on the whole day: the timeline shows what was found.
    timeline_->fitRecords();
    startPendingPlayback();
}

void KVContentWidget::startPendingPlayback() {
    // One-shot: the time is taken and reset before use, so no later search reuses it.
    if (!pendingPlay_)
        return;
    const QDateTime time = *pendingPlay_;
    pendingPlay_.reset();
    Widget_LocalPlayback_Video* first = nullptr;
    for (Widget_LocalPlayback_Video* window : windows_)
        if (window->startPlayAtTime(time) && first == nullptr)
            first = window;
    if (first == nullptr) {
        notice(LanguageTable::text(kTextNoResults));
        return;
    }
    first->selectWindow(true);
    setPlayOrPauseState(true, Playing);
    // The user asked for a moment: the hour around it shows its recordings, the whole day would not.
    timeline_->setZoomLevel(timeline::kZoomLevels - 1);
}

void KVContentWidget::AllplayVideo() {
    // On the tag page Play replays the tag result instead.
    if (labelPage_) {
        onSearchTagVideo();
        return;
    }
    const QList<int> channels = search_ ? search_->selectedChannels() : QList<int>();
    Widget_LocalPlayback_Video* first = nullptr;
    // Window i plays only when its first record belongs to the i-th selected channel, and at most
    // min(kWindowCount, channels) windows are tried.
    for (int i = 0; i < kWindowCount && i < channels.size(); ++i) {
        Widget_LocalPlayback_Video* window = windows_[static_cast<size_t>(i)];
        if (window->recordList().empty() || window->recordList().front().chn != channels.at(i))
            continue;
        qDebug() << "recordType:" << recordTypeMask_;
        if (!window->isPlaying())
            window->startPlayList();
        // The first window actually playing and not paused is selected; if none is, the bar keeps
        // its state.
        if (window->isPlaying() && !window->isPaused() && first == nullptr)
            first = window;
    }
    if (first != nullptr) {
        first->selectWindow(true);
        setPlayOrPauseState(true, Playing);
        qDebug() << "cur video:" << first->windowIndex();
    }
}

void KVContentWidget::curIndexChangedRes(int window) {
    timeline_->setCurrentRow(window);
}

void KVContentWidget::changePlayPos(QTime time, int window) {
    // Window numbers outside 0..kWindowCount-1 are ignored.
    if (window >= 0 && window < kWindowCount)
        windows_[static_cast<size_t>(window)]->seekToTime(time);
}

// A double click toggles: from four windows it shows one, keeping the current window, and a second
// double click returns to the layout saved in previousLayout_.
void KVContentWidget::mouseDoubleRes() {
    const int shown = grid_->layoutIndex();
    if (shown != kOneWindow) {
        previousLayout_ = shown;
        applyLayout(kOneWindow, true);
    } else {
        applyLayout(previousLayout_, false);
    }
}
