// A plain full-screen window for the Wayland end-to-end tests: white, it takes
// the keyboard focus and prints every key and button press it receives, one
// line each ("key Return", "press 900 600"), and "ready" once it is shown.

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>

#include <iostream>

namespace {

class NativeWindow : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        std::cout << "key " << QKeySequence(event->key()).toString().toStdString() << std::endl;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        std::cout << "press " << event->pos().x() << ' ' << event->pos().y() << std::endl;
    }
    void showEvent(QShowEvent *) override { std::cout << "ready" << std::endl; }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    NativeWindow window;
    window.setWindowTitle(QStringLiteral("nativewindow"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.showFullScreen();
    return QApplication::exec();
}
