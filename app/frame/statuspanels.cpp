#include "app/frame/statuspanels.h"

#include "platform/core/uitext.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// A panel's frame: the width it wants (its laid-out width, wider when its text needs it) when
// the bar has room, narrower when it has not, so a small window never grows to fit the bar.
// The frame places its content itself, without a layout: a new text in a label asks its
// parent for a layout, and with a layout that request would climb to the status bar, which
// repaints every panel on it. Here it reaches the frame alone, which asks the row again only
// when the content wants another size.
class TPanelFrame : public QFrame
{
public:
    TPanelFrame(int Width, QWidget *Parent) : QFrame(Parent), FWidth(Width)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setMaximumWidth(Width);
    }
    void SetContent(QWidget *Content)
    {
        FContent = Content;
        Content->setParent(this);
        FHeight = ContentHeight(false);
        PlaceContent();
    }
    QSize sizeHint() const override { return {FWidth, ContentHeight(false)}; }
    int Wanted() const { return FWidth; }
    QSize minimumSizeHint() const override { return {std::min(FWidth, 16), ContentHeight(true)}; }
    void SetWanted(int Width)
    {
        if (Width != FWidth) {
            FWidth = Width;
            updateGeometry();
        }
    }
    // Called when the panel's content asks for a new layout (its text changed).
    std::function<void()> OnContentChanged;

protected:
    bool event(QEvent *Event) override
    {
        const bool done = QFrame::event(Event);
        if (Event->type() == QEvent::LayoutRequest) {
            if (const int height = ContentHeight(false); height != FHeight) {
                FHeight = height;
                updateGeometry();
            }
            if (OnContentChanged)
                OnContentChanged();
        }
        return done;
    }
    void resizeEvent(QResizeEvent *Event) override
    {
        QFrame::resizeEvent(Event);
        PlaceContent();
    }

private:
    int ContentHeight(bool Minimum) const
    {
        if (!FContent)
            return 2 * frameWidth();
        const QSize hint = Minimum ? FContent->minimumSizeHint() : FContent->sizeHint();
        return std::max(hint.height(), 0) + 2 * frameWidth();
    }
    void PlaceContent()
    {
        if (FContent)
            FContent->setGeometry(contentsRect().adjusted(1, 0, -1, 0));
    }

    int FWidth;
    int FHeight = 0;
    QWidget *FContent = nullptr;
};

// The row of panels, fitting them to its width as it is resized.
class TPanelRow : public QWidget
{
public:
    TPanelRow(QWidget *Parent, std::function<void(int)> OnResize)
        : QWidget(Parent), FOnResize(std::move(OnResize))
    {}

protected:
    void resizeEvent(QResizeEvent *Event) override
    {
        QWidget::resizeEvent(Event);
        FOnResize(width());
    }

private:
    std::function<void(int)> FOnResize;
};

constexpr int kSpacing = 2;

// The narrow panels' texts need the room a menu arrow would take.
const QString kNoIndicator
    = QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }");

QToolButton *PictureButton(QWidget *Parent, const QString &Name)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(Name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(14, 14));
    return button;
}

} // namespace

QIcon StatusPicture(int Image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x40, 0x40, 0x40);
    const QColor mark(0x33, 0x66, 0xCC);
    switch (Image) {
    case 34: // normal selection: a run of text over three lines
        p.fillRect(6, 3, 8, 3, mark);
        p.fillRect(2, 7, 12, 3, mark);
        p.fillRect(2, 11, 7, 3, mark);
        break;
    case 33: // line selection: whole lines
        for (int y : {3, 7, 11})
            p.fillRect(2, y, 12, 3, mark);
        break;
    case 123: // column selection: a block
        p.setPen(ink);
        for (int y : {3, 7, 11})
            p.drawLine(1, y + 1, 14, y + 1);
        p.fillRect(5, 2, 6, 13, mark);
        break;
    case 61:   // read-only: a closed padlock
    case 94: { // writable: an open one
        const bool locked = Image == 61;
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 8));
        if (locked)
            p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(locked ? QColor(0xC0, 0x30, 0x30) : QColor(0x30, 0x90, 0x40));
        p.drawRoundedRect(QRectF(2.5, 8, 11, 7), 1.5, 1.5);
        break;
    }
    default:
        return QIcon();
    }
    p.end();
    return QIcon(pixmap);
}

TStatusPanels::TStatusPanels(QStatusBar &Bar, QWidget *Lexer, QWidget *LineEnd, QWidget *Coding)
    : QObject(&Bar), FBar(Bar)
{
    setObjectName(QStringLiteral("StatusPanels"));
    FImages.fill(-1);
    // One row of panels, kept when the bar shows a passing message.
    auto *row = FRow = new TPanelRow(&Bar, [this](int Width) { Fit(Width); });
    row->setObjectName(QStringLiteral("StatusPanelsRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    for (QWidget *owned : {Lexer, LineEnd, Coding})
        if (owned)
            Bar.removeWidget(owned);
    for (QWidget *narrow : {LineEnd, Coding})
        if (narrow)
            narrow->setStyleSheet(kNoIndicator);

    for (int i = 0; i < Count; ++i) {
        QWidget *content = nullptr;
        switch (i) {
        case pnLexer:
            content = Lexer;
            break;
        case pnLineEnd:
            content = LineEnd;
            break;
        case pnCoding:
            content = Coding;
            break;
        case pnProgress:
            FProgress = new QProgressBar(row);
            FProgress->setObjectName(QStringLiteral("StatusProgress"));
            FProgress->setRange(0, 100);
            FProgress->setValue(0);
            FProgress->setTextVisible(false);
            // The row is fitted again only when the work starts or ends, not at each step.
            connect(FProgress, &QProgressBar::valueChanged, this, [this] {
                if (FRowWidth > 0 && FPanels[pnProgress]->isHidden() == ProgressRunning())
                    Fit(FRowWidth);
                else
                    FPanels[pnProgress]->setVisible(ProgressRunning());
            });
            content = FProgress;
            break;
        case pnSelMode:
            content = FSelMode = PictureButton(row, QStringLiteral("StatusSelectionMode"));
            FSelMode->setPopupMode(QToolButton::InstantPopup);
            // The picture tells the mode: no menu arrow over it.
            FSelMode->setStyleSheet(kNoIndicator);
            break;
        case pnReadOnly:
            content = FReadOnly = PictureButton(row, QStringLiteral("StatusReadOnly"));
            break;
        default: {
            auto *label = new QLabel(row);
            label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
            label->setTextFormat(Qt::PlainText);
            label->setMinimumWidth(0);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            if (i == 12 || i == 13)
                label->setAlignment(Qt::AlignCenter);
            content = label;
            break;
        }
        }
        layout->addWidget(AddPanel(Bar, i, content));
    }
    auto *signature = static_cast<QLabel *>(FContents[14]);
    QFont italic = signature->font();
    italic.setItalic(true);
    signature->setFont(italic);
    signature->setText(QStringLiteral("Korvex"));
    signature->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    // The row is as tall as its tallest panel even while the width hides that one (the
    // progress bar gives way early): the bar, and the documents above it, keep their height
    // whatever the window's width when it is first laid out.
    int tallest = 0;
    for (QWidget *frame : FPanels)
        tallest = std::max(tallest, frame->sizeHint().height());
    row->setMinimumHeight(tallest);
    Bar.addPermanentWidget(row, 1);
    FPanels[pnProgress]->setVisible(ProgressRunning());
}

bool TStatusPanels::ProgressRunning() const
{
    const int value = FProgress->value();
    return value > FProgress->minimum() && value < FProgress->maximum();
}

void TStatusPanels::SetSimpleText(bool Simple, const QString &Text)
{
    FSimple = Simple;
    // The row is a permanent widget: hidden, the bar's message has the whole width.
    FRow->setVisible(!Simple);
    if (Simple)
        FBar.showMessage(Text);
    else
        FBar.clearMessage();
}

std::array<int, TStatusPanels::Count> TStatusPanels::FitWidths(int Room)
{
    return FitWidths(Room, Widths);
}

std::array<int, TStatusPanels::Count> TStatusPanels::FitWidths(
    int Room, const std::array<int, Count> &Wanted)
{
    // Free panels, the passing ones, then the texts a user reads most.
    static constexpr std::array<int, Count> kGiveWay
        = {11, 2, 5, 14, 12, 13, 1, 10, 3, 4, 0, 7, 6, 8, 9};
    std::array<int, Count> widths = Wanted;
    int excess = -Room;
    for (int width : widths)
        excess += width;
    for (int index : kGiveWay) {
        if (excess <= 0)
            break;
        const int cut = std::min(excess, widths[index]);
        widths[index] -= cut;
        excess -= cut;
    }
    return widths;
}

void TStatusPanels::Fit(int RowWidth)
{
    FRowWidth = RowWidth;
    // A text panel widens to its text (the laid-out widths suit a smaller face than this
    // desktop's); pictures and the progress bar keep their widths.
    std::array<int, Count> wanted {};
    for (int i = 0; i < Count; ++i)
        wanted[i] = WantedWidth(i);
    const std::array<int, Count> widths = FitWidths(RowWidth - kSpacing * (Count - 1), wanted);
    for (int i = 0; i < Count; ++i) {
        auto *frame = static_cast<TPanelFrame *>(FPanels[i]);
        if (!frame)
            continue;
        frame->SetWanted(wanted[i]);
        frame->setMaximumWidth(std::max(widths[i], 1));
        frame->setVisible(widths[i] > 0);
    }
}

int TStatusPanels::WantedWidth(int Index) const
{
    if (Index == pnProgress && !ProgressRunning())
        return 0;
    QWidget *content = FContents[Index];
    if (content && Index != pnProgress && Index != pnSelMode && Index != pnReadOnly
        && (qobject_cast<QLabel *>(content) || qobject_cast<QAbstractButton *>(content)))
        return std::max(Widths[Index], content->sizeHint().width() + 4);
    return Widths[Index];
}

QWidget *TStatusPanels::AddPanel(QStatusBar &Bar, int Index, QWidget *Content)
{
    auto *frame = new TPanelFrame(Widths[Index], &Bar);
    // A new text that fits the panel's width (the caret's position at each key) changes no
    // other panel: the row is fitted again only when this panel wants another width.
    frame->OnContentChanged = [this, frame, Index] {
        if (FRowWidth > 0 && WantedWidth(Index) != frame->Wanted())
            Fit(FRowWidth);
    };
    frame->setObjectName(QStringLiteral("StatusFrame%1").arg(Index));
    if (Content) {
        // A button made elsewhere fills the panel whatever its text.
        Content->setSizePolicy(QSizePolicy::Ignored, Content->sizePolicy().verticalPolicy());
        Content->setMinimumWidth(0);
        frame->SetContent(Content);
        Content->show();
    }
    FPanels[Index] = frame;
    FContents[Index] = Content;
    return frame;
}

QString TStatusPanels::Text(int Index) const
{
    if (auto *label = qobject_cast<QLabel *>(FContents[Index]))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(FContents[Index]))
        return button->text();
    return QString();
}

void TStatusPanels::SetText(int Index, const QString &Text)
{
    if (auto *label = qobject_cast<QLabel *>(FContents[Index])) {
        if (label->text() != Text)
            label->setText(Text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(FContents[Index])) {
        if (button->text() != Text)
            button->setText(Text);
    }
}

int TStatusPanels::Image(int Index) const
{
    return FImages[Index];
}

void TStatusPanels::SetImage(int Index, int Image)
{
    if (FImages[Index] == Image)
        return;
    FImages[Index] = Image;
    if (auto *button = qobject_cast<QToolButton *>(FContents[Index]))
        button->setIcon(StatusPicture(Image));
}

void TStatusPanels::SetLockStates(bool CapsLock, bool NumLock)
{
    SetText(12,
        CapsLock
            ? UiText(QStringLiteral("Divers"), QStringLiteral("verrMaj"), QStringLiteral("MAJ"))
            : QString());
    SetText(13,
        NumLock ? UiText(QStringLiteral("Divers"), QStringLiteral("verrNum"), QStringLiteral("NUM"))
                : QString());
}
