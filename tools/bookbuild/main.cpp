// bookbuild <opening lines> <output directory>: writes patindex.dat and
// patdata.dat, the engine's opening book, into the directory.
#include <cstdio>
#include <cstring>
#include <string>

#include "book/book.h"
#include "book_builder.h"

const char kUsage[] = "usage: bookbuild <opening lines> <output directory>\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CShogiBookBuilder builder;
    std::string dir = argv[2];
    // An empty directory stays empty, so the files go to the working directory and not to "/".
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string index = dir + kBookIndexFile, data = dir + kBookDataFile;
    // The order matters: Write needs the records AddFile gathered, and Verify reads what Write put
    // on disk. The first failure stops the chain, so Error() belongs to the step that failed.
    if (!builder.AddFile(argv[1]) || !builder.Write(index, data) || !builder.Verify(index, data)) {
        std::fprintf(stderr, "bookbuild: %s\n", builder.Error().c_str());
        return 1;
    }
    std::printf("bookbuild: %zu lines, %d positions, %d moves ->", builder.Lines().size(),
                builder.PositionCount(), builder.MoveCount());
    std::printf(" %s, %s\n", index.c_str(), data.c_str());
    std::printf("bookbuild: lines by set-up:");
    // Goes through every code between the two ends, so a set-up without opening lines is listed
    // with 0.
    for (int setup = Hv_handicap_even; setup <= Hv_handicap_bare_king; ++setup) {
        std::printf(" %d:%d", setup, builder.LineCount(setup));
    }
    std::printf("\n");
    return 0;
}
