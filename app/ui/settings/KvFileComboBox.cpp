/*
 * Replaces the combo box's list with KVFileDialog. Both showPopup and a left press call choose,
 * which sets up the chooser from the stored settings, can refuse the unchanged folder, and puts
 * the choice first.
 */
#include "KvFileComboBox.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>

#include "KVFileDialog.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"

namespace {

constexpr int kTextSameFolder = 83;

// Paths are made absolute and cleaned before comparing, so "a/./b/" and "a/b" count as the same
// folder.
QString comparable(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

void KvFileComboBox::showPopup() {
    choose();
}

// The entries are never listed: a press always asks the chooser.
void KvFileComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        KVXPComboBox::mousePressEvent(event);
        return;
    }
    choose();
}

void KvFileComboBox::choose() {
    KVFileDialog chooser(this);
    chooser.setFileMode(mode_);
    if (useOption_)
        chooser.setOption(option_);
    chooser.setDirectory(folder_);
    chooser.setNameFilter(nameFilter_);
    chooser.setTitle(title_);
    // Cancelling, or choosing nothing, changes neither the entries nor the folder.
    if (!chooser.exec() || chooser.selectedFile().isEmpty())
        return;
    const QString chosen = QDir::fromNativeSeparators(chooser.selectedFile());
    if (warnIfUnchanged_ && comparable(chosen) == comparable(folder_)) {
        Model_MsgHelper::instance().showMessage(LanguageTable::text(kTextSameFolder));
        return;
    }
    // Each choice is inserted as a new first entry, even when the same path is already listed.
    insertItem(0, chosen);
    setCurrentIndex(0);
    const QFileInfo chosenInfo(chosen);
    // A chosen file stores its folder, and a chosen folder stores itself, as the chooser's next
    // starting point.
    folder_ = chosenInfo.isFile() ? chosenInfo.absolutePath() : chosen;
    emit currentTextChanged();
}
