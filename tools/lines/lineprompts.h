#pragma once
// The boxes the text tools show, replaceable so that tests answer them.

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

struct TLinePrompts
{
    // An information box with an OK button.
    std::function<void(QWidget *Parent, const QString &Title, const QString &Text)> Inform;
    // A warning box with an OK button.
    std::function<void(QWidget *Parent, const QString &Title, const QString &Text)> Warn;
    // An information box with OK and Annuler: true for OK.
    std::function<bool(QWidget *Parent, const QString &Title, const QString &Text)> Confirm;
    // An input box; none when cancelled.
    std::function<std::optional<QString>(
        QWidget *Parent, const QString &Title, const QString &Prompt, const QString &Initial)>
        Input;
    // A modal dialog shown; tests read it instead.
    std::function<void(QDialog &Dialog)> ShowModal;
};

// The boxes in use; an empty member shows the real box.
const TLinePrompts &LinePrompts();
// Replaces them (tests); an empty set gives the real boxes back.
void SetLinePrompts(TLinePrompts Prompts);

void LineInform(QWidget *Parent, const QString &Title, const QString &Text);
void LineWarn(QWidget *Parent, const QString &Title, const QString &Text);
bool LineConfirm(QWidget *Parent, const QString &Title, const QString &Text);
void LineShowModal(QDialog &Dialog);
std::optional<QString> LineInput(
    QWidget *Parent, const QString &Title, const QString &Prompt, const QString &Initial);
