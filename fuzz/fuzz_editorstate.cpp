// The editor-state side file read into an editor: whatever the file says, nothing it restores
// lies outside the text (caret, selection, column block, top line, markers, bookmarks, user
// ranges), and going to each marker it loads keeps the view inside the text as well.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/store/memostrings.h"
#include "fuzzsupport.h"
#include "platform/core/exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Inside(TCustomSyntaxMemo &Memo)
{
    const int length = Memo.TextLength();
    const int lastLine = std::max(Memo.Lines()->Count() - 1, 0);
    const QPoint caret = Memo.CaretPos();
    if (caret.y() < 0 || caret.y() > lastLine || caret.x() < 0
        || caret.x() > Memo.LineLength(caret.y()))
        return false;
    if (Memo.SelStart() < 0 || Memo.SelLength() < 0 || Memo.SelStart() + Memo.SelLength() > length)
        return false;
    if (Memo.SelRect().bottom() > lastLine || Memo.TopLine() > lastLine)
        return false;
    for (int i = 0; i < Memo.MarkerCount(); ++i) {
        const TMarker *m = Memo.Markers(i);
        if (m->Position() < 0 || m->Position() > length || m->CaretPos().y() > lastLine)
            return false;
    }
    for (int i = 0; i <= 9; ++i)
        if (Memo.GetBookmark(i) > length)
            return false;
    for (int i = 0; i < Memo.UserRanges()->Count(); ++i) {
        const TUserRange *r = Memo.UserRanges()->Items(i);
        if (r->StartPos() < 0 || r->StartPos() >= r->EndPos() || r->EndPos() > length)
            return false;
    }
    return true;
}

// The view after going to a marker: the top line in the text, the horizontal scroll within the
// widest line.
bool ViewInside(TCustomSyntaxMemo &Memo)
{
    const int lastLine = std::max(Memo.Lines()->Count() - 1, 0);
    int widest = 0;
    for (int y = 0; y <= lastLine; ++y)
        widest = std::max(widest, Memo.LineLength(y));
    return Memo.TopLine() >= 0 && Memo.TopLine() <= lastLine && Memo.ScrollPosX() >= 0
        && Memo.ScrollPosX() <= widest;
}

const QString kText = QStringLiteral("first line\r\n\tsecond\r\nthird and last");

// One editor serves every input: making an editor costs far more than reading a state file.
// Each input first gets the editor back as it was made, so that it runs as on a fresh one.
class TReusedEditor
{
public:
    TReusedEditor()
    {
        FMemo.SetOptions(FMemo.Options() | TCustomSyntaxMemo::soEnableBlockSel);
        FMemo.SetSaveState(TCustomSyntaxMemo::TSaveStateOptions::fromInt(0x7FF));
        FWordWrap = FMemo.WordWrap();
        FNonPrinted = FMemo.NonPrinted()->Visible();
        FDisableFolding = FMemo.DisableFolding();
        FSelectMode = FMemo.SelectMode();
    }

    TCustomSyntaxMemo &Fresh()
    {
        FMemo.UserRanges()->Clear();
        FMemo.ClearBookmarks();
        while (FMemo.CollectMarker()) {}
        FMemo.SetWordWrap(FWordWrap);
        FMemo.NonPrinted()->SetVisible(FNonPrinted);
        FMemo.SetDisableFolding(FDisableFolding);
        FMemo.SetSelectMode(FSelectMode);
        FMemo.Lines()->SetTextStr(kText);
        FMemo.ResetSelection();
        FMemo.SetCaretPos(QPoint(0, 0));
        FMemo.SetTopLine(0);
        FMemo.SetScrollPosX(0);
        return FMemo;
    }

private:
    engine::TSyntaxMemo FMemo;
    bool FWordWrap = false, FNonPrinted = false, FDisableFolding = false;
    TCustomSyntaxMemo::TSyntSelectionMode FSelectMode = TCustomSyntaxMemo::msNormal;
};

} // namespace

// Every marker gone to merges the styles of every user range under the caret: an input of
// thousands of each costs seconds and only repeats what a few of each exercise. The fuzzer's
// inputs stay under 4 KiB unless its command line names another -max_len (a seed above it is
// cut there; the corpus replay in the tests still reads every seed whole).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    static std::vector<char *> args;
    static char maxLen[] = "-max_len=4096";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    ++*argc;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    static QTemporaryDir dir;
    // Made once the application exists and never destroyed: a test program destroys its
    // application object before the statics, and a widget must not outlive it.
    static TReusedEditor *editor = new TReusedEditor;
    const QString path = dir.filePath(QStringLiteral("state.esi"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TCustomSyntaxMemo &memo = editor->Fresh();
    try {
        memo.LoadStateFromFile(path, QStringLiteral("state.txt"));
    } catch (const Exception &) {
        return 0;
    }
    if (!Inside(memo) || !ViewInside(memo))
        std::abort();
    while (memo.CollectMarker())
        if (!ViewInside(memo))
            std::abort();
    return 0;
}
