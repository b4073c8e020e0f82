#pragma once

// Answers the modal dialogs that the toolbar opens, from inside their runs.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Calls `answer` with the dialog as soon as one is open, from inside its
// run. Whatever `answer` leaves open is closed with a result of -1, so a
// failed check inside it cannot hang the test.
inline void when_open(std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        QPointer<QDialog> dialog;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && qobject_cast<QDialog *>(window))
                dialog = static_cast<QDialog *>(window);
        }
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
        if (dialog && dialog->isVisible())
            dialog->done(-1);
    });
    poll->start();
}

inline QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

inline void click(QWidget *dialog, const QString &text)
{
    QPushButton *target = button(dialog, text);
    QVERIFY2(target, qPrintable(text));
    target->click();
}
