// The bible-import program (see cli/BibleImport.h).
#include "cli/BibleImport.h"

#include <QByteArray>
#include <QtGlobal>

int main(int argc, char* argv[]) {
    // A run matches each of its few patterns (file names, the XML declaration) a handful of
    // times: compiling each to machine code first costs more than it saves. Read by Qt once,
    // before the first pattern; a value the user set stays.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
    return korv::runBibleImport(argc, argv);
}
