// The chooser's table of disks: a tick per row, the device, its free and total size, the model and the
// file system.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "DiskInfo.h"

class kvDiskinfoModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TickColumn = 0, DeviceColumn, SizeColumn, ModelColumn, FileSystemColumn };

    explicit kvDiskinfoModel(QObject* parent = nullptr);

    // Every tick is cleared. At most one row is ticked at a time.
    void setDisks(const std::vector<tarn::DiskInfo>& disks);
    void setHeaderLabels(const QStringList& labels);
    const tarn::DiskInfo& disk(int row) const { return disks_.at(static_cast<size_t>(row)); }
    bool isTicked(int row) const { return ticks_.at(static_cast<size_t>(row)); }
    void clearTicks();
    // The first ticked row, or -1.
    int tickedRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::vector<tarn::DiskInfo> disks_;
    std::vector<bool> ticks_;
    QStringList labels_;
};
