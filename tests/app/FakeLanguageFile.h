// Language files written by a test: entry N is whatever the test makes of N, so a widget's text tells
// which file and which entry it came from.
#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>
#include <functional>

inline bool writeLanguageFile(const QString& path, int entries, const std::function<QString(int)>& textOf) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts>\n";
    for (int i = 0; i < entries; ++i)
        out << "  <string>" << textOf(i) << "</string>\n";
    out << "</texts>\n";
    return true;
}
