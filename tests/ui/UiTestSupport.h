#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <functional>

class QLineEdit;
class QMessageBox;
class QWidget;
class QWindow;

// Runs fnAnswer on the next message box as soon as it is up, from inside its own
// modal loop; fnAnswer must end the box (click one of its buttons).
void AnswerNextMessageBox(std::function<void(QMessageBox&)> fnAnswer);

// Runs fnInside once the modal widget opened by fnOpen is up, inside its loop;
// fnOpen is expected to block in that loop (DoModal, exec).
void WhileModal(const std::function<void()>& fnOpen, std::function<void(QWidget&)> fnInside);

// A left click on pWidget's centre sent through its window, as the window system
// sends it: a window blocked by a modal dialog does not get it.
void ClickThroughWindow(QWidget* pWidget);

// Empties the box and types strText into it, as the user would.
void TypeInto(QLineEdit* pBox, const QString& strText);

// The bytes of the file at strPath; empty when it cannot be read.
QByteArray ReadAll(const QString& strPath);

// The centre of the widget's window frame.
QPoint FrameCenter(const QWidget& w);
