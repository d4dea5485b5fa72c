// The grid of playback windows: it lays the windows out in one of the fixed arrangements, offers the
// current window's commands in a right-click menu and can fill the whole screen.
#pragma once

#include <QFrame>
#include <vector>

class KVWidgetAction;
class QStackedWidget;
class Widget_LocalPlayback_Video;
class kvPopMenuWidget;

class Widget_LocalPlayback_Videos : public QFrame {
    Q_OBJECT

public:
    enum MenuRow { PlayRow, StopRow, SnapshotRow, RecordRow, ZoomRow, MenuRows };

    // The windows belong to the caller; currentSlot is the grid's shared current-window slot.
    Widget_LocalPlayback_Videos(std::vector<Widget_LocalPlayback_Video*> windows,
                                Widget_LocalPlayback_Video** currentSlot, QWidget* parent = nullptr);

    // Shows the windows of the arrangement; layout 0 (one window) is laid out again each time, any other
    // only when it is not shown already. With keepCurrent, layout 0 shows the current window.
    void applyLayout(int index, bool keepCurrent);
    int layoutIndex() const { return layoutIndex_; }

    void toggleFullScreen();
    bool isFullScreenGrid() const { return fullScreen_; }
    kvPopMenuWidget* menu() const { return menu_; }

    void retranslate();

signals:
    void exitFullscreen();
    void onVideoPlayStateChange(bool playing);
    void openFisheyeRequest();
    void openFullscreenRequest(bool fullScreen);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMenu(const QPoint& globalPosition);
    void updateMenuRows();
    int positionOfCurrent() const;

    std::vector<Widget_LocalPlayback_Video*> windows_;
    Widget_LocalPlayback_Video** currentSlot_;
    int layoutIndex_ = -1;
    bool fullScreen_ = false;
    QStackedWidget* stack_ = nullptr;
    QWidget* mainWindow_ = nullptr;
    kvPopMenuWidget* menu_;
    KVWidgetAction* rows_[MenuRows];
};
