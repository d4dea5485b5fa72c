/*
 * Builds the disk chooser: a table over the disk model whose tick column is drawn and toggled by
 * kvdiskinfoDelegate, a wrapped notice of unreadable disks that stays hidden while there are none,
 * and two buttons. setDisks fills the model and the notice, and tickedDisk reads the ticked row
 * back from the model. The confirm button ends the dialog with Confirmed. "Open image" stores the
 * chosen path for chosenImage before it ends the dialog with ConfirmedWithValue.
 */
#include "kvSelectdiskwidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "KVFileDialog.h"
#include "LanguageTable.h"
#include "kvDiskinfoModel.h"
#include "kvdiskinfoDelegate.h"

namespace {

constexpr int kTextDiskNumber = 148;
constexpr int kTextFreeTotal = 135;
constexpr int kTextModel = 136;
constexpr int kTextFileSystem = 137;
constexpr int kTextTitle = 142;
constexpr int kTextOk = 145;
constexpr int kTextOpenImage = 196;
constexpr int kTextUnreadable = 197;

}  // namespace

// Each disk becomes its device path, followed by its model in parentheses when the model is not
// empty. The entries are joined with ", " and put into the language text's placeholder, so two
// disks give "A (M), B".
QString unreadableDisksText(const std::vector<tarn::UnreadableDisk>& unreadable) {
    QStringList names;
    for (const tarn::UnreadableDisk& disk : unreadable) {
        const QString model = QString::fromStdString(disk.model);
        names.append(QString::fromStdString(disk.devicePath) + (model.isEmpty() ? QString() : " (" + model + ")"));
    }
    return LanguageTable::text(kTextUnreadable).arg(names.join(", "));
}

kvSelectdiskwidget::kvSelectdiskwidget(QWidget* parent)
    : Widget_DialogBase(parent),
      model_(new kvDiskinfoModel(this)),
      table_(new QTableView(this)),
      unreadable_(new QLabel(this)),
      openImage_(new QPushButton(LanguageTable::text(kTextOpenImage), this)),
      confirm_(new QPushButton(LanguageTable::text(kTextOk), this)) {
    setObjectName("kvSelectdiskwidget");
    model_->setHeaderLabels({" ", LanguageTable::text(kTextDiskNumber), LanguageTable::text(kTextFreeTotal),
                             LanguageTable::text(kTextModel), LanguageTable::text(kTextFileSystem)});
    table_->setModel(model_);
    table_->setItemDelegate(new kvdiskinfoDelegate(table_));
    // Whole rows are selected, one at a time, and no cell opens an editor. The delegate's
    // editorEvent still receives clicks and keys, and that is how the tick changes.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    // The width leaves room for the delegate's 20-pixel box, but setDisks later resizes every
    // column to its contents.
    table_->setColumnWidth(kvDiskinfoModel::TickColumn, 32);
    table_->setAccessibleName(LanguageTable::text(kTextTitle));

    unreadable_->setWordWrap(true);
    unreadable_->setObjectName("unreadableDisks");
    unreadable_->hide();
    confirm_->setObjectName("tablebtn");
    openImage_->setObjectName("tablebtn");
    connect(confirm_, &QPushButton::clicked, this, [this] { emit doneRequest(Confirmed, nullptr); });
    connect(openImage_, &QPushButton::clicked, this, &kvSelectdiskwidget::openImage);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openImage_);
    buttons->addStretch();
    buttons->addWidget(confirm_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(unreadable_);
    layout->addLayout(buttons);
    resize(720, 320);
}

void kvSelectdiskwidget::setDisks(const std::vector<tarn::DiskInfo>& disks,
                                  const std::vector<tarn::UnreadableDisk>& unreadable) {
    model_->setDisks(disks);
    table_->resizeColumnsToContents();
    // With no unreadable disks the notice is both hidden and emptied, so text from an earlier call
    // does not linger.
    unreadable_->setVisible(!unreadable.empty());
    unreadable_->setText(unreadable.empty() ? QString() : unreadableDisksText(unreadable));
    // This selects the first row without ticking it: only the delegate sets the tick, and
    // tickedDisk reads only the tick.
    if (!disks.empty())
        table_->selectRow(0);
}

const tarn::DiskInfo* kvSelectdiskwidget::tickedDisk() const {
    // A negative row means nothing is ticked. Otherwise the result is the address of the model's
    // disk at that row.
    const int row = model_->tickedRow();
    return row < 0 ? nullptr : &model_->disk(row);
}

void kvSelectdiskwidget::openImage() {
    KVFileDialog chooser(this);
    chooser.setFileMode(1);  // an existing file
    // Cancelling, or ending with no file, leaves image_ as it was and emits nothing, so the dialog
    // stays open.
    if (!chooser.exec() || chooser.selectedFiles().isEmpty())
        return;
    image_ = chooser.selectedFiles().first();
    // The chooser passes itself, so the receiver can read chosenImage.
    emit doneRequest(ConfirmedWithValue, this);
}
