// The pages' behaviour: format choice, book names and bible files, the run and its progress.
#include "app/Unit1.h"

#include <QEvent>
#include <QKeyEvent>

std::optional<korv::SourceFormat> TForm1::chosenFormat() const { return std::nullopt; }
void TForm1::LoadBookNameListsFromPage() {}
void TForm1::ListBibleFiles() {}
void TForm1::ConvertBible() {}
void TForm1::LMDRadioButton1Click() {}
void TForm1::LMDRadioButton2Click() {}
void TForm1::LMDRadioButton3Click() {}
void TForm1::Label2Click() {}
void TForm1::Label23Click() {}
void TForm1::Label24Click() {}
void TForm1::LMDRadioButton1MouseEnter() {}
void TForm1::LMDRadioButton2MouseEnter() {}
void TForm1::LMDRadioButton3MouseEnter() {}
void TForm1::LMDRadioButton1MouseExit() {}
void TForm1::LMDRadioButton2MouseExit() {}
void TForm1::LMDRadioButton3MouseExit() {}
void TForm1::Button3Click() {}
void TForm1::Button1Click() {}
void TForm1::ListBox4Click() {}
void TForm1::ListBox1Click() {}
void TForm1::BookNameEditKeyPress(QKeyEvent*) {}
void TForm1::BookNameEditExit() {}
void TForm1::ListBox1Exit() {}
void TForm1::ListBox2Click() {}
void TForm1::Button5Click() {}
void TForm1::Button2Click() {}
void TForm1::Button4Click() {}
void TForm1::BitBtn1Click() {}
void TForm1::connectPages() {}
bool TForm1::pagesEventFilter(QObject*, QEvent*) { return false; }
void TForm1::cancelRunAndCloseLater() {}
