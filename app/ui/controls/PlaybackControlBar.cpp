/*
 * Builds a fixed-height bar of skinned tool buttons from a table in enum order, with the volume
 * slider and its value label placed right after the sound button. The state setters swap a
 * button's sprite and, for play and clip, its texts. They remember those two states so that
 * retranslate can reapply the state-specific text after the base texts. The main view reaches the
 * buttons and slider through the accessors and does all wiring itself.
 */
#include "PlaybackControlBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "LanguageTable.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

// One row of the table: the object name, the skin sprite name, a language-table text number for
// tooltip and accessible name, and the shortcut text.
struct ButtonLook {
    const char* objectName;
    const char* sprite;
    int tooltip;
    const char* key;  // the button's shortcut; empty for none
};

// In the order of the bar; the tooltips are language texts.
constexpr std::array<ButtonLook, PlaybackControlBar::ButtonCount> kButtons{{
    {"m_pBtnPlay", "playback/Play", 45, "Space"},
    {"m_pBtnPause", "playback/Pause", 46, ""},
    {"m_pBtnStop", "playback/Stop", 47, ""},
    {"m_pBtnClipVideo", "playback/Cut", 128, ""},
    {"m_pBtnSlow", "playback/slower", 48, "["},
    {"m_pBtnFast", "playback/Forward", 49, "]"},
    {"m_pBtnPlaySingle", "playback/Single", 50, "."},
    {"m_pBtnFisheye", "fisheye/Fisheye", 51, ""},
    {"m_pBtnZoom", "playback/Zoom", 52, ""},
    {"m_pBtnCapture", "playback/Snap", 0, ""},
    {"m_pBtnRecord", "playback/Record", 54, ""},
    {"m_pBtnSound", "playback/Mute", 53, ""},
    {"m_pBtnLayoutMenu", "playback/layoutMenu", 55, ""},
    {"m_pBtnFullScreen", "playback/Full", 56, "F11"},
}};
constexpr int kTextPause = 46;
constexpr int kTextSaveClip = 105;
constexpr int kTextSound = 53;
constexpr int kSlice = 48;
constexpr int kButtonSize = 50;
// The groups are set apart by stretches: before the speeds and before the layout button.
constexpr int kFirstSpeedButton = PlaybackControlBar::Slower;

const char* const kSliderStyle =
    "QSlider::sub-page:horizontal:disabled{background:rgb(156,156,156);border-color:rgb(156,156,156);}"
    "QSlider::add-page:horizontal:disabled{background:rgb(156,156,156);border-color:rgb(156,156,156);}";

}  // namespace

PlaybackControlBar::PlaybackControlBar(QWidget* parent) : QFrame(parent) {
    setObjectName("frame_2");
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(90, 0, 0, 0);
    // The enum and the table share one order, so i indexes both; stretches before Slower and
    // LayoutMenu split the bar into three groups.
    for (int i = 0; i < ButtonCount; ++i) {
        if (i == kFirstSpeedButton || i == LayoutMenu)
            layout->addStretch();
        auto* button = new SSToolButton(this);
        button->setObjectName(kButtons[i].objectName);
        button->setMinimumSize(kButtonSize, kButtonSize);
        // Stored before showSprite, which reaches the button through buttons_.
        buttons_[i] = button;
        showSprite(static_cast<Button>(i), kButtons[i].sprite);
        // An empty key string makes an empty sequence, that is no shortcut.
        button->setShortcut(QKeySequence(QString::fromLatin1(kButtons[i].key)));
        layout->addWidget(button);
        if (i == Sound) {
            volume_ = new QSlider(Qt::Horizontal, this);
            volume_->setObjectName("m_sldVolume");
            volume_->setRange(0, 100);
            // The label below starts from the same value, so the two agree before any change.
            volume_->setValue(kStartVolume);
            volume_->setStyleSheet(kSliderStyle);
            volumeValue_ = new QLabel(QString::number(kStartVolume), this);
            volumeValue_->setObjectName("m_LabValue");
            volumeValue_->setMinimumWidth(28);
            layout->addWidget(volume_);
            layout->addWidget(volumeValue_);
        }
    }
    // The label repeats the slider value and its accessible name follows, so a screen reader hears
    // the number.
    connect(volume_, &QSlider::valueChanged, volumeValue_, [this](int value) {
        volumeValue_->setText(QString::number(value));
        volumeValue_->setAccessibleName(volumeValue_->text());
    });
    // Hidden rather than left out, so button() still returns them for the main view to show.
    buttons_[Fisheye]->hide();
    buttons_[LayoutMenu]->hide();  // only grids of five or more windows offer layouts
    retranslate();
}

void PlaybackControlBar::showSprite(Button which, const char* sprite) {
    // Every sprite comes from the SVG skin with the same layout values.
    buttons_[which]->setupSprite(Skin::path(sprite, SkinKind::Svg), 3, kSlice, 6);
}

void PlaybackControlBar::nameButton(Button which, int text) {
    const QString name = LanguageTable::text(text);
    buttons_[which]->setToolTip(name);
    buttons_[which]->setAccessibleName(name);
}

// Base texts first, then the play and clip overrides, so a language change keeps the text of the
// current state.
void PlaybackControlBar::retranslate() {
    for (int i = 0; i < ButtonCount; ++i)
        nameButton(static_cast<Button>(i), kButtons[i].tooltip);
    if (playing_)
        nameButton(Play, kTextPause);
    if (clipMode_)
        nameButton(Clip, kTextSaveClip);
    volume_->setToolTip(LanguageTable::text(kTextSound));
    volume_->setAccessibleName(LanguageTable::text(kTextSound));
    // The label's name is its shown value, which has no language text.
    volumeValue_->setAccessibleName(volumeValue_->text());
}

void PlaybackControlBar::setPlaying(bool playing) {
    playing_ = playing;
    // Turning it off restores the table's sprite and text.
    showSprite(Play, playing ? "playback/Pause" : kButtons[Play].sprite);
    nameButton(Play, playing ? kTextPause : kButtons[Play].tooltip);
}

void PlaybackControlBar::setSoundOn(bool on) {
    showSprite(Sound, on ? "playback/Volume" : kButtons[Sound].sprite);
}

void PlaybackControlBar::setClipMode(bool on) {
    clipMode_ = on;
    showSprite(Clip, on ? "preview/SaveView" : kButtons[Clip].sprite);
    nameButton(Clip, on ? kTextSaveClip : kButtons[Clip].tooltip);
}

void PlaybackControlBar::setRecording(bool recording) {
    showSprite(Record, recording ? "playback/Recording" : kButtons[Record].sprite);
}

void PlaybackControlBar::setPlaybackCommandsEnabled(bool enabled) {
    // Play, Pause, Stop, Clip, Fisheye, Record, LayoutMenu and FullScreen keep their state.
    for (const Button b : {Slower, Faster, SingleFrame, Zoom, Capture, Sound})
        buttons_[b]->setEnabled(enabled);
    volume_->setEnabled(enabled);
}
