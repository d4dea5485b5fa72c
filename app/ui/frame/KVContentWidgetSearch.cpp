// The search half of the main view: the channel choice, the stream and record types, the day, month and
// tag searches with their results, and playing the recordings around a tag.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

#include "CHCheckWidget.h"
#include "CheckComboBox.h"
#include "DayResults.h"
#include "Dialog_Base.h"
#include "FileTableByTag.h"
#include "FileTableByTime.h"
#include "KVChannelChoose.h"
#include "KVContentWidget.h"
#include "KvCalendar.h"
#include "LanguageTable.h"
#include "RecordTypes.h"
#include "SearchRequest.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "kvRecordTYpeWidget.h"
#include "periodDateTimeEdit.h"
#include "search.h"

namespace {

constexpr int kTextNoRecordingsInMonth = 57;
constexpr int kTextNoResults = 58;
constexpr int kTextSearchFailed = 59;
constexpr int kTextRecordType = 99;
constexpr int kTextEndBeforeStart = 113;

}  // namespace

// Any stream choice other than the first counts as the second stream.
bool KVContentWidget::secondStream() const {
    return m_pCombStreamType->currentIndex() != 0;
}

// Only the replay page with the second stream doubles the count. For example, 4 channels become 8,
// which keeps second-stream names (number plus channel count) in range; the tag page always uses
// channelCount_.
int KVContentWidget::searchedChannelCount() const {
    return secondStream() && !labelPage_ ? 2 * channelCount_ : channelCount_;
}

void KVContentWidget::ChkStateChangeSlot(const QStringList& names) {
    // With nothing ticked, the calendar marks are cleared; chooseChannels then gets an empty list
    // and starts no month search.
    if (names.isEmpty())
        pageCalendar()->clearRecordMarks();
    // Tags are searched by the numbers the recorder gives them, which are those of the main stream.
    chooseChannels(labelPage_ ? names : streamChannelNames(names, channelCount_, secondStream()));
}

// Stores the names and restarts the layout timer. When a search object exists, it hands the names
// over and searches the shown month again, unless the list is empty.
void KVContentWidget::chooseChannels(const QStringList& names) {
    channelNames_ = names;
    layoutTimer_.start();
    if (search_ == nullptr)
        return;
    search_->setChannelNames(channelNames_);
    if (!channelNames_.isEmpty())
        monSearchSD();
}

void KVContentWidget::getSelectChsSlot(int count) {
    // A count of 0 hides both channel widgets and leaves channelCount_ as it was.
    if (count == 0) {
        m_pChannelWidget->hide();
        m_pChannelWidgetTag->hide();
        return;
    }
    channelCount_ = count;
    // Only the widget of the current page gets the new count and is shown.
    CHCheckWidget* channels = labelPage_ ? m_pChannelWidgetTag : m_pChannelWidget;
    channels->setChannelCount(count);
    channels->show();
    if (search_ != nullptr)
        search_->setChannelCount(searchedChannelCount());
    // The marks belonged to the previous channel set.
    pageCalendar()->clearRecordMarks();
}

void KVContentWidget::onComSelectStreamType(int) {
    if (search_ != nullptr)
        search_->setChannelCount(searchedChannelCount());
    // The checked boxes are named again for the stream: a second stream's channel is its number plus
    // the channel count, added once.
    if (!channelNames_.isEmpty() && !labelPage_)
        ChkStateChangeSlot(m_pChannelWidget->checkedChannels());
}

void KVContentWidget::onBtnRecordTypeClick() {
    auto* types = new kvRecordTYpeWidget;
    // The dialog cannot tell every type the table names from every type at all.
    types->setRecordTypeMask(recordTypeMask_ == CheckComboBox::kEveryType ? namedRecordTypesMask() : recordTypeMask_);
    Dialog_Base dialog(types, LanguageTable::text(kTextRecordType), this);
    if (dialog.exec() != Widget_DialogBase::Confirmed)
        return;
    const quint32 chosen = types->recordTypeMask();
    // A choice equal to all named types is stored as kEveryType, so reopening the dialog shows all
    // named types again while the rest of the code sees the every-type value.
    recordTypeMask_ = chosen == namedRecordTypesMask() ? CheckComboBox::kEveryType : chosen;
    m_pCheckRecordWidget->setRecordTypeMask(recordTypeMask_);
}

void KVContentWidget::OnTagWidgetClick() {
    // The page is switched first; the tag widget's names go through unchanged, since tags use
    // main-stream numbers.
    showPage(true);
    // The channels checked on the page shown are the ones searched.
    chooseChannels(m_pChannelWidgetTag->checkedChannels());
}

void KVContentWidget::OnReplayWidgetClick() {
    showPage(false);
    // Replay names are mapped to the chosen stream, as in ChkStateChangeSlot.
    chooseChannels(streamChannelNames(m_pChannelWidget->checkedChannels(), channelCount_, secondStream()));
}

void KVContentWidget::onBtnSearchClicked() {
    if (search_ == nullptr)
        return;
    // Searching every channel of a store because none is ticked would fill the windows at random.
    if (channelNames_.isEmpty()) {
        notice(LanguageTable::text(kTextNoResults));
        return;
    }
    // Names and count are pushed again before each search, since the stream choice may have
    // changed the count.
    search_->setChannelNames(channelNames_);
    search_->setChannelCount(searchedChannelCount());
    daySearchSD();
}

void KVContentWidget::daySearchSD() {
    if (search_ == nullptr)
        return;
    if (!searchIdle_) {
        notice(kSearchBusyText);
        return;
    }
    // Both ends fall on the calendar's selected day and are read as UTC. An equal start and end
    // passes; for example 08:00:00 to 07:59:59 is refused.
    const QDate day = pageCalendar()->selectedDate();
    const QDateTime start(day, QTime::fromString(pagePeriod()->startTimeText(), "hh:mm:ss"), Qt::UTC);
    const QDateTime end(day, QTime::fromString(pagePeriod()->endTimeText(), "hh:mm:ss"), Qt::UTC);
    if (end < start) {
        notice(LanguageTable::text(kTextEndBeforeStart));
        return;
    }
    // Windows still playing would show one day while their timeline rows show another.
    stopAll();
    clearWindows();
    labelResults_.clear();
    m_pTabByTime->clear();
    m_pTabByTag->clear();
    setResultCommandsEnabled(false);
    // The search buttons stay disabled until endSearch; a search that fails to start calls
    // endSearch at once.
    searchIdle_ = false;
    for (QPushButton* button : {m_pBtnSearch, m_pBtnSearchTag})
        button->setEnabled(false);
    // The period is kept for filtering tag results and for the channel event search of tag
    // playback.
    searchStart_ = start;
    searchEnd_ = end;
    timeline_->setDisplayFilter(recordTypeMask_);
    for (Widget_LocalPlayback_Video* window : windows_)
        window->setRecordTypeMask(static_cast<int>(recordTypeMask_));
    const int mask = static_cast<int>(recordTypeMask_);
    // The tag page searches with the keyword as UTF-8 bytes; the replay page runs a day search.
    const bool started = labelPage_ ? search_->tagSearch(start, end, mask, m_pLineKeyWord->text().toUtf8())
                                    : search_->daySearch(start, end, mask, 0);
    if (!started) {
        endSearch();
        notice(LanguageTable::text(kTextSearchFailed));
    }
}

void KVContentWidget::endSearch() {
    searchIdle_ = true;
    for (QPushButton* button : {m_pBtnSearch, m_pBtnSearchTag})
        button->setEnabled(search_ != nullptr);
    qDebug() << "search end!";
}

void KVContentWidget::monSearchSD() {
    if (search_ == nullptr)
        return;
    // A month shown while another is searched is searched when that one has reported.
    if (monthSearchRunning_) {
        monthSearchAgain_ = true;
        return;
    }
    KvCalendar* calendar = pageCalendar();
    calendar->clearRecordMarks();
    // The month runs from its first day at 00:00:00 to its last day at 23:59:59; for example,
    // February 2024 ends on the 29th.
    const QDate first(calendar->shownYear(), calendar->shownMonth(), 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    qDebug() << "search start!" << first;
    // The flag comes from the start result, so a month search that fails to start leaves none
    // pending and the next month is searched right away.
    monthSearchRunning_ = search_->monthSearch(QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59)),
                                               -1, labelPage_ ? 2 : 0);
}

void KVContentWidget::reciveSearchResult(int kind, int result) {
    // Day results go to spreadDayResults, and kinds other than day and month are ignored. When a
    // new month is waiting, the finished month's result is dropped and the new month is searched
    // instead.
    if (kind == search::DayKind) {
        spreadDayResults(result);
        return;
    }
    if (kind != search::MonthKind)
        return;
    monthSearchRunning_ = false;
    if (monthSearchAgain_) {
        monthSearchAgain_ = false;
        monSearchSD();
        return;
    }
    if (result < 0) {
        notice(LanguageTable::text(kTextSearchFailed));
        return;
    }
    KvCalendar* calendar = pageCalendar();
    const search::MonthDays& days = search_->monthResult();
    bool marked = false;
    // All 31 slots are walked; the validity check drops days past the month's end, such as the
    // 31st of April.
    for (int d = 0; d < 31; ++d) {
        const QDate date(calendar->shownYear(), calendar->shownMonth(), d + 1);
        if (days[static_cast<size_t>(d)] != 0 && date.isValid()) {
            calendar->markRecordDay(date);
            marked = true;
        }
    }
    // The notice shows only when no day at all was marked.
    if (!marked)
        notice(LanguageTable::text(kTextNoRecordingsInMonth));
}

void KVContentWidget::reciveTagSearchResult(int kind, int result) {
    // The search ends before the result is checked, so the buttons come back even on failure;
    // kinds other than day do nothing more.
    endSearch();
    if (result < 0) {
        notice(LanguageTable::text(kTextSearchFailed));
        return;
    }
    if (kind != search::DayKind)
        return;
    // The tags are kept only when labelsWithin finds them within the searched period.
    labelResults_ = tarn::labelsWithin(search_->tagResults(), searchStart_, searchEnd_);
    m_pTabByTag->setRecords(labelResults_);
    // Play plays the tag chosen in the table.
    setResultCommandsEnabled(!labelResults_.empty());
    if (labelResults_.empty())
        notice(LanguageTable::text(kTextNoResults));
}

void KVContentWidget::IncompleteDocumentSlot(const QString& text) {
    // The result commands are disabled and the search is ended before the text is shown.
    setResultCommandsEnabled(false);
    endSearch();
    notice(text);
}

void KVContentWidget::onSearchTagVideo() {
    const std::optional<rfs_label_t> tag = m_pTabByTag->selectedTag();
    const std::optional<QDateTime> time = tag ? tarn::dateTimeOf(tag->time) : std::nullopt;
    // A tag whose time cannot be converted, or a missing search object, does nothing.
    if (search_ == nullptr || !time)
        return;
    // The tag's recordings replace whatever plays.
    stopAll();
    windows_.front()->clearRecordList();
    // labelPlayStart_ and labelPlayEnd_ mark the window that searchTagPlays clips the found
    // records to, from the tag's time to kTagPlaySeconds later.
    labelPlayStart_ = *time;
    labelPlayEnd_ = time->addSecs(kTagPlaySeconds);
    // The event search covers the tag's channel over the whole searched period.
    if (!search_->channelEventSearch(searchStart_, searchEnd_, -1, 0, tag->chn))
        notice(LanguageTable::text(kTextSearchFailed));
}

void KVContentWidget::searchTagPlays() {
    // Records are clipped to the tag's play window; when none remain, a notice is shown and
    // nothing plays.
    const std::vector<rfs_event_t> records = tarn::dropAndClip(search_->dayResults(), labelPlayStart_, labelPlayEnd_);
    if (records.empty()) {
        notice(LanguageTable::text(kTextNoResults));
        return;
    }
    Widget_LocalPlayback_Video* window = windows_.front();
    window->clearRecordList();
    window->setStoreKind(isHdd_);
    window->addRecords(records);
    // When the play list fails to start, the window is not selected and the play state is left
    // unchanged.
    if (!window->startPlayList())
        return;
    window->selectWindow(true);
    setPlayOrPauseState(true, Playing);
}
