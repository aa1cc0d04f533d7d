#pragma once
// Page 3 of the wizard: the abbreviation, language and copyright of the bible page 2
// confirmed, the no-spaces box, and a check of the bible with three verses as they will be
// stored. Next asks before a bible of the same name is replaced and hands on the run.

#include "app/ConfirmedBible.h"
#include "app/PageContext.h"
#include "conversion/BibleCheck.h"
#include "sources/UnboundReader.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class ConfirmPage : public QWidget {
    Q_OBJECT

public:
    ConfirmPage(PageContext& context, QWidget* parent = nullptr);

    // Entered from page 2's Next: the fields from the bible's proposals (kept as the user left
    // them when keep), then the check.
    void enter(const ConfirmedBible& bible, bool keep);
    // Page 2 changed: the bible, its proposals and its check are gone.
    void forget();
    void speak(); // the check in the language in force

    // ---- for the tests ------------------------------------------------------------------
    QString bibleKey() const; // of the bible confirmed; empty when none is
    // What page 2 found in the confirmed Unbound verse file (nullptr when there is none).
    const korv::UnboundFileFacts* unboundFile() const;
    // The check of the confirmed bible (nullptr before one, or when it failed).
    const korv::BibleCheckResult* checkResult() const {
        return checkResult_ ? &*checkResult_ : nullptr;
    }

signals:
    // A field changed: what page 4 made of them is gone.
    void changed();
    void runRequested(const ConfirmedBible& bible, const korv::ImportFields& fields);

private:
    void build();
    korv::ImportFields fields() const;
    void resetFields();
    void check();
    void showCheck();
    void next();

    PageContext& context_;
    QLineEdit* abbreviation_ = nullptr; // BoekAfko
    QLineEdit* language_ = nullptr;     // Taalkeus
    QLineEdit* copyright_ = nullptr;    // Edit2
    QCheckBox* noSpaces_ = nullptr;     // CheckBox1
    QLabel* summary_ = nullptr;
    QLabel* detailsLabel_ = nullptr;
    QListWidget* details_ = nullptr;
    QLabel* previewLabel_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;

    std::optional<ConfirmedBible> confirmed_;
    std::optional<korv::BibleCheckResult> checkResult_;
    korv::ErrorText checkFailure_; // why the bible could not be checked
};
