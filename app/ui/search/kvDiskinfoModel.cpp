/*
 * Serves a copied list of disks as a table, with a parallel vector of ticks, one per disk. The
 * number of columns comes from the header labels, so columns beyond the labels are never asked
 * for. The tick column exposes its state through both UserRole and CheckStateRole. setData keeps
 * at most one tick, and setDisks clears them all.
 */
#include "kvDiskinfoModel.h"

kvDiskinfoModel::kvDiskinfoModel(QObject* parent) : QAbstractTableModel(parent) {}

void kvDiskinfoModel::setDisks(const std::vector<tarn::DiskInfo>& disks) {
    beginResetModel();
    disks_ = disks;
    // ticks_ is resized with disks_ so that every row index is valid in both. The reset tells
    // views to drop their old rows and columns.
    ticks_.assign(disks.size(), false);
    endResetModel();
}

// A full reset is needed because columnCount depends on the labels.
void kvDiskinfoModel::setHeaderLabels(const QStringList& labels) {
    beginResetModel();
    labels_ = labels;
    endResetModel();
}

void kvDiskinfoModel::clearTicks() {
    std::fill(ticks_.begin(), ticks_.end(), false);
    // With no rows, index(-1, …) would be invalid, so nothing is emitted.
    if (!ticks_.empty())
        emit dataChanged(index(0, TickColumn), index(rowCount() - 1, TickColumn));
}

int kvDiskinfoModel::tickedRow() const {
    // Ticks {false, true, false} give 1.
    const auto ticked = std::find(ticks_.begin(), ticks_.end(), true);
    return ticked == ticks_.end() ? -1 : static_cast<int>(ticked - ticks_.begin());
}

int kvDiskinfoModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(disks_.size());
}

int kvDiskinfoModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : labels_.size();
}

QVariant kvDiskinfoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const tarn::DiskInfo& d = disk(index.row());
    const bool ticked = isTicked(index.row());
    // The role is decided before the column. Every cell is centred. The tick column's DisplayRole
    // falls to the default of the second switch and shows no text.
    switch (role) {
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::UserRole:
            return index.column() == TickColumn ? QVariant(ticked) : QVariant();
        // A screen reader reads the tick as a check state.
        case Qt::CheckStateRole:
            return index.column() == TickColumn ? QVariant(ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
        // ...and names the tick by the disk it chooses.
        case Qt::AccessibleTextRole:
            return index.column() == TickColumn ? QVariant(QString::fromStdString(d.devicePath)) : QVariant();
        case Qt::DisplayRole:
            break;
        default:
            return {};
    }
    switch (index.column()) {
        case DeviceColumn:
            return QString::fromStdString(d.devicePath);
        case SizeColumn:
            return QString::fromStdString(d.sizeText);
        case ModelColumn:
            return QString::fromStdString(d.model);
        case FileSystemColumn:
            return QString::fromStdString(d.fileSystem);
        default:
            return {};
    }
}

QVariant kvDiskinfoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is served. Vertical headers get no text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= labels_.size())
        return {};
    return labels_.at(section);
}

Qt::ItemFlags kvDiskinfoModel::flags(const QModelIndex& index) const {
    // ItemIsUserCheckable on the tick column lets a view toggle it through CheckStateRole, which
    // setData accepts.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == TickColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool kvDiskinfoModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != TickColumn || index.row() >= rowCount())
        return false;
    if (role != Qt::UserRole && role != Qt::CheckStateRole)
        return false;
    // UserRole reads a bool. CheckStateRole is ticked only for Qt::Checked, so PartiallyChecked
    // unticks.
    const bool ticked = role == Qt::UserRole ? value.toBool() : value.toInt() == Qt::Checked;
    // At most one disk is ticked: ticking a row clears the others.
    if (ticked)
        clearTicks();
    // Unticking one row leaves the other rows as they are. When ticking, clearTicks has already
    // signalled the whole column, and this row is signalled again after its change.
    ticks_[static_cast<size_t>(index.row())] = ticked;
    emit dataChanged(index, index);
    return true;
}
