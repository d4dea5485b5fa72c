/*
 * Lays out the about dialog on a three-column grid. The 48-pixel application icon spans the first
 * two rows, translated captions fill column 1, and column 2 holds the values after ":  ". Those
 * values are the running executable's file name and the configured version and build time.
 */
#include "Widget_About.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "AppConfig.h"
#include "LanguageTable.h"
#include "Skin.h"

namespace {

constexpr int kNameText = 43;
constexpr int kVersionText = 44;

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

Widget_About::Widget_About(QWidget* parent) : Widget_DialogBase(parent) {
    setObjectName("Mydialogwidget");
    resize(360, 179);

    auto* icon = namedLabel("m_LabIcon", QString(), this);
    icon->setFixedSize(48, 48);
    // The pixmap is scaled to the fixed 48-by-48 label, whatever the size of the file.
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(Skin::iconFile("app.png")));

    const AppConfig& config = AppConfig::instance();
    // The name is taken from the executable's file name, so a renamed program shows its new name.
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 24, 12);
    grid->setHorizontalSpacing(12);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(namedLabel("m_NameLab", LanguageTable::text(kNameText), this), 0, 1);
    grid->addWidget(namedLabel("m_LabName", ":  " + programName, this), 0, 2);
    grid->addWidget(namedLabel("m_VersionLab", LanguageTable::text(kVersionText), this), 1, 1);
    grid->addWidget(namedLabel("m_LabVersion", ":  " + config.version + "  " + config.buildTime, this), 1, 2);
    // An empty label on row 2, with that row stretched, pushes the two text rows to the top.
    // Stretching column 2 gives the values the spare width.
    grid->addWidget(new QLabel(this), 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}
