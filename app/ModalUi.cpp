/*
 * Puts up the program's dialogs with Qt and turns the user's answer into a plain value: a bool, an
 * index, or a path in the platform's own notation. Giving up a file, folder or choice dialog
 * yields nullopt, so callers need no dialog codes. Messages and errors share one box builder.
 * Questions and choices read buttonTexts_ when they are built, so captions set by setButtonTexts()
 * count from the next dialog on.
 */
#include "app/ModalUi.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace korv {

// The comparison is by character code: a closing letter or digit sorts after "." (0x2E) and gets a
// full stop, while "." itself and "!" (0x21) stay as they are. The test for empty text has to come
// first, because back() needs a character.
QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    // Without this the box guesses the format, and a message holding something like "<b>" would be
    // shown as markup instead of as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Lesser messages are dropped; a fatal one is raised again, so the program does not end
    // without its reason.
    if (type == QtFatalMsg)
        qFatal("%s", qPrintable(message));
}

} // namespace

void QtModalUi::showMessage(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::NoIcon, text);
}

void QtModalUi::showError(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, text);
}

std::optional<QString> QtModalUi::openFile(QWidget* parent, const QString& title,
                                           const QString& initialFolder, const QString& filter) {
    QFileDialog dialog(parent, title, initialFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // An accepted dialog with nothing selected counts as cancelled, which also keeps constFirst()
    // off an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

std::optional<QString> QtModalUi::browseFolder(QWidget* parent, const QString& title,
                                               const QString& preselected) {
    const QString folder = QFileDialog::getExistingDirectory(parent, title, preselected);
    // The toolkit reports a cancelled folder dialog as an empty string.
    if (folder.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(folder);
}

bool QtModalUi::openWebAddress(const QString& address) {
    // Strict parsing rejects a malformed address instead of repairing it. A bare host name fails
    // below for want of a scheme, and a local file for its scheme.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return false;
    // The toolkit warns on standard error when it finds no browser; the caller tells the user
    // instead.
    const QtMessageHandler previous = qInstallMessageHandler(quietHandler);
    const bool opened = QDesktopServices::openUrl(url);
    // The handler is process-wide, so it is put back whether or not the browser opened; otherwise
    // later warnings from the whole program would vanish.
    qInstallMessageHandler(previous);
    return opened;
}

int QtModalUi::execDialog(QDialog* dialog) {
    return dialog->exec();
}

bool QtModalUi::askYesNo(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // Enter answers Yes; Escape or closing the box counts as No, the one button with a rejecting
    // role.
    box.setDefaultButton(QMessageBox::Yes);
    if (!buttonTexts_.yes.isEmpty())
        box.button(QMessageBox::Yes)->setText(buttonTexts_.yes);
    if (!buttonTexts_.no.isEmpty())
        box.button(QMessageBox::No)->setText(buttonTexts_.no);
    return box.exec() == QMessageBox::Yes;
}

std::optional<int> QtModalUi::chooseItem(QWidget* parent, const QString& text,
                                         const QStringList& items) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QGuiApplication::applicationDisplayName());
    dialog.setLabelText(text);
    // A long question wraps instead of stretching the box across the screen, in lines of
    // about sixty characters.
    if (auto* label = dialog.findChild<QLabel*>()) {
        label->setWordWrap(true);
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 60);
    }
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (!buttonTexts_.ok.isEmpty())
        dialog.setOkButtonText(buttonTexts_.ok);
    if (!buttonTexts_.cancel.isEmpty())
        dialog.setCancelButtonText(buttonTexts_.cancel);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog returns the text, not its position, so the position is looked up: "B" from A, B,
    // C gives 1. Items with equal text all give the index of the first, and with no items nothing
    // matches, which gives nullopt.
    const auto index = items.indexOf(dialog.textValue());
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

} // namespace korv
