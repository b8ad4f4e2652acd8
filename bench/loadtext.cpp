// The load path alone, as a process of its own: reads one UTF-8 file into a text store and
// exits. The text store benchmark runs it beside iconv and reads the time and peak memory of
// each process from the system. "--no-huge-pages" loads without the huge-page advice.

#include "engine/text/chars/textcoding.h"
#include "engine/text/store/memostrings.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-huge-pages") == 0)
            SetTextHugePageAdvice(false);
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: korvex_loadtext [--no-huge-pages] FILE\n");
        return 2;
    }
    try {
        TSyntMemoStrings s;
        s.SkipSignature = true; // UTF-8 without a mark, as the document layer detects it
        s.TextCoding = tcUTF8;
        s.LoadFromFile(QString::fromLocal8Bit(path));
        return s.Count() > 0 ? 0 : 1;
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
}
