// A combo box that shows a chosen file or folder: a left press opens the file chooser at the remembered
// folder, and the choice becomes the first entry and the current one.
#pragma once

#include "KVXPComboBox.h"

class KvFileComboBox : public KVXPComboBox {
    Q_OBJECT

public:
    using KVXPComboBox::KVXPComboBox;

    // Where the chooser starts; a chosen file remembers its folder.
    QString rememberedFolder() const { return folder_; }
    void setRememberedFolder(const QString& folder) { folder_ = folder; }
    // QFileDialog's file mode (2: folders).
    void setChooserMode(int mode) { mode_ = mode; }
    // QFileDialog's options, used only once set.
    void setChooserOption(int option) {
        option_ = option;
        useOption_ = true;
    }
    void setNameFilter(const QString& filter) { nameFilter_ = filter; }
    // The title of the chooser's frame.
    void setTitleText(const QString& title) { title_ = title; }
    // On: choosing the remembered folder again changes nothing and says so.
    void setWarnIfUnchanged(bool warn) { warnIfUnchanged_ = warn; }
    // Keys and a screen reader's press open the chooser too, in place of the list.
    void showPopup() override;

signals:
    // A choice was made and is now the current entry.
    void currentTextChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void choose();

    QString folder_ = QStringLiteral(".");
    int mode_ = 0;
    int option_ = 0;
    bool useOption_ = false;
    QString nameFilter_;
    QString title_;
    bool warnIfUnchanged_ = false;
};
