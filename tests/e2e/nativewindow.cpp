// A plain full-screen window for the Wayland end-to-end tests: white, it takes
// the keyboard focus and prints every key and button press it receives, one
// line each ("key Return", "press 900 600"), and "ready" once its first frame is painted.
// With the argument "--window" it is an ordinary 640x480 window instead, for
// window managers that would lift a full-screen window above the overlay;
// with "--screen" an ordinary window over the whole primary screen, for a
// server without a window manager. "--colour NAME" paints it in that colour.

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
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
    // The first frame is on its way to the compositor once the paint is over.
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (_announced)
            return;
        _announced = true;
        QTimer::singleShot(0, this, [] { std::cout << "ready" << std::endl; });
    }

private:
    bool _announced = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    NativeWindow window;
    window.setWindowTitle(QStringLiteral("nativewindow"));
    QPalette palette = window.palette();
    const QStringList arguments = QCoreApplication::arguments();
    const int colour = arguments.indexOf(QStringLiteral("--colour"));
    palette.setColor(QPalette::Window, colour > 0 && colour + 1 < arguments.size()
                                           ? QColor(arguments[colour + 1])
                                           : QColor(Qt::white));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    if (arguments.contains(QStringLiteral("--window"))) {
        window.setGeometry(0, 0, 640, 480);
        window.show();
    } else if (arguments.contains(QStringLiteral("--screen"))) {
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        window.show();
    } else {
        window.showFullScreen();
    }
    return QApplication::exec();
}
