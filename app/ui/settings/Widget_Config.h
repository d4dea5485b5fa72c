// The settings page: language, the size limit of a clip, the snapshot and clip folders and whether
// media are ever written to. Shown in a Dialog_Base; nothing is stored until Save.
#pragma once

#include "Widget_DialogBase.h"

class KvFileComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class Widget_Config : public Widget_DialogBase {
    Q_OBJECT

public:
    explicit Widget_Config(QWidget* parent = nullptr);

    // Shows the stored settings; called again each time the page is opened.
    void load();

signals:
    // A new language was chosen and loaded: every view reads its texts again.
    void languageChanged();

public slots:
    // Checks both folders, switches the language when another one was chosen, then stores everything.
    void on_m_pBtnSave_clicked();
    // Shows the defaults; stores nothing.
    void setDefault();
    void doComboBoxTextChanged();

private:
    void retranslate();
    void fillLanguages(int current);
    void showFolder(KvFileComboBox* box, const QString& folder);
    // False (and the user told) when the chosen language's file does not load.
    bool applyLanguage();

    QLabel* label_2;
    QLabel* label;
    QLabel* label_3;
    QLabel* label_4;
    QLabel* label_5;
    QRadioButton* aviradiobtn;
    QRadioButton* mp4radiobtn;
    QComboBox* languagecomboBox;
    QComboBox* maxFileSizeBox;
    KvFileComboBox* configfilepictureBox;
    KvFileComboBox* configfilevideoBox;
    QCheckBox* neverWriteBox;
    QPushButton* configdefaultButton;
    QPushButton* m_pBtnSave;
};
