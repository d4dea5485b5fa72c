// The search controller of stores read by the hard-disk reader: a disk, an image or a folder. In a
// folder it checks that the data files the results name are there.
#pragma once

#include <QStringList>

#include "search.h"

class searchHDD : public search {
    Q_OBJECT

public:
    explicit searchHDD(QObject* parent = nullptr);

signals:
    // The folder lacks data files the results need; names them. No result signal follows.
    void IncompleteDocument(const QString& text);

protected:
    void attached(const QString& path, bool directoryMode) override;
    void reportDayResults(int handle) override;
    bool keepsLabels() const override { return true; }

private:
    bool directoryMode_ = false;
    QStringList fileNumbers_;  // of the data files the folder holds
};
