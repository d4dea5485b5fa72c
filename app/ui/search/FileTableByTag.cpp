/*
 * Shows the found tags in a table, one page at a time. ResultPaging does the page arithmetic, and
 * ResultPageBar provides the page buttons. showPage rebuilds the current page's rows, each with a
 * number, a name, a channel and a play button. A play press, or activating a row, selects that row
 * and emits playSig. selectedTag then maps the selected row back to its tag through the page's
 * first index.
 */
#include "FileTableByTag.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>

#include "LanguageTable.h"
#include "ResultPageBar.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

constexpr int kTextPlay = 45;
// The name of the page that lists tags, for a screen reader.
const char* const kTableName = "Tag Record";

constexpr int kRowsPerPage = 7;
constexpr int kRowsPerLargePage = 25;

enum Column { NumberColumn, NameColumn, ChannelColumn, PlayColumn, ColumnCount };
constexpr int kColumnWidths[ColumnCount] = {40, 139, 60, 40};

QTableWidgetItem* centredItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

}  // namespace

FileTableByTag::FileTableByTag(QWidget* parent) : QWidget(parent), paging_(kRowsPerPage, kRowsPerLargePage) {
    setObjectName("FileTableByTag");
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName("tagTable");
    table_->setAccessibleName(QString::fromLatin1(kTableName));
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setHorizontalHeaderLabels({QStringLiteral("Num"), QStringLiteral("Name"), QStringLiteral("CH"), QString()});
    table_->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < ColumnCount; ++column)
        table_->setColumnWidth(column, kColumnWidths[column]);
    // Enter or a double click on a row plays it too, for those who cannot reach its button.
    connect(table_, &QTableWidget::activated, this, [this](const QModelIndex& index) {
        // The row is selected before playSig, so a slot calling selectedTag finds this row's tag.
        table_->selectRow(index.row());
        emit playSig();
    });

    pageBar_ = new ResultPageBar(paging_, this);
    connect(pageBar_, &ResultPageBar::pageRequested, this, &FileTableByTag::OnPageBtnClick);

    auto* controls = new QHBoxLayout;
    controls->addStretch();
    controls->addWidget(pageBar_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    layout->addLayout(controls);

    showPage(1);
}

QString FileTableByTag::tagName(const rfs_label_t& tag) {
    // strnlen stops at the first zero or at the array's end, so a name that fills the whole array
    // is read without running past it.
    return QString::fromUtf8(tag.name, int(strnlen(tag.name, sizeof tag.name)));
}

void FileTableByTag::setRecords(const std::vector<rfs_label_t>& tags) {
    tags_ = tags;
    // The paging learns the new count before page 1 is shown, because showPage reads the shown
    // range from it.
    paging_.reset(int(tags_.size()));
    showPage(1);
}

void FileTableByTag::clear() {
    setRecords({});
}

void FileTableByTag::setLargePages(bool large) {
    paging_.setLarge(large);
    // Shows paging_'s current page again, so the table takes the rows of the new page size.
    showPage(paging_.currentPage());
}

void FileTableByTag::OnPageBtnClick(int page) {
    showPage(page);
}

void FileTableByTag::showPage(int page) {
    paging_.showPage(page);
    // Emptying the table first drops the old rows' items and play buttons before the new page's
    // rows are made.
    table_->setRowCount(0);
    table_->setRowCount(paging_.shownCount());
    for (int row = 0; row < paging_.shownCount(); ++row) {
        const rfs_label_t& tag = tags_[paging_.firstShown() + row];
        // Numbers count from 1 across all pages; row 0 of a page whose first shown tag has index 7
        // reads 8.
        table_->setItem(row, NumberColumn, centredItem(QString::number(paging_.firstShown() + row + 1)));
        table_->setItem(row, NameColumn, centredItem(tagName(tag)));
        table_->setItem(row, ChannelColumn, centredItem(QStringLiteral("CH%1").arg(tag.chn + 1)));

        auto* play = new SSToolButton;
        play->setupSprite(Skin::path("playback/Play", SkinKind::Svg), 3, 48, 6);
        play->setFixedSize(40, 34);
        play->setAccessibleDescription(tagName(tag));
        // The button captures its row within the page. That row stays valid, because the buttons
        // are rebuilt whenever the page changes.
        connect(play, &SSToolButton::clicked, this, [this, row] {
            table_->selectRow(row);
            emit playSig();
        });
        table_->setCellWidget(row, PlayColumn, play);
        // A screen reader reads the cell, not the button in it.
        table_->setItem(row, PlayColumn, new QTableWidgetItem);
    }
    retranslate();
    pageBar_->refresh();
}

void FileTableByTag::retranslate() {
    for (int row = 0; row < table_->rowCount(); ++row) {
        QWidget* play = table_->cellWidget(row, PlayColumn);
        play->setToolTip(LanguageTable::text(kTextPlay));
        play->setAccessibleName(play->toolTip());
        table_->item(row, PlayColumn)->setData(Qt::AccessibleTextRole, play->toolTip());
    }
    pageBar_->retranslate();
}

std::optional<rfs_label_t> FileTableByTag::selectedTag() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The selected row is an index within the page, so the page's first index is added to reach
    // the tag in tags_.
    return tags_[paging_.firstShown() + rows.first().row()];
}
