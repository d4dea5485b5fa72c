// A push button of the dialogs' button rows; the application style sheet styles them by this name.
#pragma once

#include <QPushButton>

inline QPushButton* tableButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName("tablebtn");
    return button;
}
