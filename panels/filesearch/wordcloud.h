#pragma once
// The fuzzy search's windows: the query dialog TfRechFloue, the word cloud (one custom-painted
// widget: words in rows, the nearest first and largest, the distance as hint) and the docked
// panel TfResRechFloue that holds it.

#include "panels/filesearch/fuzzysearch.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TCommandRegistry;

class TWordCloud : public QWidget
{
    Q_OBJECT

public:
    explicit TWordCloud(QWidget *Parent = nullptr);

    void Clear();
    // The words in order, nearest first.
    void SetWords(const QList<TFuzzyWord> &Words);
    int Count() const { return int(FItems.size()); }
    const TFuzzyWord &Word(int Index) const { return FItems.at(Index).Word; }
    QRect WordRect(int Index) const { return FItems.at(Index).Rect; }
    int PointSize(int Index) const { return FItems.at(Index).PointSize; }
    int Marked() const { return FMarked; }
    // The word under a point of the widget, -1 when none.
    int WordAt(const QPoint &At) const;

    // A click on a word: its shown text.
    std::function<void(const QString &Shown)> OnWordClick;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    bool event(QEvent *Event) override;

private:
    struct TItem
    {
        TFuzzyWord Word;
        int PointSize = 9;
        QRect Rect;
    };
    // Lays the words out in rows for Width; answers the height they take.
    int Layout(int Width, bool Store);

    QList<TItem> FItems;
    int FMarked = -1;
    int FLaidOutWidth = -1;
    mutable int FHintWidth = -1, FHintHeight = 0;
};

class TfResRechFloue : public QWidget
{
    Q_OBJECT

public:
    explicit TfResRechFloue(QWidget *Parent = nullptr);
    TWordCloud *AdvWordCloud1() const { return FCloud; }

private:
    QScrollArea *FScroll;
    TWordCloud *FCloud;
};

class TfRechFloue : public QDialog
{
    Q_OBJECT

public:
    explicit TfRechFloue(QWidget *Parent = nullptr);

    QLabel *Label1() const { return FLabel1; }
    QLineEdit *Edit1() const { return FEdit1; }
    QCheckBox *CheckBox1() const { return FCheckBox1; }
    QPushButton *Button1() const { return FButton1; }
    QPushButton *Button2() const { return FButton2; }
    bool ok = false;

private:
    QLabel *FLabel1;
    QLineEdit *FEdit1;
    QCheckBox *FCheckBox1;
    QPushButton *FButton1, *FButton2;
};

// What the fuzzy search commands keep between runs.
class TFuzzySearch : public QObject
{
    Q_OBJECT

public:
    TFuzzySearch(TCommandRegistry &Registry, TfResRechFloue *Panel);

    // Asks the query (Ask fills the dialog and answers whether it was confirmed), then fills the
    // cloud from the active document and shows the panel.
    void actRechercheFloueExecute();
    std::function<bool(TfRechFloue &Dialog)> Ask;

private:
    TCommandRegistry &FRegistry;
    TfResRechFloue *FPanel;
};

// Fills the dock "TfResRechFloue" and installs "Recherche floue...".
TFuzzySearch *InstallFuzzySearch(TCommandRegistry &Registry);
