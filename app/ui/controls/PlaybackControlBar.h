// The bar under the video grid with the playback commands: play, pause, stop, cut, speeds, single
// frame, fisheye, zoom, snapshot, clip recording, sound with its volume, the layout menu and full
// screen. It has no logic of its own: the main view connects its buttons and tells it which pictures
// to show.
#pragma once

#include <QFrame>
#include <array>

class QLabel;
class QSlider;
class SSToolButton;

class PlaybackControlBar : public QFrame {
    Q_OBJECT

public:
    enum Button {
        Play,
        Pause,
        Stop,
        Clip,
        Slower,
        Faster,
        SingleFrame,
        Fisheye,
        Zoom,
        Capture,
        Record,
        Sound,
        LayoutMenu,
        FullScreen,
        ButtonCount
    };
    static constexpr int kHeight = 70;
    static constexpr int kStartVolume = 25;

    explicit PlaybackControlBar(QWidget* parent = nullptr);

    SSToolButton* button(Button which) const { return buttons_[which]; }
    QSlider* volumeSlider() const { return volume_; }
    QLabel* volumeLabel() const { return volumeValue_; }

    // Play shows the pause picture while the grid plays at normal speed.
    void setPlaying(bool playing);
    bool showsPlaying() const { return playing_; }
    void setSoundOn(bool on);
    // In clip mode the clip button saves the marked span.
    void setClipMode(bool on);
    void setRecording(bool recording);
    // The commands that need a playing window: speeds, single frame, zoom, snapshot, sound and volume.
    void setPlaybackCommandsEnabled(bool enabled);

    // Sets every tooltip and accessible name again from the language table.
    void retranslate();

private:
    void showSprite(Button which, const char* sprite);
    void nameButton(Button which, int text);

    std::array<SSToolButton*, ButtonCount> buttons_{};
    QSlider* volume_;
    QLabel* volumeValue_;
    bool playing_ = false;
    bool clipMode_ = false;
};
