#pragma once
// The small window shown while a large file is cut: what is being done, the piece being
// written and a button that asks to stop. It stays on top of the main window, centred on it,
// and is not modal: the cut lets pending events run so the button can be clicked.

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class TfAttente : public QWidget
{
    Q_OBJECT

public:
    explicit TfAttente(QWidget *Owner);

    QFrame *Shape1() const { return FShape1; }
    QLabel *Label1() const { return FLabel1; }
    QLabel *Label2() const { return FLabel2; }
    QPushButton *Button1() const { return FButton1; }
    // Set by the button; the cut clears it once it has asked.
    bool interrompre = false;

    void Button1Click() { interrompre = true; }
    // Centres the window on its owner and paints it now.
    void ShowCentred();

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void FormPaint();

    QFrame *FShape1 = nullptr;
    QLabel *FLabel1 = nullptr;
    QLabel *FLabel2 = nullptr;
    QPushButton *FButton1 = nullptr;
};
