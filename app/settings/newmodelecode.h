#pragma once
// The small dialog that asks for a new code template's description and word.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TfNewModeleCode : public QDialog
{
    Q_OBJECT

public:
    explicit TfNewModeleCode(QWidget *parent = nullptr);

    bool ok = false;
    QLineEdit *Edit1 = nullptr; // "Nom du modèle :" (the description)
    QLineEdit *Edit2 = nullptr; // "Raccourcis :" (the word)
    // The refusal of blank fields; a message box with an OK button by default.
    std::function<void(const QString &caption, const QString &text)> Refuse;

    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
};
