#pragma once
// Stands in for the user in window tests: records what would have been shown and gives the
// answers a test prepared.

#include "app/ModalUi.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FakeModalUi : public korv::ModalUi {
public:
    struct FileRequest {
        QString title, initialFolder, filter;
    };

    QStringList messages;
    QStringList errors;
    QList<FileRequest> fileRequests;
    QStringList folderRequests; // the preselected folders
    QStringList folderTitles;   // the folder browser's titles
    bool browserOpens = true;   // false: no browser takes the download pages
    QStringList webAddresses;
    QList<QDialog*> dialogs;

    std::optional<QString> fileAnswer;   // nullopt: the dialog is cancelled
    std::optional<QString> folderAnswer; // nullopt: the browser is cancelled
    int dialogResult = QDialog::Accepted;

    void showMessage(QWidget*, const QString& text) override { messages << text; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    std::optional<QString> openFile(QWidget*, const QString& title, const QString& initialFolder,
                                    const QString& filter) override {
        fileRequests << FileRequest{title, initialFolder, filter};
        return fileAnswer;
    }
    std::optional<QString> browseFolder(QWidget*, const QString& title,
                                        const QString& preselected) override {
        folderTitles << title;
        folderRequests << preselected;
        return folderAnswer;
    }
    bool openWebAddress(const QString& address) override {
        webAddresses << address;
        return browserOpens;
    }
    int execDialog(QDialog* dialog) override {
        dialogs << dialog;
        return dialogResult;
    }
    korv::DialogButtonTexts buttonTexts; // the captions the window gave last
    void setButtonTexts(const korv::DialogButtonTexts& texts) override { buttonTexts = texts; }
    QStringList questions;               // the questions asked
    bool yesAnswer = true;               // the answer to every question
    QList<bool> yesAnswers;              // answers taken first, one per question
    QStringList choiceTexts;             // the texts above the lists to choose from
    QList<QStringList> choiceItems;      // the lists
    std::optional<int> choiceAnswer = 0; // nullopt: the choice is cancelled
    bool askYesNo(QWidget*, const QString& text) override {
        questions << text;
        return yesAnswers.isEmpty() ? yesAnswer : yesAnswers.takeFirst();
    }
    std::optional<int> chooseItem(QWidget*, const QString& text,
                                  const QStringList& items) override {
        choiceTexts << text;
        choiceItems << items;
        return choiceAnswer;
    }
};
