#pragma once
// Page 4 of the wizard: the run of the bible page 3 handed on, with the verse being written,
// how much of the bible has been read, and at the end what the run wrote or, after a failure,
// why it stopped and what stands.

#include "app/ConfirmedBible.h"
#include "app/PageContext.h"
#include "conversion/ConvertBible.h"

#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

class RunPage : public QWidget {
    Q_OBJECT

public:
    RunPage(PageContext& context, QWidget* parent = nullptr);

    // Converts the bible; an error ends it and is thrown on, in the user's words.
    void run(const ConfirmedBible& bible, const korv::ImportFields& fields);
    // Page 3 changed: nothing of a run made from what it held stays shown.
    void forget();
    void speak(); // the result line or the failure in the language in force

    bool runInProgress() const { return context_.runInProgress; }
    // The title the last run found (the log's name when the next bible gives none).
    const QString& bibleTitle() const { return bibleTitle_; }

signals:
    void runStarted();
    void runEnded();
    void closeRequested();

private:
    // A run that failed: its reason, then what stands (the earlier bible, the book names saved
    // before), in the language in force.
    struct FailedRun {
        std::function<QString()> reason; // in the language in force
        bool fileChanged = false;        // the bible file changed since step 2
        korv::StoppedImport stopped;
    };
    void build();
    FailedRun failedRun(const ConfirmedBible& confirmed, std::function<QString()> reason) const;
    QString failedRunText(const FailedRun& failed) const;
    QString runOutcomeText(const korv::ConversionResult& result) const;
    void showRunOutcome();
    void showRunFailure();

    PageContext& context_;
    QFrame* panel_ = nullptr;   // LMDSimplePanel1
    QLabel* book_ = nullptr;    // Label17
    QLabel* chapter_ = nullptr; // Label18
    QLabel* verse_ = nullptr;   // Label19
    QProgressBar* progress_ = nullptr;
    QPlainTextEdit* text_ = nullptr; // tekst
    QLabel* ready_ = nullptr;        // Label20
    QLabel* outcome_ = nullptr;      // Label22
    QLabel* failure_ = nullptr;      // RunFailureText
    QString bibleTitle_;
    std::optional<korv::ConversionResult> runResult_; // the run shown, if it ended well
    std::optional<FailedRun> runFailure_;
};
