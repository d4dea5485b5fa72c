/*
 * Draws a day-long timeline for up to four playback rows and turns mouse input on it into seeks
 * and clip edits. Record lists per row are turned into coloured bars by recordBars, and every
 * paint maps seconds of the day to pixels through the shared timeline::View, which holds the zoom
 * level, first tick, pixels per tick and a sub-tick drag offset. Zoom, scroll, ruler drag and
 * resize all change only view_ and then repaint. Clip mode reuses the same view and adds two
 * optional marker times and a row selection bitmask. Mouse handlers keep press state between
 * press, move and release, and endPress clears it.
 */
#include "Widget_LocalPlayback_TimeCtrl.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "LanguageTable.h"
#include "SSToolButton.h"
#include "Skin.h"
#include "kvModifyDownloadTime.h"

using namespace timeline;

namespace {

constexpr int kTextFiner = 65;
constexpr int kTextCoarser = 66;
constexpr int kTextEarlier = 67;
constexpr int kTextLater = 68;
constexpr int kTextWindow = 121;
constexpr int kTextTimeline = 203;

constexpr int kOneRowHeight = 55;
constexpr int kFourRowHeight = 135;
constexpr int kButtonSize = 20;
constexpr int kCheckBoxSize = 15;
constexpr int kCheckBoxLeft = 100;  // between the labels and the record area
constexpr int kMarkerHitWidth = 15;
// 30 * 60 = 1800 seconds, the default length between the start and end clip markers.
constexpr int kClipSpanSeconds = 30 * 60;

const QColor kBackground(245, 247, 248);
const QColor kRowBar(199, 214, 222);
const QColor kLabelText(0, 43, 54);
const QColor kCurrentLabelText(255, 0, 0);
const QColor kTickLabel(175, 188, 195);
const QColor kTickMark(199, 214, 222);
const QColor kHoverText(31, 78, 106);
const QColor kClipPen(230, 184, 175, 80);
const QColor kClipBrush(0, 120, 217, 100);
const QColor kMarkerBar(230, 184, 175);

// Hours are not wrapped, so 3725 gives "01:02:05" and 86400 would give "24:00:00".
QString clockText(int seconds) {
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

QTime timeOfDay(int seconds) {
    return QTime::fromMSecsSinceStartOfDay(seconds * 1000);
}

int secondsOf(const QTime& time) {
    return time.msecsSinceStartOfDay() / 1000;
}

// Rows 0..3 map to bits 1, 2, 4 and 8 of the selection and record masks.
uint32_t rowBit(int row) {
    return 1u << row;
}

}  // namespace

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(QWidget* parent) : QWidget(parent) {
    setObjectName("Widget_LocalPlayback_TimeCtrl");
    setMinimumHeight(kFourRowHeight);
    setMouseTracking(true);
    pointerPicture_ = QPixmap(Skin::path("playback/Pointer", SkinKind::Png));

    // Each toolbar button is a square SSToolButton built from an SVG sprite; it keeps an arrow
    // cursor so the hand cursors set on the ruler do not show over it.
    auto makeButton = [this](const char* sprite) {
        auto* button = new SSToolButton(this);
        button->setupSprite(Skin::path(sprite, SkinKind::Svg), 3, kButtonSize, 0);
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setCursor(Qt::ArrowCursor);
        return button;
    };
    earlier_ = makeButton("playback/LeftTimeline");
    later_ = makeButton("playback/RightTimeline");
    finer_ = makeButton("playback/Zoom+Timeline");
    coarser_ = makeButton("playback/Zoom-Timeline");
    // The earlier and later buttons scroll by one tick. finer_ goes to btnZoomOut, which raises
    // the level, and coarser_ goes to btnZoomIn, which lowers it.
    connect(earlier_, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnNext);
    connect(later_, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnForward);
    connect(finer_, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnZoomOut);
    connect(coarser_, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnZoomIn);

    // The check boxes are created hidden and are only shown by layoutControls while in clip mode.
    for (Row& row : rows_) {
        row.check = new QCheckBox(this);
        row.check->setFixedSize(kCheckBoxSize, kCheckBoxSize);
        row.check->hide();
        connect(row.check, &QCheckBox::toggled, this, &Widget_LocalPlayback_TimeCtrl::checkFillRectCount);
    }

    // pixelsPerTick must be set before the first layout and paint, and layoutControls and
    // retranslate need the buttons and check boxes already created.
    view_.pixelsPerTick = pixelsPerTick(width());
    layoutControls();
    retranslate();
}

void Widget_LocalPlayback_TimeCtrl::retranslate() {
    setAccessibleName(LanguageTable::text(kTextTimeline));
    const std::array<std::pair<SSToolButton*, int>, 4> buttons{
        {{earlier_, kTextEarlier}, {later_, kTextLater}, {finer_, kTextFiner}, {coarser_, kTextCoarser}}};
    for (const auto& [button, text] : buttons) {
        button->setToolTip(LanguageTable::text(text));
        button->setAccessibleName(LanguageTable::text(text));
    }
    // Each check box gets the window text plus a two-digit row number, so row 0 becomes 01,
    // matching the row labels drawn by paintRows.
    for (int row = 0; row < kMaxRows; ++row)
        rows_[row].check->setAccessibleName(
            QString("%1 %2").arg(LanguageTable::text(kTextWindow)).arg(row + 1, 2, 10, QChar('0')));
    update();
}

// --- records ---------------------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::addRecords(int row, const rfs_event_t* records, int count) {
    // Null, empty or out-of-range input leaves the row unchanged. Records are appended as given,
    // with no sorting or merging.
    if (!validRow(row) || records == nullptr || count <= 0)
        return;
    rows_[row].records.insert(rows_[row].records.end(), records, records + count);
    // Bars must be rebuilt after every change to records, and this also refreshes the clip-mode
    // mask of rows that have records.
    recomputeBars(row);
}

void Widget_LocalPlayback_TimeCtrl::clearRow(int row) {
    if (!validRow(row))
        return;
    rows_[row].records.clear();
    recomputeBars(row);
}

int Widget_LocalPlayback_TimeCtrl::recordCount(int row) const {
    return validRow(row) ? static_cast<int>(rows_[row].records.size()) : 0;
}

std::vector<rfs_event_t> Widget_LocalPlayback_TimeCtrl::recordList(int row) const {
    // Returns a copy, so callers cannot alter the stored records.
    return validRow(row) ? rows_[row].records : std::vector<rfs_event_t>{};
}

void Widget_LocalPlayback_TimeCtrl::setDisplayFilter(uint32_t recordTypeMask) {
    displayFilter_ = recordTypeMask;
    // The filter applies to every row, so all four bar lists are rebuilt.
    for (int row = 0; row < kMaxRows; ++row)
        recomputeBars(row);
}

void Widget_LocalPlayback_TimeCtrl::recomputeBars(int row) {
    rows_[row].bars = recordBars(rows_[row].records, displayFilter_);
    updateRowsWithRecords();
    update();
}

void Widget_LocalPlayback_TimeCtrl::setRectType(int row, int value) {
    if (validRow(row))
        rows_[row].rectType = value;
}

// --- rows and pointers -----------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::setRows(int rows) {
    // Any value other than 1 means all rows, so 0, 2 or 3 also show four rows.
    shownRows_ = rows == 1 ? 1 : kMaxRows;
    setFixedHeight(shownRows_ == 1 ? kOneRowHeight : kFourRowHeight);
    layoutControls();
    update();
}

void Widget_LocalPlayback_TimeCtrl::setCurrentRow(int row) {
    if (!validRow(row))
        return;
    currentRow_ = row;
    layoutControls();
    update();
}

void Widget_LocalPlayback_TimeCtrl::setPointerTime(int row, int hour, int minute, int second) {
    if (!validRow(row))
        return;
    Row& target = rows_[row];
    // An out-of-range hour, minute or second gives an invalid QTime, which the pointer painting
    // and the follow step below both skip.
    target.pointer = QTime(hour, minute, second);
    // The pending follow is used up only by the first valid time that arrives while playing.
    // Stopped rows keep it until they play again.
    if (target.followPending && target.playing && target.pointer.isValid()) {
        target.followPending = false;
        showFrom(secondsOf(target.pointer));
    }
    update();
}

void Widget_LocalPlayback_TimeCtrl::setPlaying(int row, bool playing) {
    if (!validRow(row))
        return;
    // Follow is armed only on a change from stopped to playing, so repeated calls with true do not
    // keep moving the view.
    rows_[row].followPending = playing && !rows_[row].playing;
    rows_[row].playing = playing;
    update();
}

bool Widget_LocalPlayback_TimeCtrl::acceptSeek(int row, const QTime& time) const {
    if (!validRow(row) || rows_[row].records.empty() || !time.isValid())
        return false;
    const int seconds = secondsOf(time);
    // The span runs from the first record's start to the last record's end, with both ends
    // inclusive here. A click in seekAt must land strictly inside.
    return seconds >= secondOfDay(rows_[row].records.front().start) &&
           seconds <= secondOfDay(rows_[row].records.back().end);
}

QTime Widget_LocalPlayback_TimeCtrl::leftTime() const {
    return timeOfDay(view_.leftSeconds());
}

// --- zoom and scrolling ----------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::btnZoomIn() {
    setZoomLevel(view_.level - 1);
}

void Widget_LocalPlayback_TimeCtrl::btnZoomOut() {
    setZoomLevel(view_.level + 1);
}

void Widget_LocalPlayback_TimeCtrl::setZoomLevel(int level) {
    // Out-of-range levels and the current level are ignored, so pressing zoom at either end does
    // nothing.
    if (level < 0 || level >= kZoomLevels || level == view_.level)
        return;
    // The view stays on what the user looks at: the playing pointer, else the first recording.
    const Row& current = rows_[currentRow_];
    // The default anchor is the minute at the current left tick, which keeps the left edge fixed
    // when there is nothing better to use. For example, a pointer at 13:45:30 gives anchorMinute
    // 825 instead.
    int anchorMinute = view_.firstTick * tickMinutes(view_.level);
    if (current.playing && current.pointer.isValid()) {
        anchorMinute = secondsOf(current.pointer) / 60;
    } else if (!current.records.empty()) {
        const rfs_time_t& start = current.records.front().start;
        // A malformed first start time is ignored rather than producing an anchor past the end of
        // the day.
        if (start.hour < 24 && start.minute < 60)
            anchorMinute = start.hour * 60 + start.minute;
    }
    view_.level = level;
    view_.dragOffset = 0;
    // dragOffset is cleared because a pixel offset from the old scale does not carry over to the
    // new one.
    view_.firstTick = firstTickFor(anchorMinute, level);
    update();
}

void Widget_LocalPlayback_TimeCtrl::fitRecords() {
    int first = kSecondsPerDay;
    int last = -1;
    for (const Row& row : rows_) {
        for (const rfs_event_t& record : row.records) {
            // Records with an hour of 24 or more, or a minute of 60 or more, are skipped so they
            // cannot stretch the span.
            if (record.start.hour >= 24 || record.start.minute >= 60 || record.end.hour >= 24 || record.end.minute >= 60)
                continue;
            first = std::min(first, secondOfDay(record.start));
            last = std::max(last, secondOfDay(record.end));
        }
    }
    // When no valid records exist, first stays at kSecondsPerDay and last stays at -1, so the view
    // is left as it is.
    if (last < first)
        return;
    // From the finest scale out, the first whose twelve ticks from the first recording reach the last one.
    for (int level = kZoomLevels - 1; level >= 0; --level) {
        const int firstTick = firstTickFor(first / 60, level);
        // At a level whose ticks are T minutes long, the shown ticks end at (firstTick +
        // kTickCount) * T * 60 seconds. Level 0 is taken in all cases so the loop always ends with
        // a level chosen.
        if (level == 0 || (firstTick + kTickCount) * tickMinutes(level) * 60 >= last) {
            view_.level = level;
            view_.dragOffset = 0;
            view_.firstTick = firstTick;
            update();
            return;
        }
    }
}

// Does not repaint; every caller calls update afterwards.
void Widget_LocalPlayback_TimeCtrl::showFrom(int seconds) {
    view_.dragOffset = 0;
    view_.firstTick = firstTickFor(seconds / 60, view_.level);
}

void Widget_LocalPlayback_TimeCtrl::btnNext() {
    scrollBy(-1);
}

void Widget_LocalPlayback_TimeCtrl::btnForward() {
    scrollBy(1);
}

void Widget_LocalPlayback_TimeCtrl::scrollBy(int ticks) {
    // This is the largest first tick that still keeps a full kTickCount ticks inside the day. The
    // clamp stops scrolling at midnight on both ends.
    const int lastFirstTick = ticksPerDay(view_.level) - kTickCount;
    view_.firstTick = std::clamp(view_.firstTick + ticks, 0, lastFirstTick);
    view_.dragOffset = 0;
    update();
}

void Widget_LocalPlayback_TimeCtrl::dragRuler(int dx) {
    const int ppt = view_.pixelsPerTick;
    const int lastFirstTick = ticksPerDay(view_.level) - kTickCount;
    // Dragging right (positive dx) moves the view toward earlier times. With 50 pixels per tick
    // and an offset of 0, a dx of 120 lowers firstTick by 2 and leaves an offset of 20.
    view_.dragOffset += dx;
    // Each whole tick dragged moves the left edge; the view stays within the day.
    while (view_.dragOffset >= ppt && view_.firstTick > 0) {
        --view_.firstTick;
        view_.dragOffset -= ppt;
    }
    while (view_.dragOffset <= -ppt && view_.firstTick < lastFirstTick) {
        ++view_.firstTick;
        view_.dragOffset += ppt;
    }
    // A leftover offset that would reveal space before midnight or after the end of the day is
    // dropped.
    if ((view_.firstTick == 0 && view_.dragOffset > 0) || (view_.firstTick == lastFirstTick && view_.dragOffset < 0))
        view_.dragOffset = 0;
    update();
}

// --- clip mode -------------------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::enterClipMode() {
    clipMode_ = true;
    // The view-changing buttons are disabled while in clip mode; the ruler can still be dragged
    // when the level is above 0.
    for (SSToolButton* button : {earlier_, later_, finer_, coarser_})
        button->setEnabled(false);
    // This must come after clipMode_ is set, because updateRowsWithRecords reports no rows outside
    // clip mode, and that would keep the markers and overlay inactive.
    updateRowsWithRecords();
    layoutControls();
    update();
}

void Widget_LocalPlayback_TimeCtrl::setClipMarkers() {
    const QTime pointer = rows_[currentRow_].pointer;
    // Without a valid pointer the span starts at midnight.
    const int start = pointer.isValid() ? secondsOf(pointer) : 0;
    // A pointer at 23:50:00 is 85800 seconds; adding 1800 gives 87600, which is clamped to
    // kLastSecondOfDay.
    const int end = std::min(start + kClipSpanSeconds, kLastSecondOfDay);
    clipStart_ = start;
    clipEnd_ = end;
    // Only the row on the first line is selected: the current row in one-row mode, otherwise row
    // 0.
    selectedRows_ = rowBit(rowOfLine(0));

    // Scroll the span into view: back when it starts left of the view, on until its end is shown.
    if (start < view_.leftSeconds())
        showFrom(start);
    const int lastFirstTick = ticksPerDay(view_.level) - kTickCount;
    // Steps forward one tick at a time until the end marker is within the shown ticks, or until
    // the view reaches the last first tick.
    while (end > view_.leftSeconds() + kTickCount * view_.tickSeconds() && view_.firstTick < lastFirstTick) {
        ++view_.firstTick;
        view_.dragOffset = 0;
    }
    layoutControls();
    update();
}

QTime Widget_LocalPlayback_TimeCtrl::clipStartTime() const {
    // An unset marker gives an invalid QTime.
    return clipStart_ ? timeOfDay(*clipStart_) : QTime();
}

QTime Widget_LocalPlayback_TimeCtrl::clipEndTime() const {
    return clipEnd_ ? timeOfDay(*clipEnd_) : QTime();
}

void Widget_LocalPlayback_TimeCtrl::leaveClipMode() {
    clipMode_ = false;
    clipStart_.reset();
    clipEnd_.reset();
    selectedRows_ = 0;
    // rowsWithRecords_ is cleared here and rebuilt on the next enterClipMode.
    rowsWithRecords_ = 0;
    draggedMarker_ = Marker::None;
    for (SSToolButton* button : {earlier_, later_, finer_, coarser_})
        button->setEnabled(true);
    layoutControls();
    update();
}

void Widget_LocalPlayback_TimeCtrl::checkFillRectCount(bool checked) {
    for (int row = 0; row < kMaxRows; ++row) {
        // The row is found by comparing each check box to sender(). A direct call that does not
        // come from a signal matches no row and changes nothing.
        if (rows_[row].check != sender())
            continue;
        selectedRows_ = checked ? selectedRows_ | rowBit(row) : selectedRows_ & ~rowBit(row);
        update();
    }
}

void Widget_LocalPlayback_TimeCtrl::updateRowsWithRecords() {
    // Outside clip mode the mask is kept at zero, which makes markerAt and paintClipOverlay return
    // early.
    rowsWithRecords_ = 0;
    if (!clipMode_)
        return;
    for (int row = 0; row < kMaxRows; ++row)
        if (!rows_[row].records.empty())
            rowsWithRecords_ |= rowBit(row);
}

void Widget_LocalPlayback_TimeCtrl::selectRowsDownTo(int y) {
    if (shownRows_ == 1) {
        selectedRows_ = rowBit(currentRow_);
    } else {
        // With four rows, y picks how many rows from the top are selected. A y inside the third
        // row band gives lines = 3, and rowBit(3) - 1 = 0b0111 selects rows 0 to 2.
        const int lines = std::clamp((y - kRulerHeight) / kRowPitch + 1, 1, kMaxRows);
        selectedRows_ = rowBit(lines) - 1;
    }
    // layoutControls updates the check boxes to match the new mask.
    layoutControls();
}

Widget_LocalPlayback_TimeCtrl::Marker Widget_LocalPlayback_TimeCtrl::markerAt(const QPoint& point) const {
    if (!clipStart_ || !clipEnd_ || rowsWithRecords_ == 0)
        return Marker::None;
    // The hit area reaches down to the lowest shown line whose row is selected, and covers at
    // least one line.
    int lines = 1;
    for (int line = 0; line < shownRows_; ++line)
        if (selectedRows_ & rowBit(rowOfLine(line)))
            lines = line + 1;
    auto hitRect = [&](int seconds) {
        // The hit area is kMarkerHitWidth (15) pixels wide, from x - 7 to x + 7, where 15 / 2 = 7.
        return QRect(widgetX(seconds) - kMarkerHitWidth / 2, kRulerHeight, kMarkerHitWidth, lines * kRowPitch);
    };
    // The start marker is tested first, so when the two markers overlap a press picks the start.
    if (hitRect(*clipStart_).contains(point))
        return Marker::Start;
    if (hitRect(*clipEnd_).contains(point))
        return Marker::End;
    return Marker::None;
}

void Widget_LocalPlayback_TimeCtrl::dragMarker(int x, int y) {
    // x is clamped into the record area so a drag past either end still yields a time at the edge.
    const int clampedX = std::clamp(x, kAreaLeft, kAreaLeft + view_.areaWidth() - 1);
    const std::optional<int> seconds = xToTime(view_, clampedX);
    if (!seconds)
        return;
    // Each marker only moves while it stays strictly on its own side of the other, so start < end
    // always holds.
    if (draggedMarker_ == Marker::Start && *seconds < *clipEnd_)
        clipStart_ = *seconds;
    else if (draggedMarker_ == Marker::End && *seconds > *clipStart_)
        clipEnd_ = *seconds;
    // Dragging also chooses the selected rows from the pointer's height, clamped to the row band.
    selectRowsDownTo(std::clamp(y, kRulerHeight, lineTop(shownRows_) - 1));
}

// --- layout ----------------------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_.pixelsPerTick = pixelsPerTick(width());
    // The old pixel offset has no meaning at the new tick width.
    view_.dragOffset = 0;
    layoutControls();
}

void Widget_LocalPlayback_TimeCtrl::layoutControls() {
    const int y = (kRulerHeight - kButtonSize) / 2;
    earlier_->move(80, y);
    // The three right-hand buttons are 20 pixels wide and sit 24 pixels apart, which leaves a
    // 4-pixel gap between them.
    later_->move(width() - 68, y);
    finer_->move(width() - 44, y);
    coarser_->move(width() - 20, y);
    // Clip mode shows a check box on each shown row; it tells whether the row is part of the clip.
    for (int row = 0; row < kMaxRows; ++row) {
        QCheckBox* check = rows_[row].check;
        const int line = shownRows_ == 1 ? 0 : row;
        const bool shown = clipMode_ && rowOfLine(line) == row;
        check->move(kCheckBoxLeft, lineTop(line) + (kBarHeight - kCheckBoxSize) / 2);
        // Blocking signals stops these programmatic setChecked calls from reaching
        // checkFillRectCount and rewriting selectedRows_.
        const QSignalBlocker blocker(check);
        check->setChecked(shown && (selectedRows_ & rowBit(row)));
        check->setVisible(shown);
    }
}

// --- mouse -----------------------------------------------------------------------------------------

std::optional<int> Widget_LocalPlayback_TimeCtrl::lineAt(int y) const {
    // lineTop(shownRows_) is the bottom edge of the last shown line.
    if (y < kRulerHeight || y >= lineTop(shownRows_))
        return std::nullopt;
    return (y - kRulerHeight) / kRowPitch;
}

bool Widget_LocalPlayback_TimeCtrl::insideArea(int seconds) const {
    const int x = timeToX(view_, seconds);
    return x >= 0 && x < view_.areaWidth();
}

void Widget_LocalPlayback_TimeCtrl::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // If the view is too narrow to have at least one pixel per tick, presses are ignored.
    if (event->button() != Qt::LeftButton || !drawable())
        return;
    const QPoint point = event->pos();
    if (clipMode_) {
        // In clip mode a hit on a marker takes priority over ruler and row presses.
        draggedMarker_ = markerAt(point);
        if (draggedMarker_ != Marker::None) {
            update();
            return;
        }
    }
    if (point.y() < kRulerHeight) {
        // At level 0 the whole day is already shown, so the ruler cannot be grabbed.
        if (view_.level > 0) {
            rulerPressed_ = true;
            rulerPressX_ = point.x();
            setCursor(Qt::ClosedHandCursor);
        }
        return;
    }
    pressedLine_ = lineAt(point.y());
    if (!pressedLine_)
        return;
    pressX_ = point.x();
    // A red press pointer is shown only outside clip mode and only where x maps to a time.
    pressPointerVisible_ = !clipMode_ && xToTime(view_, pressX_).has_value();
    update();
}

void Widget_LocalPlayback_TimeCtrl::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint point = event->pos();
    const std::optional<int> seconds = xToTime(view_, point.x());
    hoverText_ = seconds ? clockText(*seconds) : QString();
    hoverX_ = point.x();

    // The order matters: a marker drag comes first, then a ruler drag, then a row press, and only
    // then the hover cursors.
    if (draggedMarker_ != Marker::None) {
        dragMarker(point.x(), point.y());
    } else if (rulerPressed_) {
        dragRuler(point.x() - rulerPressX_);
        rulerPressX_ = point.x();
    } else if (pressedLine_) {
        pressX_ = point.x();
        // The press pointer hides when the cursor leaves the pressed line, and reappears if it
        // comes back.
        pressPointerVisible_ = !clipMode_ && seconds && lineAt(point.y()) == pressedLine_;
    } else if (point.y() < kRulerHeight) {
        setCursor(Qt::OpenHandCursor);
    } else {
        setCursor(lineAt(point.y()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    update();
}

void Widget_LocalPlayback_TimeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->pos();
    // A seek only happens when the release is on the same line as the press, outside clip mode,
    // and not at the end of a marker drag.
    if (pressedLine_ && !clipMode_ && draggedMarker_ == Marker::None && lineAt(point.y()) == pressedLine_)
        seekAt(point.x(), *pressedLine_);
    endPress();
}

void Widget_LocalPlayback_TimeCtrl::endPress() {
    draggedMarker_ = Marker::None;
    rulerPressed_ = false;
    pressedLine_.reset();
    pressPointerVisible_ = false;
    setCursor(Qt::ArrowCursor);
    update();
}

void Widget_LocalPlayback_TimeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const Marker marker =
        clipMode_ && drawable() && event->button() == Qt::LeftButton ? markerAt(event->pos()) : Marker::None;
    if (marker == Marker::None) {
        QWidget::mouseDoubleClickEvent(event);  // a second press
        return;
    }
    // The event is accepted so the base handler does not treat the double click as another press.
    event->accept();
    editMarkerTime(marker);
}

void Widget_LocalPlayback_TimeCtrl::editMarkerTime(Marker marker) {
    // The editor takes over from a drag the first click began: the button's release goes to the modal
    // editor, not to us.
    endPress();

    const QPointer<Widget_LocalPlayback_TimeCtrl> self(this);
    const std::optional<QTime> time = kvModifyDownloadTime::ask(
        this, clockText(*clipStart_), clockText(*clipEnd_), timeOfDay(0), timeOfDay(kLastSecondOfDay),
        marker == Marker::Start ? kvModifyDownloadTime::Edge::Start : kvModifyDownloadTime::Edge::End);
    // The editor runs its own event loop: the widget may be gone or out of clip mode by now.
    if (!self || !time || !clipMode_ || !clipStart_ || !clipEnd_)
        return;
    const int seconds = secondsOf(*time);
    // The same strict order rule as dragging applies, so a typed time that would cross the other
    // marker is ignored.
    if (marker == Marker::Start && seconds < *clipEnd_)
        clipStart_ = seconds;
    else if (marker == Marker::End && seconds > *clipStart_)
        clipEnd_ = seconds;
    update();
}

void Widget_LocalPlayback_TimeCtrl::seekAt(int x, int line) {
    const std::optional<int> seconds = xToTime(view_, x);
    const int row = rowOfLine(line);
    if (!seconds || rows_[row].records.empty())
        return;
    // A click seeks only inside the span of the row's recordings.
    const bool inside = *seconds > secondOfDay(rows_[row].records.front().start) &&
                        *seconds < secondOfDay(rows_[row].records.back().end);
    if (!inside)
        return;
    // The pointer is stored before the signal is emitted, so the row shows the new position even
    // before the window reports back.
    rows_[row].pointer = timeOfDay(*seconds);
    emit SendChangePos(timeOfDay(*seconds), row);
}

void Widget_LocalPlayback_TimeCtrl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // An empty hover text means paintEvent draws no hover label.
    hoverText_.clear();
    update();
}

// --- painting --------------------------------------------------------------------------------------

// A screen reader cannot see the ruler: the description says which span of the day the rows show.
void Widget_LocalPlayback_TimeCtrl::describeShownSpan() {
    const QTime midnight(0, 0, 0);
    const int left = view_.leftSeconds();
    // The right end is capped at the end of the day and written as 24:00:00, because
    // QTime::addSecs wraps past midnight back to 00:00:00.
    const int right = std::min(left + kTickCount * view_.tickSeconds(), kSecondsPerDay);
    const QString span = QString("%1–%2").arg(midnight.addSecs(left).toString("hh:mm:ss"),
                                              right == kSecondsPerDay ? QString("24:00:00")
                                                                      : midnight.addSecs(right).toString("hh:mm:ss"));
    // This runs on every paint, so the description is only set when it has changed.
    if (accessibleDescription() != span)
        setAccessibleDescription(span);
}

void Widget_LocalPlayback_TimeCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    paintRows(painter);
    // Labels and row bars are still painted when the widget is too narrow to map times.
    if (!drawable())
        return;
    describeShownSpan();
    paintRuler(painter);
    if (!hoverText_.isEmpty()) {
        painter.setPen(kHoverText);
        painter.drawText(QRect(hoverX_ - 30, 0, 60, 10), Qt::AlignCenter, hoverText_);
    }
    paintBars(painter);
    paintPointers(painter);
    if (clipMode_)
        paintClipOverlay(painter);
}

void Widget_LocalPlayback_TimeCtrl::paintRows(QPainter& painter) const {
    painter.setFont(QFont("Verdana", 10));
    for (int line = 0; line < shownRows_; ++line) {
        const int row = rowOfLine(line);
        const int top = lineTop(line);
        // In one-row mode the only line always uses the current-row colour.
        const bool current = shownRows_ == 1 || row == currentRow_;
        painter.setPen(current ? kCurrentLabelText : kLabelText);
        painter.drawText(QRect(0, top, kLabelWidth, 20), Qt::AlignCenter,
                         QString("%1 %2").arg(LanguageTable::text(kTextWindow)).arg(row + 1, 2, 10, QChar('0')));
        painter.fillRect(QRect(kLabelWidth, top, width() - kLabelWidth, 20), kRowBar);
    }
}

void Widget_LocalPlayback_TimeCtrl::paintRuler(QPainter& painter) const {
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const int tick = tickMinutes(view_.level);
    // When the drag offset is non-zero, the last label is dropped, because the shift would push it
    // past the record area.
    const int lastTick = view_.dragOffset == 0 ? kTickCount : kTickCount - 1;
    for (int i = 0; i <= lastTick; ++i) {
        const int x = kAreaLeft + view_.dragOffset + i * view_.pixelsPerTick;
        painter.setPen(QPen(kTickLabel, 2));
        painter.drawText(QRect(x - 15, 12, 31, 10), Qt::AlignCenter, rulerLabel((view_.firstTick + i) * tick));
        // The leftmost tick gets a label but no tick mark.
        if (i > 0) {
            painter.setPen(kTickMark);
            painter.drawLine(x, 24, x, 28);
        }
    }
}

void Widget_LocalPlayback_TimeCtrl::paintBars(QPainter& painter) const {
    const int area = view_.areaWidth();
    for (int line = 0; line < shownRows_; ++line) {
        const int top = lineTop(line) + 1;
        std::optional<BarSpan> previous;
        // Neighbouring bars of one colour are filled as one rectangle: thousands of short recordings
        // share few pixels.
        std::optional<BarSpan> run;
        QColor runColour;
        auto flush = [&] {
            if (run)
                painter.fillRect(QRect(kAreaLeft + run->left, top, run->right - run->left, kBarHeight - 2), runColour);
        };
        for (const RecordBar& bar : rows_[rowOfLine(line)].bars) {
            // placeBar gets the last placed span, so each bar is positioned relative to the one
            // before it.
            const std::optional<BarSpan> placed = placeBar(timeToX(view_, bar.startSecond),
                                                           timeToX(view_, bar.endSecond), bar.rank, area, previous);
            if (!placed)
                continue;
            previous = placed;
            // A bar joins the current run when it has the same colour and starts at or before the
            // run's right edge.
            if (run && bar.colour == runColour && placed->left <= run->right) {
                run->right = std::max(run->right, placed->right);
                continue;
            }
            flush();
            run = placed;
            runColour = bar.colour;
        }
        // The last run of each line is drawn here.
        flush();
    }
}

void Widget_LocalPlayback_TimeCtrl::paintPointers(QPainter& painter) const {
    for (int line = 0; line < shownRows_; ++line) {
        const Row& row = rows_[rowOfLine(line)];
        // Only playing rows with a valid pointer inside the area get a black pointer.
        if (!row.playing || !row.pointer.isValid() || !insideArea(secondsOf(row.pointer)))
            continue;
        const int top = lineTop(line) + 2;
        paintPointer(painter, widgetX(secondsOf(row.pointer)), top, top + kBarHeight - 4, Qt::black);
    }
    if (pressPointerVisible_ && pressedLine_) {
        const int top = lineTop(*pressedLine_) + 2;
        paintPointer(painter, pressX_, top, top + kBarHeight - 4, Qt::red);
    }
}

// A pointer is a line topped by the skin's pointer picture.
void Widget_LocalPlayback_TimeCtrl::paintPointer(QPainter& painter, int x, int top, int bottom,
                                                 const QColor& colour) const {
    painter.setPen(colour);
    painter.drawLine(x, top, x, bottom);
    // The picture is drawn 4 pixels left of x and 5 pixels above the top.
    painter.drawPixmap(x - 4, top - 5, pointerPicture_);
}

void Widget_LocalPlayback_TimeCtrl::paintClipOverlay(QPainter& painter) const {
    if (!clipStart_ || !clipEnd_ || rowsWithRecords_ == 0)
        return;
    const int startX = widgetX(*clipStart_);
    const int endX = widgetX(*clipEnd_);
    painter.drawPixmap(startX - 4, kRulerHeight - 5, pointerPicture_);
    painter.drawPixmap(endX - 4, kRulerHeight - 5, pointerPicture_);
    painter.setPen(kClipPen);
    painter.setBrush(kClipBrush);
    for (int line = 0; line < shownRows_; ++line) {
        // A row is shaded only when it is both selected and has records.
        if (selectedRows_ & rowsWithRecords_ & rowBit(rowOfLine(line)))
            painter.drawRect(QRect(QPoint(startX, lineTop(line)), QPoint(endX, lineTop(line) + kBarHeight - 1)));
    }
    if (draggedMarker_ != Marker::None) {
        const int x = draggedMarker_ == Marker::Start ? startX : endX;
        // While a marker is being dragged, a 3-pixel bar marks it across all four rows, whatever
        // the number of shown rows.
        painter.fillRect(QRect(x - 1, kRulerHeight, 3, kMaxRows * kRowPitch), kMarkerBar);
    }
}
