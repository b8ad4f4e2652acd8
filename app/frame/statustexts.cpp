#include "app/frame/statustexts.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

int StatusLineCount(const TSyntMemoStrings &Lines)
{
    const int count = Lines.Count();
    return count > 0 && Lines.LineLength(count - 1) == 0 ? count - 1 : count;
}

namespace {

// The rows of a column block that lie inside the text.
std::pair<int, int> BlockRows(const TCustomSyntaxMemo &Editor)
{
    const QRect block = Editor.SelRect();
    const int last = std::min(block.bottom(), Editor.Lines()->Count() - 1);
    return {std::max(block.top(), 0), last};
}

} // namespace

int SelectionLineCount(const TCustomSyntaxMemo &Editor)
{
    if (!Editor.HaveSelection())
        return 0;
    if (Editor.SelectMode() == TCustomSyntaxMemo::msColumn) {
        const auto [first, last] = BlockRows(Editor);
        return std::max(0, last - first + 1);
    }
    const TSyntMemoStrings &lines = *Editor.Lines();
    const int start = Editor.SelStart();
    return lines.StrToCaret(start + Editor.SelLength()).y() - lines.StrToCaret(start).y() + 1;
}

int SelectionLength(const TCustomSyntaxMemo &Editor)
{
    if (!Editor.HaveSelection())
        return 0;
    if (Editor.SelectMode() != TCustomSyntaxMemo::msColumn)
        return Editor.SelLength();
    // Each row's part, measured as the selected text cuts it, and its CR LF.
    const TSyntMemoStrings &lines = *Editor.Lines();
    const QRect block = Editor.SelRect();
    const auto [first, last] = BlockRows(Editor);
    int length = 0;
    for (int y = first; y <= last; ++y) {
        const int size = lines.LineLength(y);
        const int left = std::clamp(Editor.LogToLinesPos(QPoint(block.left(), y)).x(), 0, size);
        const int right
            = std::clamp(Editor.LogToLinesPos(QPoint(block.right(), y)).x(), left, size);
        length += right - left + 2;
    }
    return length;
}

QString CaretPanelText(const TCustomSyntaxMemo &Editor)
{
    const QPoint caret = Editor.CaretPos();
    return QStringLiteral(" %1 : %2 (%3)")
        .arg(caret.x())
        .arg(caret.y() + 1)
        .arg(StatusLineCount(*Editor.Lines()));
}

QString SelectionPanelText(const TCustomSyntaxMemo &Editor, const QString &Label)
{
    if (!Editor.HaveSelection())
        return QString();
    return Label + u' ' + QString::number(SelectionLength(Editor)) + u'/'
        + QString::number(SelectionLineCount(Editor));
}

QString CharPanelText(const TCustomSyntaxMemo &Editor)
{
    const TSyntMemoStrings &lines = *Editor.Lines();
    const int pos = Editor.CaretStrPos(); // 0-based offset; GetChar is 1-based
    if (pos < 0 || pos >= lines.TextLength())
        return QString();
    QString text(lines.GetChar(pos + 1));
    char32_t code = text.at(0).unicode();
    // A character outside the basic plane is shown whole, with its own code.
    if (text.at(0).isHighSurrogate() && pos + 1 < lines.TextLength()) {
        const QChar low = lines.GetChar(pos + 2);
        if (low.isLowSurrogate()) {
            text += low;
            code = QChar::surrogateToUcs4(text.at(0), low);
        }
    }
    // A control character (a line end, a tab) is told by its code alone: the panel stays one
    // line.
    if (code < 0x20)
        text.clear();
    return QStringLiteral("\"%1\" %2 $%3")
        .arg(text)
        .arg(uint(code), 3, 10, QLatin1Char('0'))
        .arg(uint(code), 0, 16);
}
