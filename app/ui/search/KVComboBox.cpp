/*
 * Gives a combo box a list popup whose entries each carry a qint64 key and a row widget showing
 * the text, plus a remove button when the key is nonzero. The combo and its QListWidget share one
 * model, so the combo's lookups see the list's items and their keys. A press on a row selects that
 * entry and closes the popup. The remove button only asks the owner through removeItemReq; the
 * owner's removeEntry then renumbers the keys and rebuilds every row.
 */
#include "KVComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

#include "LanguageTable.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

constexpr int kTextRemove = 200;
// Item data role holding each entry's key; indexOfKey finds entries by it.
constexpr int kKeyRole = Qt::UserRole + 1;

}  // namespace

KVComboBoxItem::KVComboBoxItem(const QString& text, qint64 key, QWidget* parent)
    : QWidget(parent), label_(new QLabel(text, this)), key_(key) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(5);
    layout->addWidget(label_);
    layout->addStretch();
    // After removeEntry renumbers, whichever entry ends up first gets key 0 and is rebuilt without
    // a button.
    if (key != 0) {
        remove_ = new SSToolButton(this);
        remove_->setIconSize(QSize(16, 16));
        remove_->setStyleSheet("background:transparent;");
        remove_->setupSprite(Skin::path("comm/tab_close", true, "svg"), 3, 16, 6);
        remove_->setToolTip(QString("%1 %2").arg(LanguageTable::text(kTextRemove), text));
        remove_->setAccessibleName(remove_->toolTip());
        connect(remove_, &SSToolButton::clicked, this, [this] { emit SignalRemoveItem(key_); });
        layout->addWidget(remove_);
    }
}

QString KVComboBoxItem::text() const {
    return label_->text();
}

void KVComboBoxItem::setText(const QString& text) {
    label_->setText(text);
}

void KVComboBoxItem::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    emit SignalShowItem(key_);
}

KVComboBox::KVComboBox(QWidget* parent) : QComboBox(parent), list_(new QListWidget(this)) {
    // Sharing the list's model means items added to list_ are combo entries, and findText,
    // findData and itemText read them.
    setModel(list_->model());
    setView(list_);
}

void KVComboBox::addEntry(const QString& text, qint64 key) {
    auto* item = new QListWidgetItem(text, list_);
    item->setData(kKeyRole, key);
    setRow(list_->count() - 1, text, key);
}

void KVComboBox::setRow(int index, const QString& text, qint64 key) {
    // Each call makes a fresh widget, and the view deletes any widget it replaces at that row.
    auto* row = new KVComboBoxItem(text, key);
    connect(row, &KVComboBoxItem::SignalRemoveItem, this, &KVComboBox::SlotRemoveItem);
    connect(row, &KVComboBoxItem::SignalShowItem, this, &KVComboBox::SlotShowItem);
    list_->setItemWidget(list_->item(index), row);
}

int KVComboBox::indexOfText(const QString& text) const {
    return findText(text, Qt::MatchExactly);
}

int KVComboBox::indexOfKey(qint64 key) const {
    return findData(key, kKeyRole);
}

QString KVComboBox::textOfKey(qint64 key) const {
    const int index = indexOfKey(key);
    return index < 0 ? QString() : itemText(index);
}

void KVComboBox::selectIndex(int index) {
    setCurrentIndex(index);
    // An editable combo's edit line also takes the entry's text; -1, as from an absent text, skips
    // this step.
    if (index >= 0 && isEditable())
        setEditText(itemText(index));
    hidePopup();
}

void KVComboBox::selectText(const QString& text) {
    selectIndex(indexOfText(text));
}

void KVComboBox::setEntryText(int index, const QString& text) {
    if (index < 0 || index >= count())
        return;
    // The row widget keeps its own copy of the text, so both the model and the label are set.
    setItemText(index, text);
    if (auto* row = qobject_cast<KVComboBoxItem*>(list_->itemWidget(list_->item(index))))
        row->setText(text);
}

void KVComboBox::removeEntry(qint64 key) {
    const int index = indexOfKey(key);
    if (index < 0)
        return;
    delete list_->takeItem(index);
    // Keys become the positions again and the rows are rebuilt: a row widget keeps the key it was made
    // with.
    for (int i = 0; i < list_->count(); ++i) {
        // Example: with keys 0, 1 and 2, removing key 1 leaves keys 0 and 2, which become 0 and 1.
        list_->item(i)->setData(kKeyRole, i);
        setRow(i, itemText(i), i);
    }
}

void KVComboBox::hidePopup() {
    // Each close scrolls back to the top, so the popup next opens at its first entry.
    list_->scrollToTop();
    QComboBox::hidePopup();
}

void KVComboBox::SlotShowItem(qint64 key) {
    const int index = indexOfKey(key);
    // An unknown key changes nothing but still closes the popup.
    if (index >= 0)
        setCurrentIndex(index);
    hidePopup();
}

void KVComboBox::SlotRemoveItem(qint64 key) {
    // Nothing is removed here; the owner decides whether to call removeEntry.
    emit removeItemReq(key);
}
