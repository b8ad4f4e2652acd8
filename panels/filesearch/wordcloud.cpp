/*
 * Turns words ranked by edit distance into a clickable cloud and wires the search that fills it
 * into the commands. The command asks for a query in a modal dialog, runs FuzzyWords over the
 * current document's text and hands the list to the cloud widget inside the results panel. The
 * cloud gives each word a font size from its distance, then one row-filling routine serves both
 * for measuring a height and for storing the rectangles that painting, clicks and tooltips rely
 * on. A click on a word comes back through a callback that searches the document current at that
 * moment. Installation places the panel in its dock, or in a tool window when the dock is not
 * found.
 */
#include "panels/filesearch/wordcloud.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/support/waitcursor.h"
#include "platform/core/uitext.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int kSmallest = 9; // points, the farthest words
constexpr int kLargest = 24; // points, the nearest
constexpr int kGap = 10;     // pixels between words and rows

} // namespace

// --- the cloud ---------------------------------------------------------------------------------

TWordCloud::TWordCloud(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("AdvWordCloud1"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Resets the mark along with the items, since it is an index into them. The widths of -1 match no
// real width, so the next paint and the next height request compute afresh.
void TWordCloud::Clear()
{
    FItems.clear();
    FMarked = -1;
    FLaidOutWidth = -1;
    FHintWidth = -1;
    updateGeometry();
    update();
}

// Sizes are relative to this list: its farthest word sets the bottom of the scale, so the same
// distance can look different from one search to the next. The rectangles are laid out at once, so
// hit tests work before the next paint.
void TWordCloud::SetWords(const QList<TFuzzyWord> &Words)
{
    FItems.clear();
    FMarked = -1;
    int farthest = 0;
    for (const TFuzzyWord &word : Words)
        farthest = std::max(farthest, word.Distance);
    FItems.reserve(Words.size());
    for (const TFuzzyWord &word : Words) {
        TItem item;
        item.Word = word;
        // Linear scale in integer arithmetic: with farthest 5, distance 2 gives 9 + 3 * 15 / 5 =
        // 18 points and distance 5 gives 9. The zero case, an empty list or exact matches only,
        // would otherwise divide by zero.
        item.PointSize = farthest == 0
            ? kLargest
            : kSmallest + (farthest - word.Distance) * (kLargest - kSmallest) / farthest;
        FItems.append(item);
    }
    FLaidOutWidth = -1;
    FHintWidth = -1;
    Layout(width(), true);
    updateGeometry();
    update();
}

// Fills rows from left to right and returns the total height, margins included. With Store false
// it changes no member, which is what lets heightForWidth try out widths; with Store true it
// writes the rectangles and records the width they hold for.
int TWordCloud::Layout(int Width, bool Store)
{
    // Metrics are built once per point size. The references handed out stay valid while others are
    // added, because a std::map does not move its entries.
    std::map<int, QFontMetrics> metrics;
    const auto metricsFor = [&](int Points) -> const QFontMetrics & {
        auto found = metrics.find(Points);
        if (found == metrics.end()) {
            QFont f = font();
            f.setPointSize(Points);
            found = metrics.emplace(Points, QFontMetrics(f)).first;
        }
        return found->second;
    };
    int x = kGap, y = kGap, rowHeight = 0;
    qsizetype rowStart = 0;
    // End is one past the row's last word. Centring has to wait until here because the row's
    // height is known only once its words are placed: in a row 30 high, a word 14 high moves down
    // by 8.
    const auto closeRow = [&](qsizetype End) {
        // Words of a row share its middle line.
        if (Store)
            for (qsizetype i = rowStart; i < End; ++i) {
                QRect &r = FItems[i].Rect;
                r.moveTop(y + (rowHeight - r.height()) / 2);
            }
        y += rowHeight + kGap / 2;
        x = kGap;
        rowHeight = 0;
        rowStart = End;
    };
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        const QFontMetrics &fm = metricsFor(FItems[i].PointSize);
        // The 6 extra pixels leave 3 on each side, as the text is drawn centred.
        const int w = fm.horizontalAdvance(FItems[i].Word.Shown) + 6;
        const int h = fm.height();
        // At width 300 a word may reach x = 290 and wraps beyond it. The first test keeps a word
        // wider than the whole row from closing an empty row; it is placed alone and overruns.
        if (x > kGap && x + w > Width - kGap)
            closeRow(i);
        if (Store)
            FItems[i].Rect = QRect(x, y, w, h);
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    // The last row has no following word to close it, so its centring and height are settled here.
    // Without words the result is just the two margins, 20.
    if (rowHeight)
        closeRow(FItems.size());
    if (Store)
        FLaidOutWidth = Width;
    return y + kGap;
}

QSize TWordCloud::sizeHint() const
{
    return QSize(300, heightForWidth(300));
}

int TWordCloud::heightForWidth(int Width) const
{
    // The layout asks several times for the same width.
    if (Width != FHintWidth) {
        // The cast is sound because Layout stores nothing when its second argument is false.
        FHintHeight = const_cast<TWordCloud *>(this)->Layout(Width, false);
        FHintWidth = Width;
    }
    return FHintHeight;
}

void TWordCloud::resizeEvent(QResizeEvent *Event)
{
    if (width() != FLaidOutWidth)
        Layout(width(), true);
    QWidget::resizeEvent(Event);
}

// Returns an index into FItems, or -1 between words. It reads the stored rectangles, so they must
// match the current width.
int TWordCloud::WordAt(const QPoint &At) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].Rect.contains(At))
            return i;
    return -1;
}

void TWordCloud::paintEvent(QPaintEvent *Event)
{
    // Catches a layout invalidated by Clear, which leaves no valid width behind.
    if (FLaidOutWidth != width())
        Layout(width(), true);
    QPainter painter(this);
    const QRect exposed = Event->rect();
    for (int i = 0; i < FItems.size(); ++i) {
        const TItem &item = FItems[i];
        if (!item.Rect.intersects(exposed))
            continue;
        // Must be the same font and size that Layout measured, or the text would not fit its
        // rectangle.
        QFont f = font();
        f.setPointSize(item.PointSize);
        painter.setFont(f);
        if (i == FMarked) {
            painter.fillRect(item.Rect, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            // Nearer words are darker.
            const int shade = std::min(160, (kLargest - item.PointSize) * 10);
            // At 24 points the factor is 100, which leaves the navy unchanged; at 9 points it is
            // 250.
            painter.setPen(QColor(0, 0, 128).lighter(100 + shade));
        }
        painter.drawText(item.Rect, Qt::AlignCenter, item.Word.Shown);
    }
}

void TWordCloud::mousePressEvent(QMouseEvent *Event)
{
    const int at = WordAt(Event->position().toPoint());
    if (at < 0 || Event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(Event);
    FMarked = at;
    update();
    if (OnWordClick)
        OnWordClick(FItems[at].Word.Shown);
}

bool TWordCloud::event(QEvent *Event)
{
    if (Event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(Event);
        const int at = WordAt(help->pos());
        // Passing the word's rectangle makes Qt hide the tip once the mouse leaves that word.
        if (at >= 0)
            QToolTip::showText(help->globalPos(), FItems[at].Word.Hint, this, FItems[at].Rect);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(Event);
}

// --- the panel ---------------------------------------------------------------------------------

TfResRechFloue::TfResRechFloue(QWidget *Parent)
    : QWidget(Parent), FScroll(new QScrollArea(this)), FCloud(new TWordCloud)
{
    setObjectName(QStringLiteral("fResRechFloue"));
    FScroll->setWidgetResizable(true);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the cloud, which was created without a parent.
    FScroll->setWidget(FCloud);
    FScroll->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FScroll);
}

// --- the dialog --------------------------------------------------------------------------------

TfRechFloue::TfRechFloue(QWidget *Parent)
    : QDialog(Parent),
      FLabel1(new QLabel(QStringLiteral("Rechercher :"), this)),
      FEdit1(new QLineEdit(this)),
      FCheckBox1(new QCheckBox(QStringLiteral("Respecter la casse"), this)),
      FButton1(new QPushButton(QStringLiteral("Rechercher"), this)),
      FButton2(new QPushButton(QStringLiteral("Annuler"), this))
{
    setObjectName(QStringLiteral("fRechFloue"));
    setWindowTitle(QStringLiteral("Recherche floue"));
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FEdit1->setObjectName(QStringLiteral("Edit1"));
    FCheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    FButton1->setObjectName(QStringLiteral("Button1"));
    FButton2->setObjectName(QStringLiteral("Button2"));
    FLabel1->setBuddy(FEdit1);
    FButton1->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(FLabel1);
    row->addWidget(FEdit1, 1);
    layout->addLayout(row);
    layout->addWidget(FCheckBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FButton1);
    buttons->addWidget(FButton2);
    layout->addLayout(buttons);
    // Enter confirms (the default button), Escape cancels.
    connect(FButton1, &QPushButton::clicked, this, [this] {
        // Set before the dialog closes, because Ask reads this flag after exec() rather than its
        // result.
        ok = true;
        accept();
    });
    connect(FButton2, &QPushButton::clicked, this, &QDialog::reject);
    // The layout decides the height, and the width is at least 320: a hint of 250 by 110 becomes
    // 320 by 110.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

// --- the commands ------------------------------------------------------------------------------

TFuzzySearch::TFuzzySearch(TCommandRegistry &Registry, TfResRechFloue *Panel)
    : QObject(&Registry), FRegistry(Registry), FPanel(Panel)
{
    // The default way to ask; it can be replaced, for instance to fill in the dialog without
    // showing it. False abandons the search.
    Ask = [](TfRechFloue &Dialog) {
        if (const QScreen *screen = Dialog.screen())
            Dialog.move(screen->availableGeometry().center() - Dialog.rect().center());
        Dialog.exec();
        return Dialog.ok;
    };
    FPanel->AdvWordCloud1()->OnWordClick = [this](const QString &Shown) {
        // Looked up at each click, so the search goes to the document current then, which may
        // differ from the one the words came from.
        if (TMDIChild *document = FRegistry.Context().Document())
            document->Recherche(Shown);
    };
}

// Does nothing without a document, and a cancelled dialog leaves the previous cloud as it was. An
// empty query yields no words, so the panel then shows an empty cloud.
void TFuzzySearch::actRechercheFloueExecute()
{
    TMDIChild *document = FRegistry.Context().Document();
    if (!document)
        return;
    QString query;
    bool matchCase = false;
    {
        TfRechFloue dialog(FRegistry.Context().Window);
        QAction *command = FRegistry.Find(QStringLiteral("actRechercheFloue"));
        // text() returns a copy, so removing the mnemonic marker leaves the menu entry intact.
        if (command)
            dialog.setWindowTitle(command->text().remove(u'&'));
        dialog.Label1()->setText(UiText(QStringLiteral("Libelles"), QStringLiteral("recherche"),
            QStringLiteral("Recherche :")));
        dialog.Button1()->setText(
            UiText(QStringLiteral("Boutons"), QStringLiteral("ok"), QStringLiteral("Ok")));
        dialog.Button2()->setText(UiText(
            QStringLiteral("Boutons"), QStringLiteral("annuler"), QStringLiteral("Annuler")));
        dialog.CheckBox1()->setText(UiText(QStringLiteral("Libelles"), QStringLiteral("casse"),
            QStringLiteral("Respecter la casse")));
        if (!Ask || !Ask(dialog))
            return;
        // Copied out because the dialog is destroyed at the end of this block, before the wait
        // cursor appears and the search starts.
        query = dialog.Edit1()->text();
        matchCase = dialog.CheckBox1()->isChecked();
    }
    TWaitCursor wait;
    TWordCloud *cloud = FPanel->AdvWordCloud1();
    cloud->Clear();
    cloud->SetWords(FuzzyWords(document->Editeur()->Text(), query, matchCase));
    auto *dock = qobject_cast<QDockWidget *>(FPanel->parentWidget());
    // What gets shown is the dock when the panel sits in one, otherwise the panel itself as a
    // window.
    QWidget *frame = dock ? static_cast<QWidget *>(dock) : FPanel;
    if (frame->isHidden())
        frame->show();
    // Needed even when nothing was hidden: the dock may lie behind another tab, or the window
    // behind others.
    frame->raise();
    FPanel->update();
}

TFuzzySearch *InstallFuzzySearch(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfResRechFloue"));
    auto *panel = new TfResRechFloue(dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // Fetched before setWidget replaces it; the dock does not delete the widget it gives up,
        // so that is done here. Deleting null is harmless.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        // Makes the panel a separate window although the main window is its parent; it stays
        // hidden until the first search shows it.
        panel->setWindowFlag(Qt::Tool);
    }
    auto *search = new TFuzzySearch(Registry, panel);
    TCommandSpec spec;
    spec.Name = QStringLiteral("actRechercheFloue");
    spec.Caption = QStringLiteral("Recherche floue...");
    spec.Menu = QStringLiteral("edition");
    spec.MenuOrder = 219;
    // The captured pointer stays good for the registry's lifetime, since the registry is the
    // parent of the search object.
    spec.Execute = [search] { search->actRechercheFloueExecute(); };
    Registry.Add(std::move(spec));
    return search;
}
