/*
 * Lists found recordings by start time, one page at a time. Each row has a tick box, and a
 * tick-all box, a download button and a page bar sit around the table. ticked_ holds one flag per
 * recording across all pages. showPage rebuilds the page's rows from records_ and ticked_, and
 * cellChanged writes each tick back. The header box shows whether none, some or all recordings are
 * ticked, and clicking it ticks or clears them all. collectCheckedRows gathers the ticked
 * recordings for download.
 */
#include "FileTableByTime.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "LanguageTable.h"
#include "ResultPageBar.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

constexpr int kTextDownload = 60;
constexpr int kTextNumber = 87;
constexpr int kTextStartTime = 88;
constexpr int kTextSize = 89;
constexpr int kTextByTime = 90;
constexpr int kTextTickAll = 211;

constexpr int kRowsPerPage = 6;
constexpr int kRowsPerLargePage = 20;

enum Column { TickColumn, NumberColumn, StartColumn, SizeColumn, ColumnCount };
constexpr int kColumnWidths[ColumnCount] = {36, 40, 153, 55};

const char* const kSelectedRowStyle =
    "QTableWidget::item:selected { background-color: rgb(214, 226, 236); color: rgb(0,0,0); }";

QTableWidgetItem* centredItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

}  // namespace

FileTableByTime::FileTableByTime(QWidget* parent)
    : QWidget(parent), paging_(kRowsPerPage, kRowsPerLargePage) {
    setObjectName("FileTableByTime");
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName("timeTable");
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setStyleSheet(kSelectedRowStyle);
    for (int column = 0; column < ColumnCount; ++column)
        table_->setColumnWidth(column, kColumnWidths[column]);
    // cellChanged also fires for text and data changes, so the slot acts on the tick column only.
    // showPage blocks the signal while it fills rows.
    connect(table_, &QTableWidget::cellChanged, this, &FileTableByTime::OnItemCheckeChanged);

    // Laid over the header rather than inside it: a screen reader sees the header's sections only, and
    // would never reach a box within it.
    headerBox_ = new QCheckBox(this);
    headerBox_->setObjectName("HeadercheckBox");
    headerBox_->resize(20, 20);
    // The header's move, resize and show events are watched so the box can follow the header.
    table_->horizontalHeader()->installEventFilter(this);
    connect(headerBox_, &QCheckBox::clicked, this, &FileTableByTime::OnCheckAll);

    download_ = new SSToolButton(this);
    download_->setObjectName("download");
    download_->setupSprite(Skin::path("playback/Download", SkinKind::Svg), 3, 32, 6);
    download_->setFixedSize(40, 35);
    connect(download_, &SSToolButton::clicked, this, &FileTableByTime::downloadSig);

    pageBar_ = new ResultPageBar(paging_, this);
    connect(pageBar_, &ResultPageBar::pageRequested, this, &FileTableByTime::OnPageBtnClick);

    auto* controls = new QHBoxLayout;
    controls->addWidget(download_);
    controls->addStretch();
    controls->addWidget(pageBar_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    layout->addLayout(controls);

    retranslate();
    showPage(1);
}

bool FileTableByTime::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        headerBox_->move(table_->horizontalHeader()->mapTo(this, QPoint(6, 6)));
        headerBox_->raise();
    }
    return QWidget::eventFilter(watched, event);
}

void FileTableByTime::retranslate() {
    table_->setHorizontalHeaderLabels({QString(), LanguageTable::text(kTextNumber), LanguageTable::text(kTextStartTime),
                                       LanguageTable::text(kTextSize)});
    table_->setAccessibleName(LanguageTable::text(kTextByTime));
    download_->setToolTip(LanguageTable::text(kTextDownload));
    download_->setAccessibleName(download_->toolTip());
    headerBox_->setToolTip(LanguageTable::text(kTextTickAll));
    headerBox_->setAccessibleName(headerBox_->toolTip());
    pageBar_->retranslate();
}

QString FileTableByTime::sizeText(quint32 bytes) {
    // Whole units are cut off. For example, 1,572,864 bytes are 1536K and 1M, shown as 1M. 500,000
    // bytes are 488K and 0M, shown as 488K. 0 bytes show as 0M, and 1 to 1023 bytes show as 0K.
    const quint32 kilobytes = bytes / 1024;
    const quint32 megabytes = kilobytes / 1024;
    if (megabytes == 0 && bytes != 0)
        return QStringLiteral("%1K").arg(kilobytes);
    return QStringLiteral("%1M").arg(megabytes);
}

QString FileTableByTime::startText(const rfs_time_t& start) {
    // The year field counts from 2000, so 2000 is added. The other fields print as stored, two
    // digits each with leading zeros.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", start.year + 2000, start.month, start.day, start.hour,
                             start.minute, start.second);
}

void FileTableByTime::setRecords(const std::vector<rfs_event_t>& records) {
    records_ = records;
    // Every tick is cleared when the records change, which keeps the flags one to one with
    // records_.
    ticked_.assign(records_.size(), false);
    paging_.reset(int(records_.size()));
    showPage(1);
}

void FileTableByTime::clear() {
    setRecords({});
}

void FileTableByTime::setLargePages(bool large) {
    paging_.setLarge(large);
    showPage(paging_.currentPage());
}

void FileTableByTime::OnPageBtnClick(int page) {
    showPage(page);
}

void FileTableByTime::showPage(int page) {
    paging_.showPage(page);
    const QSignalBlocker quiet(table_);  // filling the rows is no change of a tick
    table_->setRowCount(0);
    table_->setRowCount(paging_.shownCount());
    for (int row = 0; row < paging_.shownCount(); ++row) {
        const int index = paging_.firstShown() + row;
        const rfs_event_t& record = records_[index];
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The box is read out as the recording it ticks.
        tick->setData(Qt::AccessibleTextRole, startText(record.start));
        // The tick comes from ticked_, so a box ticked on another page is still ticked when that
        // page comes back.
        tick->setCheckState(ticked_[index] ? Qt::Checked : Qt::Unchecked);
        table_->setItem(row, TickColumn, tick);
        table_->setItem(row, NumberColumn, centredItem(QString::number(index + 1)));
        table_->setItem(row, StartColumn, centredItem(startText(record.start)));
        auto* size = centredItem(sizeText(record.data_len));
        // The raw byte count is stored under kSizeRole beside the rounded text.
        size->setData(kSizeRole, record.data_len);
        table_->setItem(row, SizeColumn, size);
    }
    pageBar_->refresh();
    refreshHeaderBox();
}

void FileTableByTime::OnItemCheckeChanged(int row, int column) {
    if (column != TickColumn)
        return;
    const int index = paging_.firstShown() + row;
    // A row beyond the recordings is ignored, so ticked_ is not indexed past its end here.
    if (index < 0 || index >= int(ticked_.size()))
        return;
    ticked_[index] = table_->item(row, column)->checkState() == Qt::Checked;
    refreshHeaderBox();
}

void FileTableByTime::OnCheckAll() {
    // A click ticks every recording unless all are already ticked, in which case it clears them
    // all. With no records, all_of is true and nothing changes.
    const bool tickAll = !std::all_of(ticked_.begin(), ticked_.end(), [](bool ticked) { return ticked; });
    std::fill(ticked_.begin(), ticked_.end(), tickAll);
    // The page is rebuilt to show the new ticks, which also refreshes the header box.
    showPage(paging_.currentPage());
}

void FileTableByTime::refreshHeaderBox() {
    const auto tickedCount = std::count(ticked_.begin(), ticked_.end(), true);
    Qt::CheckState state = Qt::PartiallyChecked;
    // Example: with 10 recordings, 3 ticked gives partly checked, 0 gives unchecked and 10 gives
    // checked. With no records the count is 0, so the box is unchecked.
    if (tickedCount == 0)
        state = Qt::Unchecked;
    else if (tickedCount == qsizetype(ticked_.size()))
        state = Qt::Checked;
    const QSignalBlocker quiet(headerBox_);
    // Tristate is on only while the state is partial, so the box is not left partly checked by a
    // click from an empty or full state.
    headerBox_->setTristate(state == Qt::PartiallyChecked);
    headerBox_->setCheckState(state);
}

QList<CheckedRecord> FileTableByTime::collectCheckedRows() const {
    QList<CheckedRecord> checked;
    // Every page is walked in record order, not just the shown one. Each entry carries the index,
    // the byte count, the 1-based number text, the start text and the record.
    for (int index = 0; index < int(records_.size()); ++index) {
        if (!ticked_[index])
            continue;
        const rfs_event_t& record = records_[index];
        checked.append({index, record.data_len, QString::number(index + 1), startText(record.start), record});
    }
    return checked;
}

void FileTableByTime::setDownloadEnabled(bool enabled) {
    download_->setEnabled(enabled);
}
