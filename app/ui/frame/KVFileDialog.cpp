/*
 * Wraps a QFileDialog inside a Dialog_Base frame that is built on the first exec and reused by
 * later runs. Each exec reapplies the stored settings through prepare, shows the chooser, runs the
 * frame modally, and copies the selection out only when the user accepts. The frame is held
 * through a QPointer and deleted in the destructor; the chooser is passed to the frame when the
 * frame is built.
 */
#include "KVFileDialog.h"

#include <QDir>
#include <QFileDialog>

#include "Dialog_Base.h"

KVFileDialog::KVFileDialog(QWidget* parent) : QObject(parent), parentWidget_(parent), directory_(QDir::homePath()) {}

KVFileDialog::~KVFileDialog() {
    delete frame_;
}

bool KVFileDialog::exec() {
    prepare();
    chooser_->show();
    if (frame_->exec() != QDialog::Accepted)
        return false;
    selectedFiles_ = chooser_->selectedFiles();
    // The first selected path, or an empty string when nothing was selected.
    selectedFile_ = selectedFiles_.value(0);
    selectedNameFilter_ = chooser_->selectedNameFilter();
    return true;
}

void KVFileDialog::prepare() {
    if (!frame_) {
        // Qt's own dialog, not the desktop's, so that it can live inside the frame.
        chooser_ = new QFileDialog;
        chooser_->setOption(QFileDialog::DontUseNativeDialog);
        frame_ = new Dialog_Base(chooser_, QString(), parentWidget_);
    }
    frame_->retitle(title_);
    chooser_->setFileMode(QFileDialog::FileMode(fileMode_));
    chooser_->setDirectory(directory_);
    chooser_->setAcceptMode(QFileDialog::AcceptMode(acceptMode_));
    // setOptions replaces every option, so DontUseNativeDialog is put back on each run; the
    // caller's option is added on top only after setOption has been called once.
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    if (useOption_)
        options |= QFileDialog::Options(option_);
    chooser_->setOptions(options);
    // Filters are applied only in the file modes; a folder mode leaves the chooser's filters as
    // they were.
    const bool filesWanted = fileMode_ == QFileDialog::AnyFile || fileMode_ == QFileDialog::ExistingFile ||
                             fileMode_ == QFileDialog::ExistingFiles;
    if (filesWanted) {
        if (!nameFilters_.isEmpty())
            chooser_->setNameFilters(nameFilters_);
        else if (!nameFilter_.isEmpty())
            chooser_->setNameFilter(nameFilter_);
    }
}
