/*
 * Builds the settings page, fills it from AppConfig and writes it back to the user settings on
 * Save. The constructor creates and lays out the controls, wires them, then calls retranslate
 * before load, so every text exists before any value is shown. load fills each control from the
 * stored values, and setDefault puts default values into the controls only. doComboBoxTextChanged
 * keeps the tool tips and remembered folders of both folder boxes in step with their text. Save
 * checks both folders, then applies the language, and stores the rest only when both succeed.
 */
#include "Widget_Config.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "AppConfig.h"
#include "KVXPComboBox.h"
#include "KvFileComboBox.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "ProgramLanguage.h"

namespace {

// Ids of texts in LanguageTable, each turned into the shown string by LanguageTable::text.
constexpr int kTextEnglish = 81;
constexpr int kTextKorean = 82;
constexpr int kTextRecordFormat = 100;
constexpr int kTextMaxSize = 101;
constexpr int kTextPictureFolder = 102;
constexpr int kTextVideoFolder = 103;
constexpr int kTextDefaults = 104;
constexpr int kTextSave = 105;
constexpr int kTextLanguage = 110;
constexpr int kTextSaved = 111;
constexpr int kTextNeverWrite = 216;
constexpr int kTextLanguageNotLoaded = 218;
constexpr int kTextFolderUnusable = 219;

// The text that names a language code, or 0 for a code this program has no name for.
int languageNameText(int code) {
    // Only code 1 (English) and code 2048 (Korean) have names. fillLanguages tries the codes 1 <<
    // 0 through 1 << 31, so a code left out here is never offered, even when its mask bit is set.
    switch (code) {
        case 1:
            return kTextEnglish;
        case 2048:
            return kTextKorean;
        default:
            return 0;
    }
}

// A folder that exists, or can be made, and takes a new file.
bool isWritableFolder(const QString& folder) {
    // QDir::mkpath creates every missing folder on the path and returns true when the folder
    // already exists, so checking a folder on Save may create it even when the write test below
    // then fails.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // Qt replaces the XXXXXX with a unique suffix, and by default the probe file is removed when
    // it goes out of scope, so a passing check leaves no file behind.
    QTemporaryFile probe(folder + "/.write-test-XXXXXX");
    return probe.open();
}

void notice(int text) {
    Model_MsgHelper::instance().showMessage(LanguageTable::text(text));
}

QLabel* namedLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

Widget_Config::Widget_Config(QWidget* parent) : Widget_DialogBase(parent) {
    setObjectName("Widget_Config");
    setFixedSize(460, 330);

    label_2 = namedLabel("label_2", this);
    label = namedLabel("label", this);
    label_3 = namedLabel("label_3", this);
    label_4 = namedLabel("label_4", this);
    label_5 = namedLabel("label_5", this);

    aviradiobtn = new QRadioButton("AVI", this);
    aviradiobtn->setObjectName("aviradiobtn");
    mp4radiobtn = new QRadioButton("MP4", this);
    mp4radiobtn->setObjectName("mp4radiobtn");
    languagecomboBox = new KVXPComboBox(this);
    languagecomboBox->setObjectName("languagecomboBox");
    maxFileSizeBox = new KVXPComboBox(this);
    maxFileSizeBox->setObjectName("maxFileSizeBox");
    // The index of these four items is what gets stored as the size limit: index 0 is 1GB and
    // index 3 is 4GB.
    maxFileSizeBox->addItems({"1GB", "2GB", "3GB", "4GB"});
    configfilepictureBox = new KvFileComboBox(this);
    configfilepictureBox->setObjectName("configfilepictureBox");
    configfilevideoBox = new KvFileComboBox(this);
    configfilevideoBox->setObjectName("configfilevideoBox");
    // Both folder boxes choose folders only, and any text change in either box runs
    // doComboBoxTextChanged.
    for (KvFileComboBox* box : {configfilepictureBox, configfilevideoBox}) {
        box->setChooserMode(QFileDialog::Directory);
        box->setChooserOption(QFileDialog::ShowDirsOnly);
        box->setWarnIfUnchanged(true);
        connect(box, &KvFileComboBox::currentTextChanged, this, &Widget_Config::doComboBoxTextChanged);
    }
    neverWriteBox = new QCheckBox(this);
    neverWriteBox->setObjectName("neverWriteBox");
    configdefaultButton = new QPushButton(this);
    m_pBtnSave = new QPushButton(this);

    // Only one record format is written today: the choice stays stored but is not offered.
    label_2->hide();
    // The hidden radio buttons still take part: load checks one of them, setDefault checks AVI and
    // Save writes 1 for MP4 and 0 otherwise, so the stored format is written again on every Save.
    aviradiobtn->hide();
    mp4radiobtn->hide();
    auto* formats = new QHBoxLayout;
    formats->addWidget(aviradiobtn);
    formats->addWidget(mp4radiobtn);

    auto* grid = new QGridLayout;
    grid->addWidget(label_2, 0, 0);
    grid->addLayout(formats, 0, 1);
    grid->addWidget(label, 1, 0);
    grid->addWidget(languagecomboBox, 1, 1);
    grid->addWidget(label_3, 2, 0);
    grid->addWidget(maxFileSizeBox, 2, 1);
    grid->addWidget(label_4, 3, 0);
    grid->addWidget(configfilepictureBox, 3, 1);
    grid->addWidget(label_5, 4, 0);
    grid->addWidget(configfilevideoBox, 4, 1);
    grid->addWidget(neverWriteBox, 5, 1);
    grid->setColumnStretch(1, 1);
    // Buddies let a label's mnemonic move the focus to the control beside it.
    label->setBuddy(languagecomboBox);
    label_3->setBuddy(maxFileSizeBox);
    label_4->setBuddy(configfilepictureBox);
    label_5->setBuddy(configfilevideoBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(configdefaultButton);
    buttons->addWidget(m_pBtnSave);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(9);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Named once built: the application style sheet styles the dialog buttons by this name.
    configdefaultButton->setObjectName("tablebtn");
    m_pBtnSave->setObjectName("tablebtn");
    connect(configdefaultButton, &QPushButton::clicked, this, &Widget_Config::setDefault);
    connect(m_pBtnSave, &QPushButton::clicked, this, &Widget_Config::on_m_pBtnSave_clicked);

    // retranslate runs first while the language box is still empty, so its item loop does nothing
    // here, and fillLanguages names the items itself when load runs.
    retranslate();
    load();
}

void Widget_Config::retranslate() {
    // Each label is paired with its text id, so one loop sets all five labels.
    const std::pair<QLabel*, int> labels[] = {{label_2, kTextRecordFormat},
                                              {label, kTextLanguage},
                                              {label_3, kTextMaxSize},
                                              {label_4, kTextPictureFolder},
                                              {label_5, kTextVideoFolder}};
    for (const auto& [shown, text] : labels)
        shown->setText(LanguageTable::text(text));
    neverWriteBox->setText(LanguageTable::text(kTextNeverWrite));
    configdefaultButton->setText(LanguageTable::text(kTextDefaults));
    m_pBtnSave->setText(LanguageTable::text(kTextSave));
    // Each item's data is its language code, so after a switch the items are renamed in the newly
    // loaded language.
    for (int i = 0; i < languagecomboBox->count(); ++i)
        languagecomboBox->setItemText(i, LanguageTable::text(languageNameText(languagecomboBox->itemData(i).toInt())));
    // The chooser titles copy the label texts, so they have to be set after the labels.
    configfilepictureBox->setTitleText(label_4->text());
    configfilevideoBox->setTitleText(label_5->text());

    // A screen reader names each control by the label beside it.
    aviradiobtn->setAccessibleName(label_2->text() + " " + aviradiobtn->text());
    mp4radiobtn->setAccessibleName(label_2->text() + " " + mp4radiobtn->text());
    languagecomboBox->setAccessibleName(label->text());
    maxFileSizeBox->setAccessibleName(label_3->text());
    configfilepictureBox->setAccessibleName(label_4->text());
    configfilevideoBox->setAccessibleName(label_5->text());
    // These three buttons take their accessible names from their own texts, which are set above.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{neverWriteBox, configdefaultButton, m_pBtnSave})
        button->setAccessibleName(button->text());
}

void Widget_Config::load() {
    const AppConfig& config = AppConfig::instance();
    // languageCurrent picks the item shown as chosen; when that language is not offered, the first
    // item is shown.
    fillLanguages(config.value(config.languageCurrent));
    showFolder(configfilepictureBox, config.pictureFolder());
    showFolder(configfilevideoBox, config.videoFolder());
    const int size = config.value(config.maxSize);
    // A stored size outside the four items, for example 7 or -1, shows as 1GB.
    maxFileSizeBox->setCurrentIndex(size >= 0 && size < maxFileSizeBox->count() ? size : 0);
    (config.value(config.recordType) == 1 ? mp4radiobtn : aviradiobtn)->setChecked(true);
    neverWriteBox->setChecked(config.value(config.neverWriteToMedium) != 0);
}

// Only languages whose file loads are offered: choosing one whose file is missing would blank the program.
void Widget_Config::fillLanguages(int current) {
    const AppConfig& config = AppConfig::instance();
    // The mask has one bit per language code: bit 0 stands for code 1 and bit 11 for code 2048.
    const auto mask = static_cast<quint32>(config.value(config.languageMask));
    languagecomboBox->clear();
    for (int bit = 0; bit < 32; ++bit) {
        const int code = static_cast<int>(1u << bit);
        const int name = languageNameText(code);
        // A code is offered only when its mask bit is set, it has a name and its language file
        // loads. For example, mask 0x801 with both files loading offers English and Korean.
        if ((mask & (1u << bit)) != 0 && name != 0 && ProgramLanguage::loads(code))
            languagecomboBox->addItem(LanguageTable::text(name), code);
    }
    // findData gives -1 when the current code is not in the list, and qMax turns that into the
    // first item.
    languagecomboBox->setCurrentIndex(qMax(languagecomboBox->findData(current), 0));
}

// The box holds a single item, the folder, and its tool tip and remembered folder are set to the
// same path, as doComboBoxTextChanged does after an edit.
void Widget_Config::showFolder(KvFileComboBox* box, const QString& folder) {
    box->clear();
    box->addItem(folder);
    box->setToolTip(folder);
    box->setRememberedFolder(folder);
}

void Widget_Config::setDefault() {
    const AppConfig& config = AppConfig::instance();
    showFolder(configfilevideoBox, config.videoFolderDefault);
    showFolder(configfilepictureBox, config.pictureFolderDefault);
    // The default language is shown only if it is among the offered ones; otherwise the first
    // offered language is shown.
    languagecomboBox->setCurrentIndex(qMax(languagecomboBox->findData(config.value(config.languageDefault)), 0));
    // Index 0 is 1GB.
    maxFileSizeBox->setCurrentIndex(0);
    aviradiobtn->setChecked(true);
    // Reads the setting's own default value, not the stored one.
    neverWriteBox->setChecked(config.neverWriteToMedium.defaultValue != 0);
}

void Widget_Config::doComboBoxTextChanged() {
    // Both boxes are refreshed whichever one changed, because the slot is not told which box sent
    // the signal.
    for (KvFileComboBox* box : {configfilepictureBox, configfilevideoBox}) {
        box->setToolTip(box->currentText());
        box->setRememberedFolder(box->currentText());
    }
}

void Widget_Config::on_m_pBtnSave_clicked() {
    // The picture folder is checked first. The first folder that fails fills the text's %1 in the
    // message, and nothing is stored, not even the language.
    for (const KvFileComboBox* box : {configfilepictureBox, configfilevideoBox}) {
        if (!isWritableFolder(box->currentText())) {
            Model_MsgHelper::instance().showMessage(LanguageTable::text(kTextFolderUnusable).arg(box->currentText()));
            return;
        }
    }
    // The language is applied only after both folders pass, so a rejected folder never switches
    // it, and a failed switch stops the save before the other values are written.
    if (!applyLanguage())
        return;
    AppConfig& config = AppConfig::instance();
    QSettings& settings = userSettings();
    // Record type and never-write are stored as 1 or 0, and the size limit as the item index.
    settings.setValue(config.recordType.key, mp4radiobtn->isChecked() ? 1 : 0);
    settings.setValue(config.videoFolderKey, configfilevideoBox->currentText());
    settings.setValue(config.pictureFolderKey, configfilepictureBox->currentText());
    settings.setValue(config.maxSize.key, maxFileSizeBox->currentIndex());
    settings.setValue(config.neverWriteToMedium.key, neverWriteBox->isChecked() ? 1 : 0);
    config.sync();
    notice(kTextSaved);
}

bool Widget_Config::applyLanguage() {
    // No language offered: the program keeps the one it shows.
    if (languagecomboBox->currentIndex() < 0)
        return true;
    AppConfig& config = AppConfig::instance();
    const int chosen = languagecomboBox->currentData().toInt();
    // Choosing the language already in use stores nothing and retranslates nothing.
    if (chosen == config.value(config.languageCurrent))
        return true;
    // The file may have gone since the page was filled; the table then stays as it is.
    if (!ProgramLanguage::switchTo(chosen)) {
        notice(kTextLanguageNotLoaded);
        return false;
    }
    // The new code is stored only after the switch has succeeded.
    userSettings().setValue(config.languageCurrent.key, chosen);
    // retranslate renames this page's own texts, and languageChanged lets the other views do the
    // same.
    retranslate();
    emit languageChanged();
    return true;
}
