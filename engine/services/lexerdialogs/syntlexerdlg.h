#pragma once
// The lexer properties dialog: every property of one lexer (general settings, styles, token
// rules, block rules with their conditions, sub-lexer rules, code templates, notes) edited on a
// working copy, with a preview of the sample text analysed by the copy and its syntax tree.
// The edited lexer changes only with "Appliquer" and "OK".
//
// syntlexerdlg.cpp: the form, the general page, the token and sub-lexer rule pages, the
// buttons; syntlexerdlg_blocks.cpp: the four pages of the block rules and their conditions.

#include "engine/text/syntax/lexer.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QToolButton;
class TColorBox;
class TRuleStatesFrame;
class TSpinSyntaxEdit;
class TSubAnalyzerRule;
class TSyntAnalyzer;
class TSyntCodeTemplFrame;
class TSyntColFrame;
class TSyntStyleFrame;
class TSyntaxFormat;
class TSyntaxTreeView;
class TTagBlockCondition;
class TTokenRule;
class TSingleTagCondition;
namespace engine {
class TSyntaxMemo;
}

// The character sets offered for a lexer: name and Windows number.
struct TLexerCharset
{
    const char *Name;
    int Number;
};
extern const std::array<TLexerCharset, 18> LexerCharsets;

class TSyntLexerDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TSyntLexerDlg(QWidget *Parent = nullptr);
    ~TSyntLexerDlg() override;

    // The working copy and the lexer being edited.
    TSyntAnalyzer *Synt() const { return FSynt.get(); }
    TSyntAnalyzer *EditSynt() const { return FEditSynt; }
    // Copies Lexer into the working copy and remembers it as the edited lexer.
    void SetEditSynt(TSyntAnalyzer *Lexer);
    // The file the working copy was last saved to with "Enregistrer"; empty before.
    QString SavedFileName() const { return FSavedFileName; }

    // --- steps and handlers of the general, token and sub-lexer pages ---
    void FormShow();
    void FillCharsetList();
    void ApplyCharsetToControls();
    void FillTokenTypeLists();
    void FillStyleLists();
    void FillParentBlockLists();
    void ShowTokenRule();
    void ShowSubLexerRule();
    void ShowSubLexerExpressions();
    void ApplyCommonFields();
    void Button8Click();  // Appliquer
    void Button9Click();  // Enregistrer
    void Button10Click(); // Importer
    void SyntaxMemo7Exit();
    void ComboBox7Change(QComboBox *Box);
    void CheckBox17Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CharSet_ComboChange();
    void Memo1Exit();
    void ComboBox17Change();
    void ComboBox21Change();
    void ComboBox24Change();
    void Edit10Exit();
    void Edit11Exit();
    void CheckBox8Click();
    void CheckBox18Click();
    void CheckBox27Click();
    void SyntaxMemo5Exit();
    void SyntaxMemo6Exit();
    void ComboBox30Change();
    void ComboBox31Change();
    void ComboBox32Change();
    void CheckBox21Click();
    void CheckBox22Click();
    void CheckBox23Click();
    void CheckBox24Click();
    void CheckBox25Click();
    void CheckBox29Click();

    // --- the block rule pages (syntlexerdlg_blocks.cpp) ---
    void ShowBlockRule();
    void UpdateBlockTypeControls();
    void FillEndConditionList();
    void FillGrammarRuleList();
    // PreferredLine -1: the line selected before.
    void FillConditionList(int PreferredLine);
    QString ConditionText(int Index) const;
    void ListBox1Click();
    void UpdateConditionLine();
    void SpeedButton1Click(); // "+"
    void SpeedButton2Click(); // "-"
    // Moves the selected condition to the line Target (-1: below the lines).
    void ListBox1DragDrop(int Target);
    // Toggles bit Line (mod 32) of the selected condition's token types.
    void ToggleTokenType(int Line);
    void BlockRuleChanged(QObject *Control);

    // The current rule of each page; nil without a selection.
    TTokenRule *CurrentTokenRule() const;
    TTagBlockCondition *CurrentBlockRule() const;
    TSubAnalyzerRule *CurrentSubLexerRule() const;
    TSingleTagCondition *CurrentCondition() const;

    bool eventFilter(QObject *Watched, QEvent *Event) override;

    QTabWidget *PageControl1;
    // Général
    QLineEdit *Edit4;
    QLineEdit *Edit3;
    engine::TSyntaxMemo *SyntaxMemo7;
    QComboBox *ComboBox7;
    QComboBox *ComboBox22;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QComboBox *ComboBox8;
    QCheckBox *CheckBox17;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QCheckBox *CheckBox28;
    TSpinSyntaxEdit *Edit7;
    QLineEdit *Edit14;
    QComboBox *CharSet_Combo;
    // Styles
    TSyntColFrame *SyntColFrame1;
    TSyntStyleFrame *SyntStyleFrame1;
    // Analyseur
    TSyntColFrame *SyntColFrame2;
    engine::TSyntaxMemo *SyntaxMemo3;
    QComboBox *ComboBox17;
    QComboBox *ComboBox21;
    QComboBox *ComboBox24;
    TSpinSyntaxEdit *Edit10;
    TSpinSyntaxEdit *Edit11;
    QCheckBox *CheckBox8;
    QCheckBox *CheckBox18;
    QCheckBox *CheckBox27;
    TRuleStatesFrame *RuleStatesFrame2;
    // Règles
    TSyntColFrame *SyntColFrame3;
    QTabWidget *PageControl2;
    QComboBox *ComboBox25;
    QComboBox *ComboBox26;
    QLabel *LabelEndCond;
    QLabel *LabelStartCond;
    QComboBox *ComboBox23;
    TSpinSyntaxEdit *Edit1;
    TSpinSyntaxEdit *Edit2;
    TSpinSyntaxEdit *Edit8;
    QComboBox *ComboBox3;
    QLabel *LabelTokenType;
    QComboBox *ComboBox4;
    QLabel *LabelLinePos;
    QComboBox *ComboBox18;
    QCheckBox *CheckBox13;
    QCheckBox *CheckBox9;
    QCheckBox *CheckBox7;
    QCheckBox *CheckBox19;
    QCheckBox *CheckBox20;
    QCheckBox *CheckBox26;
    TRuleStatesFrame *RuleStatesFrame3;
    QLineEdit *Edit5;
    QLineEdit *Edit6;
    QLineEdit *Edit9;
    QCheckBox *CheckBox11;
    QCheckBox *CheckBox4;
    QCheckBox *CheckBox5;
    QCheckBox *CheckBox6;
    QCheckBox *CheckBox12;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox31;
    QComboBox *ComboBox10;
    engine::TSyntaxMemo *SyntaxMemo10;
    QCheckBox *CheckBox32;
    QComboBox *ComboBox20;
    QCheckBox *CheckBox14;
    QCheckBox *CheckBox15;
    QComboBox *ComboBox29;
    QComboBox *ComboBox28;
    QCheckBox *CheckBox16;
    QComboBox *ComboBox5;
    TSpinSyntaxEdit *Edit12;
    QComboBox *ComboBox6;
    TSpinSyntaxEdit *Edit13;
    QCheckBox *CheckBox30;
    TSpinSyntaxEdit *Edit15;
    TColorBox *ColorBox1;
    QComboBox *ComboBox9;
    QListWidget *ListBox1;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QComboBox *ComboBox19;
    QCheckBox *CheckBox10;
    // The token-type list of a condition: one line per name, its check mark bit n.
    QListWidget *SyntaxMemo2;
    engine::TSyntaxMemo *SyntaxMemo4;
    // Sous analyseurs
    TSyntColFrame *SyntColFrame4;
    engine::TSyntaxMemo *SyntaxMemo5;
    engine::TSyntaxMemo *SyntaxMemo6;
    QComboBox *ComboBox30;
    QComboBox *ComboBox31;
    QComboBox *ComboBox32;
    QCheckBox *CheckBox21;
    QCheckBox *CheckBox22;
    QCheckBox *CheckBox23;
    QCheckBox *CheckBox24;
    QCheckBox *CheckBox25;
    QCheckBox *CheckBox29;
    TRuleStatesFrame *RuleStatesFrame1;
    // Code templates, Notes
    TSyntCodeTemplFrame *SyntCodeTemplFrame1;
    engine::TSyntaxMemo *SyntaxMemo8;
    // The preview
    TSyntaxTreeView *SyntaxTreeView1;
    engine::TSyntaxMemo *SyntaxMemo1;
    QPushButton *Button9;
    QPushButton *Button10;
    QPushButton *Button8;
    QPushButton *OkButton;
    QPushButton *CancelButton;

protected:
    void showEvent(QShowEvent *Event) override;
    void done(int Result) override;

private:
    QWidget *MakeGeneralPage();
    QWidget *MakeStylesPage();
    QWidget *MakeTokenPage();
    QWidget *MakeBlockPage();
    QWidget *MakeBlockPropsPage();
    QWidget *MakeBlockRangePage();
    QWidget *MakeBlockHighlightPage();
    QWidget *MakeConditionsPage();
    QWidget *MakeSubLexerPage();
    void ConnectBlockControls();
    engine::TSyntaxMemo *MakeMemo(QWidget *Parent, bool RegExpr);
    // Runs Handler when Control loses the focus (before the control reacts itself).
    void OnExit(QWidget *Control, std::function<void()> Handler);

    // Style lists: "-" then every style; the entry's style, nil for "-" or a stale entry.
    QStringList StyleList() const;
    TSyntaxFormat *StyleOfEntry(const QComboBox *Box) const;
    int EntryOfStyle(const TSyntaxFormat *Style) const;
    void LoadStyleBox(
        QComboBox *Box, const QStringList &List, bool HasRule, const TSyntaxFormat *Style);
    // Block lists: "-" then the block rules of a kind, each entry holding its rule.
    void LoadBlockBox(
        QComboBox *Box, int BlockType, bool HasRule, const TTagBlockCondition *Selected);
    TTagBlockCondition *BlockOfEntry(const QComboBox *Box) const;
    TSyntAnalyzer *LexerOfEntry(const QComboBox *Box) const;

    std::unique_ptr<TSyntAnalyzer> FSynt;
    QPointer<TSyntAnalyzer> FEditSynt;
    bool FSelfChange = false;
    bool FShown = false;
    QString FSavedFileName;
    QHash<QObject *, std::function<void()>> FExitHandlers;
};

// Edits a copy of Lexer; OK copies it back. True when confirmed.
bool ShowSyntLexerDlg(TSyntAnalyzer *Lexer);
