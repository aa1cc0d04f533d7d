/*
 * Swaps a single translator in and out of the application as the language changes. follow() undoes
 * the previous installation, then takes the first folder whose file loads. installed_ records
 * whether the application holds the translator; the destructor and fileInForce() rely on it.
 */
#include "app/ToolkitTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace korv {

QStringList toolkitTranslationFolders(const QString& executablePath) {
    QStringList folders;
    if (!executablePath.isEmpty())
        folders << QFileInfo(executablePath).absolutePath();
    const QString toolkit = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!toolkit.isEmpty() && !folders.contains(toolkit))
        folders << toolkit;
    return folders;
}

ToolkitTexts::ToolkitTexts(QString executablePath)
    : executablePath_(std::move(executablePath)), translator_(std::make_unique<QTranslator>()) {}

ToolkitTexts::~ToolkitTexts() {
    if (installed_)
        QCoreApplication::removeTranslator(translator_.get());
}

void ToolkitTexts::follow(UiLanguageCode language) {
    if (installed_) {
        QCoreApplication::removeTranslator(translator_.get());
        installed_ = false;
    }
    // Must come after the removal above, because the assignment destroys the old translator.
    translator_ = std::make_unique<QTranslator>();
    const QString name = language == UiLanguageCode::NL   ? u"qtbase_nl"_s
                         : language == UiLanguageCode::DE ? u"qtbase_de"_s
                                                          : QString();
    if (name.isEmpty())
        return;
    for (const QString& folder : toolkitTranslationFolders(executablePath_)) {
        // The first file that loads ends the search, even if installing it fails; installed_ is
        // then false and fileInForce() returns an empty string.
        if (translator_->load(name, folder)) {
            installed_ = QCoreApplication::installTranslator(translator_.get());
            return;
        }
    }
}

QString ToolkitTexts::fileInForce() const {
    return installed_ ? translator_->filePath() : QString();
}

} // namespace korv
