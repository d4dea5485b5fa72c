// The search controller of SD card stores. Cards keep no labels: a tag search answers empty.
#pragma once

#include "search.h"

class searchSD : public search {
    Q_OBJECT

public:
    explicit searchSD(QObject* parent = nullptr);

protected:
    bool keepsLabels() const override { return false; }
};
