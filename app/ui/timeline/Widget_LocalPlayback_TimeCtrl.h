// The 24-hour time ruler under the video grid. Each row shows the recordings found for one playback
// window as bars coloured by record type, with the window's play pointer; the ruler can be zoomed in six
// steps and scrolled. A click on a row asks for a seek (SendChangePos); clip mode adds two markers and a
// choice of rows for cutting a span out of the recordings; a marker is dragged, or double-clicked to type
// its time.
#pragma once

#include <QPixmap>
#include <QTime>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "RecordBars.h"
#include "TimelineGeometry.h"
#include "rfs/rfs_types.h"

class QCheckBox;
class SSToolButton;

class Widget_LocalPlayback_TimeCtrl : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxRows = 4;

    explicit Widget_LocalPlayback_TimeCtrl(QWidget* parent = nullptr);

    // Records of a row (the row number is the window number); rows outside 0..3 are ignored.
    void addRecords(int row, const rfs_event_t* records, int count);
    void clearRow(int row);
    int recordCount(int row) const;
    std::vector<rfs_event_t> recordList(int row) const;

    // 1 shows the current row alone, anything else all four rows.
    void setRows(int rows);
    int rows() const { return shownRows_; }
    void setCurrentRow(int row);
    int currentRow() const { return currentRow_; }
    // The record-type mask of the last search: a bar takes a type's colour only when the filter holds it.
    void setDisplayFilter(uint32_t recordTypeMask);

    // The play pointer of a row, called every second while it plays and with 00:00:00 on stop.
    void setPointerTime(int row, int hour, int minute, int second);
    // A row that starts playing moves the view to its next pointer time once.
    void setPlaying(int row, bool playing);
    // Whether a window may seek its row to a time: only inside the span of the row's records.
    bool acceptSeek(int row, const QTime& time) const;

    int zoomLevel() const { return view_.level; }
    // 0 shows the whole day, timeline::kZoomLevels - 1 one hour.
    void setZoomLevel(int level);
    // Shows the records of every row at the finest scale that holds them all.
    void fitRecords();
    // The time at the left edge of the ruler.
    QTime leftTime() const;

    void enterClipMode();
    bool inClipMode() const { return clipMode_; }
    // Puts the start marker at the current row's pointer and the end marker 30 minutes later (never past
    // the end of the day), selects the first row and scrolls the markers into view.
    void setClipMarkers();
    QTime clipStartTime() const;
    QTime clipEndTime() const;
    uint32_t selectedRowsMask() const { return selectedRows_; }
    void leaveClipMode();

    // Sets the tooltips and accessible names again after a language change.
    void retranslate();

signals:
    // The time to seek to and the row (window) that seeks.
    void SendChangePos(QTime time, int row);

public slots:
    void btnZoomIn();   // coarser scale
    void btnZoomOut();  // finer scale
    void btnNext();     // one tick earlier
    void btnForward();  // one tick later
    void setRectType(int row, int value);
    // A row check box of clip mode was toggled.
    void checkFillRectCount(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // On a clip marker: opens the time editor for that marker.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Marker { None, Start, End };

    struct Row {
        std::vector<rfs_event_t> records;
        std::vector<RecordBar> bars;
        bool playing = false;
        bool followPending = false;  // the next pointer time moves the view once
        QTime pointer;
        int rectType = 0;
        QCheckBox* check = nullptr;
    };

    bool validRow(int row) const { return row >= 0 && row < kMaxRows; }
    // The record row shown on a line of the widget (one-row mode shows the current row).
    int rowOfLine(int line) const { return shownRows_ == 1 ? currentRow_ : line; }
    // The line under a widget y, or nothing outside the rows.
    std::optional<int> lineAt(int y) const;
    int lineTop(int line) const { return timeline::kRulerHeight + line * timeline::kRowPitch; }
    bool drawable() const { return view_.pixelsPerTick >= 1; }
    int widgetX(int seconds) const { return timeline::kAreaLeft + timeline::timeToX(view_, seconds); }
    bool insideArea(int seconds) const;

    void recomputeBars(int row);
    void showFrom(int seconds);
    void scrollBy(int ticks);
    void dragRuler(int dx);
    void layoutControls();
    void updateRowsWithRecords();
    void selectRowsDownTo(int y);
    void seekAt(int x, int line);
    Marker markerAt(const QPoint& point) const;
    void dragMarker(int x, int y);
    // Forgets a press, a drag or a marker in hand.
    void endPress();
    void editMarkerTime(Marker marker);

    void paintRows(QPainter& painter) const;
    void describeShownSpan();
    void paintRuler(QPainter& painter) const;
    void paintBars(QPainter& painter) const;
    void paintPointers(QPainter& painter) const;
    void paintPointer(QPainter& painter, int x, int top, int bottom, const QColor& colour) const;
    void paintClipOverlay(QPainter& painter) const;

    std::array<Row, kMaxRows> rows_;
    int shownRows_ = kMaxRows;
    int currentRow_ = 0;
    uint32_t displayFilter_ = 0xffffffff;
    timeline::View view_;
    QPixmap pointerPicture_;

    SSToolButton* earlier_;
    SSToolButton* later_;
    SSToolButton* finer_;
    SSToolButton* coarser_;

    bool rulerPressed_ = false;
    int rulerPressX_ = 0;
    std::optional<int> pressedLine_;
    int pressX_ = 0;
    bool pressPointerVisible_ = false;
    QString hoverText_;
    int hoverX_ = 0;

    bool clipMode_ = false;
    std::optional<int> clipStart_;  // seconds of the day
    std::optional<int> clipEnd_;
    uint32_t selectedRows_ = 0;
    uint32_t rowsWithRecords_ = 0;
    Marker draggedMarker_ = Marker::None;
};
