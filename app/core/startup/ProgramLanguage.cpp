/*
 * Switches the program's language as one step across the text table, an installed Qt translator
 * and the default QLocale. Language files are looked up under a folder held in a function-local
 * static; while it is empty, the executable's folder is used. readTable treats a code with no file
 * name, a file that does not read, or an empty table as failure, so loads answers exactly what
 * switchTo accepts. The one installed translator is owned by another static: switchCatalogue
 * releases it before loading the next, and releaseCatalogue must run while QCoreApplication still
 * exists.
 */
#include "ProgramLanguage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTranslator>
#include <memory>

#include "LanguageTable.h"

namespace {

QString& chosenFolder() {
    static QString folder;
    return folder;
}

std::unique_ptr<QTranslator>& installedCatalogue() {
    static std::unique_ptr<QTranslator> catalogue;
    return catalogue;
}

std::optional<QStringList> readTable(int code) {
    const QString file = languageFileName(code);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QStringList> table = LanguageTable::read(ProgramLanguage::folder() + file);
    if (table && table->isEmpty()) {
        return std::nullopt;
    }
    return table;
}

// Releasing first means that a language with no catalogue, or a catalogue that fails to load,
// leaves no translator installed at all, so the previous language's Qt texts never linger.
void switchCatalogue(int code) {
    ProgramLanguage::releaseCatalogue();
    const QString file = qtCatalogueFileName(code);
    if (file.isEmpty()) {
        return;
    }
    auto catalogue = std::make_unique<QTranslator>();
    const QString path = ProgramLanguage::folder() + file;
    const bool loaded = catalogue->load(path);
    qInfo().noquote() << "Qt catalogue:" << path << (loaded ? "loaded" : "not loaded");
    if (!loaded) {
        return;
    }
    // Installing sends every widget a language-change event, so Qt's own dialogs follow at once.
    QCoreApplication::installTranslator(catalogue.get());
    // The static takes ownership only after a successful load, keeping the installed translator
    // alive until releaseCatalogue removes it.
    installedCatalogue() = std::move(catalogue);
}

}  // namespace

namespace ProgramLanguage {

QString folder() {
    return chosenFolder().isEmpty() ? QDir(QCoreApplication::applicationDirPath()).absolutePath() : chosenFolder();
}

void setFolder(const QString& folder) {
    chosenFolder() = folder;
}

bool loads(int code) {
    return readTable(code).has_value();
}

bool switchTo(int code) {
    const std::optional<QStringList> table = readTable(code);
    if (!table) {
        return false;
    }
    // The table changes before the catalogue and the locale, and a catalogue that does not load
    // still lets switchTo return true.
    LanguageTable::set(*table);
    switchCatalogue(code);
    QLocale::setDefault(localeOfLanguage(code));
    return true;
}

void releaseCatalogue() {
    if (installedCatalogue()) {
        QCoreApplication::removeTranslator(installedCatalogue().get());
        installedCatalogue().reset();
    }
}

}  // namespace ProgramLanguage
