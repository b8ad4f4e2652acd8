#pragma once
// Editing tests write a text with its caret and selection marked inline: "|" the caret, "["
// and "]" the selection. ParseMarked is the one reader of such texts (the multi-caret tests read
// its list of marks); MarkedView shows such a text; Shown reads the control back the same way.

#include "tests/engine/memo/layout/memoview.h"

#include <vector>

struct TMarkedText
{
    // One mark as it stood: its character and the offset in Text it stood at.
    struct TMark
    {
        QChar Kind;
        int At;
    };
    QString Text;
    // The last "|", "[" and "]" read, -1 when absent.
    int Caret = -1, First = -1, Last = -1;
    std::vector<TMark> Marks;
};

inline TMarkedText ParseMarked(const QString &Marked)
{
    TMarkedText m;
    for (QChar c : Marked) {
        const int at = int(m.Text.size());
        if (c == QLatin1Char('|'))
            m.Caret = at;
        else if (c == QLatin1Char('['))
            m.First = at;
        else if (c == QLatin1Char(']'))
            m.Last = at;
        else {
            m.Text += c;
            continue;
        }
        m.Marks.push_back({c, at});
    }
    return m;
}

inline TMarkedText ParseMarked(const char *Marked)
{
    return ParseMarked(QString::fromUtf8(Marked));
}

// Text with the range [First, Last) and the caret marked the way ParseMarked reads them; -1
// leaves a mark out.
inline QString Mark(const QString &Text, int Caret, int First, int Last)
{
    QString out;
    for (int i = 0; i <= Text.size(); ++i) {
        if (i == Last && Last != First)
            out += QLatin1Char(']');
        if (i == First)
            out += QLatin1Char('[');
        if (i == Last && Last == First)
            out += QLatin1Char(']');
        if (i == Caret)
            out += QLatin1Char('|');
        if (i < Text.size())
            out += Text.at(i);
    }
    return out;
}

// The control's text with its caret and (normal) selection marked.
inline QString Shown(const TCustomSyntaxMemo &Memo)
{
    const int first = Memo.SelLength() > 0 ? Memo.SelStart() : -1;
    return Mark(
        Memo.Lines()->Text(), Memo.CaretStrPos(), first, first < 0 ? -1 : first + Memo.SelLength());
}

struct TMarkedView : TMemoView
{
    explicit TMarkedView(const char *Marked) : TMemoView(ParseMarked(Marked).Text)
    {
        const TMarkedText m = ParseMarked(Marked);
        if (m.Caret >= 0)
            Memo.SetCaretStrPos(m.Caret);
        if (m.First >= 0)
            Memo.SetSelection(m.First, m.Last - m.First, true);
    }
    void TabsEvery(int Width)
    {
        Memo.TabList()->Clear();
        Memo.TabList()->Add(Width);
    }
    QString Text() const { return Memo.Lines()->Text(); }
    size_t UndoCount() const { return Memo.Lines()->UndoList().size(); }
};
