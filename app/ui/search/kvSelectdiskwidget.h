// The disk chooser: the disks that hold a store, one of which the user ticks; the disks this user may
// not read, named with the way to read them; and a way to open an image of a disk instead.
#pragma once

#include <vector>

#include "DiskInfo.h"
#include "Widget_DialogBase.h"

class QLabel;
class QPushButton;
class QTableView;
class kvDiskinfoModel;

class kvSelectdiskwidget : public Widget_DialogBase {
    Q_OBJECT

public:
    explicit kvSelectdiskwidget(QWidget* parent = nullptr);

    void setDisks(const std::vector<tarn::DiskInfo>& disks, const std::vector<tarn::UnreadableDisk>& unreadable);
    // The ticked disk, or null; valid while the chooser lives.
    const tarn::DiskInfo* tickedDisk() const;
    // The image file chosen with "Open image"; the dialog then ends with a value.
    QString chosenImage() const { return image_; }

    kvDiskinfoModel* model() const { return model_; }
    QTableView* table() const { return table_; }

private:
    void openImage();

    kvDiskinfoModel* model_;
    QTableView* table_;
    QLabel* unreadable_;
    QPushButton* openImage_;
    QPushButton* confirm_;
    QString image_;
};

// The notice naming disks that cannot be read and what lets the user read them.
QString unreadableDisksText(const std::vector<tarn::UnreadableDisk>& unreadable);
