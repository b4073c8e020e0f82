#pragma once

#include "annotation/canvas.h"
#include "config/settings.h"
#include "controls/toolbar.h"
#include "shell/overlay.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// An overlay on one screen of the test's choosing, with its settings file in
// a folder of its own.
struct ToolbarFixture
{
    QTemporaryDir dir;
    QRect screen{0, 0, 1920, 1080};
    QRect available{0, 0, 1920, 1040};
    std::unique_ptr<Overlay> overlay;

    QString ini() const { return dir.filePath(QStringLiteral("settings.ini")); }

    // Only before start: a running toolbar has read its file already.
    void store(const QByteArray &content)
    {
        QVERIFY2(!overlay, "the toolbar has started already");
        QFile file(ini());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + content);
    }

    // Settings are written on a thread of their own.
    void wait_until_written() const
    {
        if (overlay)
            overlay->toolbar->settings->wait_until_written();
    }

    // The file's bytes; empty when there is no file.
    QByteArray file_bytes() const
    {
        wait_until_written();
        QFile file(ini());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QVariant stored(const QString &key) const
    {
        wait_until_written();
        return QSettings(ini(), QSettings::IniFormat).value(key);
    }

    void forget_file() { QFile::remove(ini()); }

    Toolbar &start()
    {
        overlay = std::make_unique<Overlay>(ini(), [this] {
            return ScreenLayout{{screen}, available};
        });
        return *overlay->toolbar;
    }

    Canvas &canvas() { return *overlay->canvas; }
};
