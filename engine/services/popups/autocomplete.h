#pragma once
// The auto-completion list, in two layers on the list popup:
//   TFormattedSyntMemoPopupList  entries drawn by the formatted item renderer, with insert
//                                texts (Items) apart from display texts (DisplayItems),
//                                sorting, a filter hook and automatic sizing
//   TCustomAutoCompletePopup     where the word starts, when the list opens (command, call, or
//                                a start string typed with a delay), how it narrows as the user
//                                types, and what replaces the word when an entry is accepted
//
// The lists are sorted only when they changed since the last preparation; the filter runs on
// every caret move and rebuilds only the renderer's index map; the list view holds a count, not
// strings, and is refilled only when the visible entries changed.
//
// A character that ends the word closes the list (accepting the selected entry) and is then
// typed into the editor after the entry: nothing the user types is lost.

#include "engine/memo/control/plugins.h"
#include "engine/services/popups/popupcontrol.h"
#include "engine/text/source/textsource.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class TComplexRender;
class TCanvas;
class TecRegExpr;
class TSyntStyles;

// One sort key: the text compared and the index of the entry it stands for.
struct TAutoCompleteSortKey
{
    QString Key;
    int Index = 0;
};

class TFormattedSyntMemoPopupList : public TSyntMemoPopupList
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int SortType READ SortType WRITE SetSortType)
    Q_PROPERTY(bool HorzScroll READ HorzScroll WRITE SetHorzScroll)
    Q_PROPERTY(int ColumnSpace READ ColumnSpace WRITE SetColumnSpace)
    Q_PROPERTY(bool FixedItemHeight READ FixedItemHeight WRITE SetFixedItemHeight)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_CLASSINFO("Default.AutoSize", "False")
    Q_CLASSINFO("Default.SortType", "0")
    Q_CLASSINFO("Default.HorzScroll", "False")
    Q_CLASSINFO("Default.ColumnSpace", "8")
    Q_CLASSINFO("Default.FixedItemHeight", "False")

public:
    enum TAutoCompleteSort {
        asNone,
        asItems,
        asDisplayItems,
        asDisplayText,
        asItems_Desc,
        asDisplayItems_Desc,
        asDisplayText_Desc
    };
    Q_ENUM(TAutoCompleteSort)

    using TAcceptListItemEvent = std::function<void(QObject *Sender, int Item)>;
    using TSortItemsEvent
        = std::function<void(QObject *Sender, std::vector<TAutoCompleteSortKey> &Keys)>;

    explicit TFormattedSyntMemoPopupList(TComponent *AOwner = nullptr);
    ~TFormattedSyntMemoPopupList() override;

    // Assigning closes the popup and copies.
    const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &Value);
    const QStringList &DisplayItems() const { return FDisplayItems; }
    void SetDisplayItems(const QStringList &Value);
    // The lists changed elsewhere (a handler filled them in place).
    void ItemsChanged() { FItemsChanged = true; }
    bool ListsChanged() const { return FItemsChanged; }
    TComplexRender *Render() const { return FComplRender.get(); }

    TSyntStyles *Styles() const { return FStyles; }
    void SetStyles(TSyntStyles *Value);
    const QList<QPixmap> *Images() const { return FImages; }
    void SetImages(const QList<QPixmap> *Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    int SortType() const { return FSortType; }
    void SetSortType(int Value);
    bool HorzScroll() const { return FHorzScroll; }
    void SetHorzScroll(bool Value) { FHorzScroll = Value; }
    int ColumnSpace() const;
    void SetColumnSpace(int Value);
    // Fixed: a virtual list of ItemHeight rows; variable: each row as high as its entry.
    bool FixedItemHeight() const;
    void SetFixedItemHeight(bool Value);
    int ItemHeight() const;
    void SetItemHeight(int Value);

    // The insert text of a shown row, and its index in Items.
    QString GetListItem(int ListIndex) const;
    int ListItemIndex(int ListIndex) const;
    // The Items index of the selected row; -1 when none.
    int SelectedItemIndex() const;
    // Sorts and filters; false when nothing is to be shown.
    virtual bool PrepareList();
    virtual bool ApplyFilter();

    QSize GetPopupSize(int MaxWidth) override;
    void AcceptItem() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    TAcceptListItemEvent OnAcceptListItem;
    TSortItemsEvent OnSortItems;

    // How many times the lists were sorted and the list view refilled (for tests and benches).
    int SortCount() const { return FSortCount; }
    int RefillCount() const { return FRefillCount; }
    // Changes whenever the lists were taken anew (set, changed in place, sorted).
    int ListsStamp() const { return FListsStamp; }

private:
    void SortLists();
    void DrawEntry(QPainter &Painter, int Index, const QRect &Rect, bool Selected);
    int MeasureEntry(int Index);

    QStringList FDisplayItems;
    QStringList FItems;
    std::unique_ptr<TComplexRender> FComplRender;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    TFont FRenderFont;
    bool FItemsChanged = true;
    TSyntStyles *FStyles = nullptr;
    const QList<QPixmap> *FImages = nullptr;
    bool FAutoSize = false;
    TAutoCompleteSort FSortType = asNone;
    bool FHorzScroll = false;
    int FSortCount = 0;
    int FRefillCount = 0;
    int FListsStamp = 0;
};

class TCustomAutoCompletePopup : public TFormattedSyntMemoPopupList,
                                 public IecSyntMemoClient,
                                 public IecTextClient
{
    Q_OBJECT
    Q_PROPERTY(int Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(QString StartString READ StartString WRITE SetStartString)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString StartExpr READ StartExpr WRITE SetStartExpr)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)
    Q_PROPERTY(int FilterType READ FilterType WRITE SetFilterType)
    Q_CLASSINFO("Default.Delay", "500")
    Q_CLASSINFO("Default.Enabled", "True")
    Q_CLASSINFO("Default.Options", "39")
    Q_CLASSINFO("Default.FilterType", "1")
    Q_CLASSINFO("Default.CommandID", "700")

public:
    enum TAutoCompleteOption {
        aoFormatted = 1,
        aoWithColumns = 2,
        aoExactClose = 4,
        aoCaseSensitive = 8,
        aoResetOnInput = 16,
        aoShowEmpty = 32
    };
    enum TAutoCompleteFilter {
        afNone,
        afCmpStart,
        afCmpSubStr,
        afCharSeq
    };
    Q_ENUM(TAutoCompleteFilter)

    using TGetAutoCompleteList = std::function<void(
        QObject *Sender, QPoint aPos, QStringList &List, QStringList &Display)>;
    using TAfterAutoComplete = std::function<void(QObject *Sender, const QString &Item)>;
    using TBeforeAutoComplete = std::function<void(QObject *Sender, QString &Item)>;
    using TDefineStartPosition = std::function<void(QObject *Sender, QPoint &StartPos)>;
    using TCheckCharEvent = std::function<void(QObject *Sender, ushort C, bool &IsWord)>;
    using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;
    using TFilterItemEvent = std::function<void(QObject *Sender, const QString &Item,
        const QString &DisplayItem, const QString &Filter, bool &Accept)>;
    using TGetFilterStringEvent
        = std::function<void(QObject *Sender, QString &Filter, bool &Accept)>;

    explicit TCustomAutoCompletePopup(TComponent *AOwner = nullptr);
    ~TCustomAutoCompletePopup() override;

    int Delay() const;
    void SetDelay(int Value);
    QString StartString() const { return FStartString; }
    void SetStartString(const QString &Value) { FStartString = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    QString StartExpr() const;
    void SetStartExpr(const QString &Value);
    int Options() const { return FOptions; }
    void SetOptions(int Value);
    int FilterType() const { return FFilterType; }
    void SetFilterType(int Value);
    QPoint StartPos() const { return FStart; }
    QTimer *DelayTimer() const { return FTimer.get(); }

    bool Execute() override;
    virtual bool ShowList();
    virtual bool CheckChar(QChar C);
    virtual bool FilterItem(int Index, const QString &Filter);
    virtual void GetList();
    virtual QPoint DefineStartPos(QPoint CaretPos);
    // The text typed since the word's start; false when it is no longer a word being typed.
    bool GetFilterString(QString &Filter);
    // The delay ran out: the list opens when the word still stands.
    void DelayElapsed();

    bool ApplyFilter() override;
    void AcceptItem() override;
    bool ParentWndProc(QObject *Watched, QEvent *Event) override;
    void CaretPosChanged() override;
    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override;
    // How many entries the filter compared with the typed text so far (for tests and benches).
    int ComparedCount() const { return FComparedCount; }

    TGetAutoCompleteList OnGetAutoCompleteList;
    TBeforeAutoComplete OnBeforeComplete;
    TAfterAutoComplete OnAfterComplete;
    TDefineStartPosition OnDefineStartPos;
    TCheckCharEvent OnCheckChar;
    TKeyPressEvent OnKeyPress;
    TFilterItemEvent OnFilter;
    TGetFilterStringEvent OnGetFilterString;

private:
    // Items upper-cased once per change of the lists, for filter handlers without case.
    const QStringList &UpperItems();
    bool Matches(QStringView Item, QStringView Filter) const;
    // Whether entry N matches Key (the filter, upper-cased when the case is ignored), once
    // MatchTexts made the texts compared.
    bool EntryMatches(int N, const QString &Key);
    // The entries as the filter compares them (upper-cased when the case is ignored).
    void MatchTexts(bool Caseless);
    // Adds to the renderer's map the entries matching Key, of Candidates or else of all.
    void KeepMatches(const QString &Key, const QList<int> *Candidates);

    std::unique_ptr<QTimer> FTimer;
    QPoint FStart;
    QString FStartString;
    int FInputPos = 0;
    bool FEnabled = true;
    std::unique_ptr<TecRegExpr> FStartExpr;
    int FOptions = aoFormatted | aoWithColumns | aoExactClose | aoShowEmpty;
    TAutoCompleteFilter FFilterType = afCmpStart;
    QStringList FUpperItems;
    bool FUpperValid = false;
    int FUpperStamp = -1;
    QString FMatchBuffer;
    std::vector<qsizetype> FMatchStarts; // entry N: FMatchStarts[N] .. FMatchStarts[N + 1]
    std::vector<char16_t> FMatchFirst;   // the first character compared of each entry (0: none)
    int FMatchStamp = -1;
    bool FMatchCaseless = false;
    // The last filter and what it kept (none: everything): a filter that extends it keeps a
    // part of that, so only those entries are tried again.
    QString FLastKey;
    bool FLastCaseless = false;
    TAutoCompleteFilter FLastFilterType = afNone;
    int FLastStamp = -1;
    std::optional<QList<int>> FLastMatches;
    int FComparedCount = 0;
};

// The completion popup as the program places it.
class TAutoCompletePopup : public TCustomAutoCompletePopup
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAutoCompletePopup(TComponent *AOwner = nullptr)
        : TCustomAutoCompletePopup(AOwner)
    {}
};
