// The page of the result tabs that lists by event; it holds nothing yet.
#pragma once

#include <QWidget>

class FilelistByEvent : public QWidget {
    Q_OBJECT

public:
    explicit FilelistByEvent(QWidget* parent = nullptr);
};
