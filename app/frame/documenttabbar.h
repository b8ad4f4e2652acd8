#pragma once
// The document tab bar: Qt's own tab bar, which keeps what it works out for each tab.
// QTabBar lays out every tab for each tab added, renamed or made current, and every layout and
// every paint asks each tab for its size and its style option (its caption shaped again). Kept
// while nothing they depend on changes, opening the N-th document costs about what the first
// does.

#include <QIcon>
#include <QList>
#include <QStyleOptionTab>
#include <QTabBar>

class TDocumentTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TDocumentTabBar(QWidget *Parent);

    // Work counters, for tests: style options and size hints worked out by the tab bar itself
    // (not taken from what was kept), and layouts of the whole tab set.
    int OptionsComputed() const { return FOptionsComputed; }
    int SizesComputed() const { return FSizesComputed; }
    int Layouts() const { return FLayouts; }
    // A tab's option as the tab bar itself works it out, for tests to compare with the kept one.
    QStyleOptionTab FreshOption(int Index) const;
    QStyleOptionTab KeptOption(int Index) const;

protected:
    void initStyleOption(QStyleOptionTab *Option, int Index) const override;
    QSize tabSizeHint(int Index) const override;
    QSize minimumTabSizeHint(int Index) const override;
    void tabInserted(int Index) override;
    void tabRemoved(int Index) override;
    void tabLayoutChange() override;
    void changeEvent(QEvent *Event) override;
    bool event(QEvent *Event) override;

private:
    // What a tab's option and size hint are made of, besides the bar's style, font and palette
    // (a change of these starts a new generation). The tab's place is left out: a scroll moves
    // every tab, and only the option's rectangle follows it.
    struct TKey
    {
        int Generation = -1;
        QSize Size;
        QString Text;
        qint64 Icon = 0;
        QColor TextColor;
        QSize LeftButton, RightButton;
        quint32 Flags = 0;
        bool operator==(const TKey &) const = default;
    };
    struct TKept
    {
        TKey OptionKey, SizeKey, MinimumKey;
        QStyleOptionTab Option;
        QSize Size, Minimum;
    };
    TKey KeyOf(int Index, bool WithSize) const;
    // The mouse over the bar or a button down: hover, press and drag states are the bar's own.
    bool Interacting() const;
    // Inside an insertion or a removal the bar's own idea of the last tab lags behind: the last
    // two tabs are worked out afresh until it is done.
    bool Changing(int Index) const;
    TKept *Kept(int Index) const;

    mutable QList<TKept> FKept;
    int FKnownCount = 0;
    mutable bool FMeasuringMinimum = false;
    int FGeneration = 0;
    mutable int FOptionsComputed = 0;
    mutable int FSizesComputed = 0;
    int FLayouts = 0;
};
