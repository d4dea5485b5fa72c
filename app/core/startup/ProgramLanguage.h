// The language the program shows: its text table, Qt's own catalogue (for Qt's dialogs) and the default
// locale (day and month names), switched together.
#pragma once

#include <QString>

namespace ProgramLanguage {

// The folder that holds Language/ and the Qt catalogue: the executable's folder unless set.
QString folder();
// Points the program at another folder (the program's tests use their own language files).
void setFolder(const QString& folder);

// Whether the language file of `code` opens and holds at least one text; offering a language whose file
// does not would blank every text of the program.
bool loads(int code);

// Loads the language file of `code` into a fresh table first; when that fails nothing changes and the
// answer is false. Otherwise the table, the Qt catalogue (removed for a language without one) and the
// default locale switch to `code`. A catalogue that does not load leaves Qt's own texts in English.
bool switchTo(int code);

// Removes the Qt catalogue from the application; call before the application object goes.
void releaseCatalogue();

}  // namespace ProgramLanguage
