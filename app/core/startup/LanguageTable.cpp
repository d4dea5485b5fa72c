/*
 * Process-wide table of numbered texts behind one mutex. read parses a file without the lock, and
 * set replaces the whole list under it. load combines the two, so a file that cannot be opened
 * empties the table. text, size and clear lock too, so lookups from several threads see either the
 * old list or the new one. The free functions map language codes to file names and locales.
 */
#include "LanguageTable.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QXmlStreamReader>

namespace {

QMutex& tableLock() {
    static QMutex lock;
    return lock;
}

QStringList& entries() {
    static QStringList list;
    return list;
}

}  // namespace

bool LanguageTable::load(const QString& path) {
    // An unopenable file yields an empty list here, so the previous table is replaced and never
    // kept.
    const std::optional<QStringList> loaded = read(path);
    set(loaded.value_or(QStringList()));
    return loaded.has_value();
}

std::optional<QStringList> LanguageTable::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QStringList loaded;
    // Each "string" element is an entry, also one inside another; an entry's text is all the text
    // inside it, nested elements included, so the open entries all collect what is read.
    QXmlStreamReader xml(&file);
    // Indices of the entries not yet closed, outermost first. For
    // <string>a<string>b</string>c</string>, entry 0 collects "abc" and entry 1 collects "b".
    QList<int> open;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string")) {
            // The index is reserved when the element opens, so entries are numbered in document
            // order of their start tags.
            open.append(loaded.size());
            loaded.append(QString());
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("string")) {
            open.removeLast();
        } else if (token == QXmlStreamReader::Characters) {
            for (const int entry : open) {
                loaded[entry] += xml.text();
            }
        }
    }
    // The entries before the fault still serve; the rest of the texts stay empty.
    if (xml.hasError()) {
        qWarning().noquote() << "language file" << path << "is damaged at line" << xml.lineNumber() << ":"
                             << xml.errorString();
    }
    return loaded;
}

void LanguageTable::set(const QStringList& list) {
    QMutexLocker locker(&tableLock());
    entries() = list;
}

QString LanguageTable::text(int number) {
    QMutexLocker locker(&tableLock());
    // Negative or too-large numbers give an empty text instead of failing.
    return number >= 0 && number < entries().size() ? entries().at(number) : QString();
}

int LanguageTable::size() {
    QMutexLocker locker(&tableLock());
    return entries().size();
}

void LanguageTable::clear() {
    QMutexLocker locker(&tableLock());
    entries().clear();
}

QString languageFileName(int languageCode) {
    switch (languageCode) {
        case 1:
            return QStringLiteral("/Language/ENU.xml");
        case 2048:
            return QStringLiteral("/Language/KOR.xml");
        default:
            // Unknown codes give an empty name, which callers see as no language file.
            return {};
    }
}

QString qtCatalogueFileName(int languageCode) {
    // Only Korean has a Qt catalogue; every other code gets an empty name.
    return languageCode == 2048 ? QStringLiteral("/qt_ko.qm") : QString();
}

QLocale localeOfLanguage(int languageCode) {
    // Any code other than 2048, including unknown ones, falls back to English.
    return QLocale(languageCode == 2048 ? QLocale::Korean : QLocale::English);
}
