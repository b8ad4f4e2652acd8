/*
 * Builds a small window with a frame, two labels and a button, and fits its width to the second
 * label. The constructor lays everything out but gives the labels no text; each paint measures
 * them again, so a new text reshapes the window at the next paint. The button only sets a flag,
 * which the running work has to read for itself.
 */
#include "app/documents/waitwindow.h"

#include "platform/core/uitext.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TfAttente::TfAttente(QWidget *Owner)
    : QWidget(Owner,
        Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fAttente"));
    setWindowTitle(UiText(QStringLiteral("Divers"), QStringLiteral("patienter"),
        QStringLiteral("Veuillez patienter...")));
    setFixedSize(340, 110);
    FShape1 = new QFrame(this);
    FShape1->setObjectName(QStringLiteral("Shape1"));
    FShape1->setFrameShape(QFrame::Box);
    FShape1->setGeometry(5, 5, 330, 100);
    FLabel1 = new QLabel(this);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FLabel1->move(20, 18);
    FLabel2 = new QLabel(this);
    FLabel2->setObjectName(QStringLiteral("Label2"));
    FLabel2->move(20, 42);
    FButton1 = new QPushButton(this);
    FButton1->setObjectName(QStringLiteral("Button1"));
    FButton1->setGeometry(260, 72, 70, 25);
    connect(FButton1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfAttente::ShowCentred()
{
    if (QWidget *owner = parentWidget()) {
        // The owner may be a child widget, so its top-level window is measured. An 800 x 600
        // window at (100, 100) has its centre at (499, 399); this window's own is (169, 54), so it
        // moves to (330, 345).
        const QRect frame = owner->window()->geometry();
        move(frame.center() - rect().center());
    }
    show();
    raise();
    // Paints at once; update() would wait for the event loop, which long work started next may not
    // reach.
    repaint();
}

void TfAttente::paintEvent(QPaintEvent *Event)
{
    FormPaint();
    QWidget::paintEvent(Event);
}

// A long piece name widens the frame, and the button follows its right edge.
void TfAttente::FormPaint()
{
    FLabel1->adjustSize();
    FLabel2->adjustSize();
    int width = 330;
    if (FLabel2->width() > 290)
        width = FLabel2->width() + 30;
    // This runs inside a paint event, so the geometry is touched only when the width changes. A
    // label 400 wide gives a frame of 430, the button at x = 360 and a window of 440.
    if (FShape1->width() != width) {
        FShape1->resize(width, FShape1->height());
        FButton1->move(width - 70, FButton1->y());
        setFixedSize(width + 10, height());
    }
}
