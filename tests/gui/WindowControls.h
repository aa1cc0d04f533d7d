/*
 * Looks up a fixed list of named child widgets and actions once, while the struct is being built,
 * and keeps typed pointers to them. Each field's initialiser calls find, which searches the window
 * given to the constructor, so the window's children must exist by then. A name that is absent, or
 * present with another type, ends the program through qFatal, even if the test never uses that
 * field.
 */
#pragma once
// The window's controls by their object names, for tests that look at many of them.

#include "app/FormatRadioButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// Owns nothing: the window must outlive this object, and the pointers dangle once their controls
// are deleted.
struct WindowControls {
    explicit WindowControls(const QWidget& window) : window_(window) {}

    // findChild searches the whole tree below the window and also accepts subclasses of T.
    template <typename T> T* find(const char* name) const {
        T* found = window_.findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no control %s", name);
        return found;
    }

private:
    // Must stay declared before the controls: members are initialised in declaration order, and
    // find reads this reference.
    const QWidget& window_;

public:
// KORV_CONTROL(QLabel, Label1) becomes QLabel* const Label1 = find<QLabel>("Label1"), so the field
// name must equal the object name.
#define KORV_CONTROL(Type, name) Type* const name = find<Type>(#name);
    KORV_CONTROL(QTabWidget, PageControl1)
    KORV_CONTROL(QWidget, TabSheet1)
    KORV_CONTROL(QMenuBar, MainMenu1)
    KORV_CONTROL(QMenu, Options1)
    KORV_CONTROL(QAction, UK)
    KORV_CONTROL(QAction, NL1)
    KORV_CONTROL(QAction, DE1)
    KORV_CONTROL(QAction, About2)
    KORV_CONTROL(QLabel, Label1)
    KORV_CONTROL(QLabel, Label2)
    KORV_CONTROL(QLabel, Label23)
    KORV_CONTROL(QLabel, Label24)
    KORV_CONTROL(QFrame, Panel1)
    KORV_CONTROL(FormatRadioButton, LMDRadioButton1)
    KORV_CONTROL(FormatRadioButton, LMDRadioButton2)
    KORV_CONTROL(FormatRadioButton, LMDRadioButton3)
    KORV_CONTROL(QLabel, Label3)
    KORV_CONTROL(QLineEdit, Edit1)
    KORV_CONTROL(QPushButton, Button3)
    KORV_CONTROL(QLabel, Label4)
    KORV_CONTROL(QLabel, Label8)
    KORV_CONTROL(QListWidget, ListBox3)
    KORV_CONTROL(QPushButton, Button1)
    KORV_CONTROL(QLabel, Label6)
    KORV_CONTROL(QLabel, Label7)
    KORV_CONTROL(QListWidget, ListBox2)
    KORV_CONTROL(QListWidget, ListBox1)
    KORV_CONTROL(QPushButton, Button5)
    KORV_CONTROL(QLabel, Label9)
    KORV_CONTROL(QLabel, Label10)
    KORV_CONTROL(QListWidget, ListBox4)
    KORV_CONTROL(QLineEdit, BibleName)
    KORV_CONTROL(QLineEdit, BibleLanguage)
    KORV_CONTROL(QPushButton, Button2)
    KORV_CONTROL(QLabel, Label11)
    KORV_CONTROL(QLineEdit, BoekAfko)
    KORV_CONTROL(QLabel, Label21)
    KORV_CONTROL(QLineEdit, Taalkeus)
    KORV_CONTROL(QLabel, Label12)
    KORV_CONTROL(QLineEdit, Edit2)
    KORV_CONTROL(QCheckBox, CheckBox1)
    KORV_CONTROL(QPushButton, Button4)
    KORV_CONTROL(QFrame, LMDSimplePanel1)
    KORV_CONTROL(QLabel, Label14)
    KORV_CONTROL(QLabel, Label15)
    KORV_CONTROL(QLabel, Label16)
    KORV_CONTROL(QLabel, Label17)
    KORV_CONTROL(QLabel, Label18)
    KORV_CONTROL(QLabel, Label19)
    KORV_CONTROL(QPlainTextEdit, tekst)
    KORV_CONTROL(QLabel, Label20)
    KORV_CONTROL(QLabel, Label22)
    KORV_CONTROL(QPushButton, BitBtn1)
#undef KORV_CONTROL
};
