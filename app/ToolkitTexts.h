#pragma once
// The toolkit's own texts (the buttons of its dialogs, the context menu of a text field:
// "Undo", "Copy" ...) in the window's language, from the toolkit's translation files. They are
// looked for beside the program first, where the Windows package puts them, then where the
// toolkit keeps them.

#include "texts/LanguageTexts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace korv {

// The folders searched for the translation files, in order: the program's own folder, then
// the toolkit's translations folder.
QStringList toolkitTranslationFolders(const QString& executablePath);

class ToolkitTexts {
public:
    explicit ToolkitTexts(QString executablePath);
    ~ToolkitTexts();
    ToolkitTexts(const ToolkitTexts&) = delete;
    ToolkitTexts& operator=(const ToolkitTexts&) = delete;

    // Switches the toolkit's texts to language: English is the toolkit's own; for Dutch and
    // German their file is loaded and installed. Where no file is found, the toolkit stays
    // English. Widgets made after the switch show the new texts.
    void follow(UiLanguageCode language);
    // The file in force, empty while the toolkit speaks English.
    QString fileInForce() const;

private:
    QString executablePath_;
    std::unique_ptr<QTranslator> translator_;
    bool installed_ = false;
};

} // namespace korv
