// The bible-import program (see cli/BibleImport.h).
#include "cli/BibleImport.h"

int main(int argc, char* argv[]) {
    return korv::runBibleImport(argc, argv);
}
