// The render surface of a playback window: a flat colour while nothing plays, the player library's
// own native window while it renders.
#pragma once

#include "VideoWindow.h"

class Widget_Video : public VideoWindow {
    Q_OBJECT

public:
    static inline const QColor kIdleColour{18, 27, 35};

    explicit Widget_Video(QWidget* parent = nullptr);

    void setRendering(bool rendering);
    bool rendering() const { return rendering_; }

protected:
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool rendering_ = false;
};
