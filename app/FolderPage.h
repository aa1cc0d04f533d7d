#pragma once
// Page 1 of the wizard: the source format (with its download page, opened once), the folder
// the download was unpacked into and what it holds, and "Next", which checks that the folder
// holds what the format needs (offering to unpack a zip first) and hands on the import job.

#include "app/PageContext.h"
#include "conversion/ImportJob.h"
#include "conversion/SourceFormat.h"

#include <QWidget>

#include <optional>
#include <vector>

class FormatRadioButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FolderPage : public QWidget {
    Q_OBJECT

public:
    FolderPage(PageContext& context, QWidget* parent = nullptr);

    std::optional<korv::SourceFormat> chosenFormat() const;
    QString folder() const;
    void setFolder(const QString& folder);
    // Lists the folder shown, with "Available files in" and the folder above the list.
    void listFolderFiles();
    // The line above the list, in the language in force, for the folder shown.
    void showFolderLine();
    // Whether each format's download page has been offered since start (in the order of
    // SourceFormat::all()).
    const std::vector<bool>& downloadPageOpened() const { return downloadPageOpened_; }
    // The page's own texts in the language in force (the language routine sets the others).
    void speak();

signals:
    // The format or the folder changed: what later pages made of them is gone.
    void changed();
    // Next found what the format needs in the folder.
    void accepted(const korv::ImportJob& job);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void selectFormat(korv::SourceFormat format);
    void showInstructions();
    void showHoverLook(korv::SourceFormat format, bool hovered);
    void browse();
    void next();
    QString whatTheFolderLacks(const korv::ImportJob& job) const;
    QString whatTheFolderHolds(korv::SourceFormat format, const QString& folder) const;
    void takeUnpackedZip(const QString& zipPath);
    FormatRadioButton* button(korv::SourceFormat format) const;

    PageContext& context_;
    // One of each per format, in the order of SourceFormat::all().
    std::vector<QString> downloadAddresses_;
    std::vector<bool> downloadPageOpened_;
    std::vector<bool> downloadPageFailed_;
    std::vector<FormatRadioButton*> formatButtons_;
    std::vector<QLabel*> formatLabels_;
    QLabel* instructions_ = nullptr; // Label4
    QLabel* folderLine_ = nullptr;   // Label8
    QLineEdit* folder_ = nullptr;    // Edit1
    QListWidget* entries_ = nullptr; // ListBox3
    QPushButton* next_ = nullptr;    // Button1
};
