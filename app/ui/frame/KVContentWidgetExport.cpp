// The export commands of the main view: the ticked rows of the result table into the download dialog,
// and the span marked on the timeline into the cut dialog.
#include <QDebug>

#include "CutPiece.h"
#include "DayResults.h"
#include "Dialog_Base.h"
#include "ExportPieces.h"
#include "FileTableByTime.h"
#include "KVContentWidget.h"
#include "KVFileCopy.h"
#include "KvCalendar.h"
#include "LanguageTable.h"
#include "PlaybackControlBar.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_Playback_DownloadRecord_Cut.h"

namespace {

// Indices into LanguageTable::text for this file's messages and titles.
constexpr int kTextDownload = 60;
constexpr int kTextNothingTicked = 94;
constexpr int kTextCutTitle = 124;
constexpr int kTextEqualClipTimes = 127;

}  // namespace

void KVContentWidget::onDownLoadBtnClicked() {
    // Nothing ticked means no dialog, only a notice.
    const QList<CheckedRecord> ticked = m_pTabByTime->collectCheckedRows();
    if (ticked.isEmpty()) {
        notice(LanguageTable::text(kTextNothingTicked));
        return;
    }
    // The searched span in the store's own time format, used for the size estimate of each job.
    const rfs_time_t from = tarn::rfsTimeOf(searchStart_);
    const rfs_time_t to = tarn::rfsTimeOf(searchEnd_);
    QList<ExportJob> jobs;
    for (const CheckedRecord& row : ticked) {
        // An export covers only the part of a recording inside the searched span, as the windows play it.
        const std::vector<rfs_event_t> clipped = tarn::dropAndClip({row.record}, searchStart_, searchEnd_);
        ExportJob job;
        job.record = clipped.empty() ? row.record : clipped.front();
        job.numberText = row.numberText;
        job.startText = row.startText;
        // 1 for a hard disk store, 0 otherwise.
        job.storeKind = isHdd_ ? 1 : 0;
        // The expected size is taken from the unclipped record, limited to the span from..to.
        job.expectedBytes = tarn::bytesWithin(row.record, from, to);
        jobs.append(job);
    }
    auto* copy = new KVFileCopy(jobs);
    Dialog_Base dialog(copy, LanguageTable::text(kTextDownload), this);
    dialog.setMinimumSize(540, 320);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    dialog.raise();
    // exec blocks until the copy dialog closes; the modality keeps the rest of the application out
    // of reach meanwhile.
    dialog.exec();
}

// Needs two presses: the first enters clip mode and places the markers, the second reads them and
// opens the cut dialog.
void KVContentWidget::onBtnClipVideoClicked() {
    if (current_ == nullptr)
        return;
    if (!clipMode_) {
        clipMode_ = true;
        controlBar_->setClipMode(true);
        timeline_->enterClipMode();
        timeline_->setClipMarkers();
        return;
    }
    // The day comes from the last search and, before any search, from the shown page's calendar.
    const QDate day = searchStart_.isValid() ? searchStart_.date() : pageCalendar()->selectedDate();
    QTime first = timeline_->clipStartTime();
    QTime second = timeline_->clipEndTime();
    // The markers can be dragged past each other; e.g. 10:30 and 09:15 give the span 09:15 to
    // 10:30.
    if (second < first)
        std::swap(first, second);
    const QDateTime spanStart(day, first, Qt::UTC);
    const QDateTime spanEnd(day, second, Qt::UTC);

    const bool oneRow = timeline_->rows() == 1;
    if (oneRow && timeline_->recordCount(timeline_->currentRow()) == 0)
        return;  // no channel in the row shown: clip mode stays on
    // Equal times leave clip mode on so the markers can still be moved.
    if (first == second) {
        notice(LanguageTable::text(kTextEqualClipTimes));
        return;
    }
    QMap<QString, CutPiece> pieces;
    // Keys are "CH" plus the 1-based channel, e.g. chn 0 gives "CH1"; two rows of one channel keep
    // only the later row.
    const auto addPiece = [&](int row) {
        const std::vector<rfs_event_t> records = timeline_->recordList(row);
        if (records.empty())
            return;
        const int channel = records.front().chn;
        pieces.insert(QString("CH%1").arg(channel + 1),
                      CutPiece{row, channel, spanEnd, spanStart, records, static_cast<uint8_t>(isHdd_ ? 1 : 0)});
    };
    if (oneRow) {
        addPiece(timeline_->currentRow());
    } else {
        for (int row = 0; row < static_cast<int>(windows_.size()); ++row) {
            // Bit n of the mask stands for row n; e.g. mask 0b0101 selects rows 0 and 2.
            if (timeline_->selectedRowsMask() & (1u << row))
                addPiece(row);
        }
    }
    // With no pieces no dialog opens, but clip mode still ends below.
    if (!pieces.isEmpty()) {
        auto* cut = new Widget_Playback_DownloadRecord_Cut;
        cut->setCutPieces(pieces);
        cut->InitDownloadWnd();
        Dialog_Base dialog(cut, LanguageTable::text(kTextCutTitle), this);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.exec();
    }
    clipMode_ = false;
    controlBar_->setClipMode(false);
    timeline_->leaveClipMode();
}
