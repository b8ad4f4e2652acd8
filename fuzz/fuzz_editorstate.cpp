// The editor-state side file read into an editor: whatever the file says, nothing it restores
// lies outside the text (caret, selection, column block, top line, markers, bookmarks, user
// ranges), and going to each marker it loads keeps the view inside the text as well.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"
#include "fuzzsupport.h"
#include "platform/core/exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.esi"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    engine::TSyntaxMemo memo;
    memo.SetOptions(memo.Options() | TCustomSyntaxMemo::soEnableBlockSel);
    memo.SetSaveState(TCustomSyntaxMemo::TSaveStateOptions::fromInt(0x7FF));
    memo.Lines()->SetTextStr(QStringLiteral("first line\r\n\tsecond\r\nthird and last"));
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
