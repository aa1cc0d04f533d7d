#pragma once
// Everything modal the window shows goes through this interface, so tests can stand in for
// the user and see what would have been shown.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class QDialog;

namespace korv {

// The captions of the buttons of a question (Yes, No) and of a choice (OK, Cancel), in the
// window's language.
struct DialogButtonTexts {
    QString yes, no, ok, cancel;
};

class ModalUi {
public:
    virtual ~ModalUi() = default;
    // The window's language changed: questions and choices caption their buttons so.
    virtual void setButtonTexts(const DialogButtonTexts& texts) { (void)texts; }
    // A plain message box: OK only, no icon, captioned with the application title.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // An error box: error icon, captioned with the application title. The text is shown as
    // given; use errorBoxText() to add the closing full stop.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A file-open dialog; nullopt when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title,
                                            const QString& initialFolder,
                                            const QString& filter) = 0;
    // A folder browser with a title and a preselected folder; nullopt when cancelled.
    virtual std::optional<QString> browseFolder(QWidget* parent, const QString& title,
                                                const QString& preselected) = 0;
    // Asks the system to open a web address (only http and https are passed on). False when
    // no browser took it; nothing is reported.
    virtual bool openWebAddress(const QString& address) = 0;
    // Shows a dialog modally and returns its result.
    virtual int execDialog(QDialog* dialog) = 0;
    // A question with the buttons Yes and No, captioned with the application title; true for
    // Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // The choice of one of the items (a list, OK and Cancel); the index chosen, nullopt when
    // cancelled.
    virtual std::optional<int> chooseItem(QWidget* parent, const QString& text,
                                          const QStringList& items) = 0;
};

// The text of an error box: a full stop is appended when the last character sorts after ".".
QString errorBoxText(const QString& message);

// The real dialogs.
class QtModalUi : public ModalUi {
public:
    void setButtonTexts(const DialogButtonTexts& texts) override { buttonTexts_ = texts; }
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title,
                                    const QString& initialFolder, const QString& filter) override;
    std::optional<QString> browseFolder(QWidget* parent, const QString& title,
                                        const QString& preselected) override;
    bool openWebAddress(const QString& address) override;
    int execDialog(QDialog* dialog) override;
    bool askYesNo(QWidget* parent, const QString& text) override;
    std::optional<int> chooseItem(QWidget* parent, const QString& text,
                                  const QStringList& items) override;

private:
    DialogButtonTexts buttonTexts_; // empty: the toolkit's own captions
};

} // namespace korv
