#pragma once
// Editing tests write a text with its caret and selection marked inline: "|" the caret, "["
// and "]" the selection. MarkedView shows such a text; Shown reads the control back the same way.

#include "tests/engine/memo/layout/memoview.h"

struct TMarkedText
{
    QString Text;
    int Caret = -1, First = -1, Last = -1;
};

inline TMarkedText ParseMarked(const QString &Marked)
{
    TMarkedText m;
    for (QChar c : Marked) {
        if (c == QLatin1Char('|'))
            m.Caret = int(m.Text.size());
        else if (c == QLatin1Char('['))
            m.First = int(m.Text.size());
        else if (c == QLatin1Char(']'))
            m.Last = int(m.Text.size());
        else
            m.Text += c;
    }
    return m;
}

// The control's text with its caret and (normal) selection marked.
inline QString Shown(const TCustomSyntaxMemo &Memo)
{
    const QString text = Memo.Lines()->Text();
    const int caret = Memo.CaretStrPos();
    const int first = Memo.SelLength() > 0 ? Memo.SelStart() : -1;
    const int last = first < 0 ? -1 : first + Memo.SelLength();
    QString out;
    for (int i = 0; i <= text.size(); ++i) {
        if (i == last)
            out += QLatin1Char(']');
        if (i == first)
            out += QLatin1Char('[');
        if (i == caret)
            out += QLatin1Char('|');
        if (i < text.size())
            out += text.at(i);
    }
    return out;
}

struct TMarkedView : TMemoView
{
    explicit TMarkedView(const char *Marked)
        : TMemoView(ParseMarked(QString::fromUtf8(Marked)).Text)
    {
        const TMarkedText m = ParseMarked(QString::fromUtf8(Marked));
        if (m.Caret >= 0)
            Memo.SetCaretStrPos(m.Caret);
        if (m.First >= 0)
            Memo.SetSelection(m.First, m.Last - m.First, true);
    }
    QString Text() const { return Memo.Lines()->Text(); }
    int UndoCount() const { return int(Memo.Lines()->UndoList().size()); }
};
