// A combo box whose highlighted entry is written in opaque black in every colour group, so the chosen
// entry stays readable on the skin's light highlight, also while the window is inactive or disabled.
#pragma once

#include <QComboBox>

class KVXPComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit KVXPComboBox(QWidget* parent = nullptr);
};
