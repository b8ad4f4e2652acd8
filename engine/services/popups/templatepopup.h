#pragma once
// The code-template list: command 701 expands the word left of the caret when a template of
// that name exists (the popup's own templates, then the lexer's at the caret, then those of an
// extra lexer), else opens a list of the templates; the chosen one goes in at the caret, every
// line after the first indented to the caret's visual column.
//
// Advanced templates carry tags, read left to right once: "<caret>" (the first one places the
// caret, later ones stay text), "<paste>" (the clipboard's text, not read for tags),
// "<date:pattern>" (exact case; see templatedate.h) and "<marker>" (a marker is pushed there).
// Plain templates place the caret at their first "|".
//
// While the list is open every key is the list's: printable characters search it by name
// prefix (the search text is cleared after a pause of more than 4000 ms, by Backspace or Esc,
// and holds at most 32 characters), Enter inserts the selected template, Esc closes.

#include "engine/services/popups/popupcontrol.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCodeTemplate;
class TCodeTemplates;
class TSyntAnalyzer;
Q_MOC_INCLUDE("engine/text/syntax/codetemplates.h")
Q_MOC_INCLUDE("engine/text/syntax/lexer.h")

class TTemplatePopup : public TSyntMemoPopupList
{
    Q_OBJECT
    Q_PROPERTY(TCodeTemplates *Templates READ Templates WRITE SetTemplates)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)
    Q_PROPERTY(TSyntAnalyzer *ExternSource READ ExternSource WRITE SetExternSource)
    Q_PROPERTY(int SortType READ SortType WRITE SetSortType)
    Q_CLASSINFO("Default.Options", "287")
    Q_CLASSINFO("Default.SortType", "0")
    Q_CLASSINFO("Default.CommandID", "701")

public:
    enum TCodeTemplateOption {
        ctIncludeOwn = 1,
        ctIncludeLexer = 2,
        ctEnableSearch = 4,
        ctDisplayShortCut = 8,
        ctDisplayDesc = 16,
        ctDisablePopup = 32,
        ctRightDesc = 64,
        ctFiltered = 128,
        ctShowCodeHint = 256
    };
    enum TCodeTemplateSort {
        ctsNone,
        ctsName,
        ctsDescription
    };
    Q_ENUM(TCodeTemplateSort)

    using TBeforeInsertTemplate
        = std::function<void(QObject *Sender, QString &Text, int &CaretPos)>;
    // Milliseconds from any fixed origin; tests give their own.
    using TTickClock = std::function<qint64()>;
    using TNowClock = std::function<QDateTime()>;

    static constexpr int SearchPause = 4000;   // ms before a new search starts
    static constexpr int SearchMaxLength = 32; // characters kept in the search text

    Q_INVOKABLE explicit TTemplatePopup(TComponent *AOwner = nullptr);
    ~TTemplatePopup() override;

    TCodeTemplates *Templates() const { return FTemplates.get(); }
    // Closes the popup and copies.
    void SetTemplates(const TCodeTemplates *Value);
    int Options() const { return FOptions; }
    void SetOptions(int Value) { FOptions = Value; }
    TSyntAnalyzer *ExternSource() const { return FExternSource; }
    void SetExternSource(TSyntAnalyzer *Value);
    int SortType() const { return FSortType; }
    void SetSortType(int Value) { FSortType = TCodeTemplateSort(Value); }
    QString SearchText() const { return FSearchText; }

    void SetTickClock(TTickClock Clock) { FTickClock = std::move(Clock); }
    void SetNowClock(TNowClock Clock) { FNowClock = std::move(Clock); }

    // Expands or opens the list; always true, so the command always counts as handled.
    bool Execute() override;
    // Inserts Templ at the caret; nothing without a template or an editor.
    void InsertTemplate(const TCodeTemplate *Templ);
    // The template of the selected entry; nil when hidden or nothing is selected.
    TCodeTemplate *CurrentTemplate() const;
    // The templates listed, in list order.
    const std::vector<TCodeTemplate *> &Entries() const { return FEntries; }

    QSize GetPopupSize(int MaxWidth) override;
    void DoChange() override;
    void AcceptItem() override;
    bool ParentWndProc(QObject *Watched, QEvent *Event) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // The list's incremental search for one typed character; false when it was not consumed.
    bool SearchKey(QChar Key);

    TBeforeInsertTemplate OnBeforeInsertTemplate;

private:
    TSyntAnalyzer *LexerAtCaret() const;
    void FillList(const QString &Filter);
    void DrawEntry(QPainter &Painter, int Index, const QRect &Rect, bool Selected);
    qint64 Ticks() const;

    std::unique_ptr<TCodeTemplates> FTemplates;
    int FOptions = ctIncludeOwn | ctIncludeLexer | ctEnableSearch | ctDisplayShortCut
        | ctDisplayDesc | ctShowCodeHint;
    TSyntAnalyzer *FExternSource = nullptr;
    TCodeTemplateSort FSortType = ctsNone;
    QString FSearchText;
    qint64 FSearchTickCount = 0;
    std::vector<TCodeTemplate *> FEntries;
    TTickClock FTickClock;
    TNowClock FNowClock;
};
