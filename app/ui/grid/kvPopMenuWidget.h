// The right-click menu of the video grid: rows of KVWidgetAction. A click on an enabled row triggers
// its action and closes the menu, as with ordinary menu items.
#pragma once

#include <QMenu>
#include <QString>

class KVWidgetAction;

class kvPopMenuWidget : public QMenu {
    Q_OBJECT

public:
    explicit kvPopMenuWidget(QWidget* parent = nullptr);

    // Appends a row with the skin picture `icon` (e.g. "playback/Snap") and `text`.
    KVWidgetAction* addRow(const QString& icon, const QString& text);
};
