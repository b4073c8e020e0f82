#pragma once

// What the toolbar's tests share: an overlay started on a screen and a
// settings file of the test's choosing, the toolbar's buttons found as a user
// finds them, and a counter of the events that reach a widget.

#include "actions/actions.h"
#include "annotation/canvas.h"
#include "common/tools.h"
#include "config/iniformat.h"
#include "config/settings.h"
#include "controls/palettebutton.h"
#include "controls/toolbar.h"
#include "shell/overlay.h"

#include <QAbstractButton>
#include <QButtonGroup>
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
    Actions actions;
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

    // Read from the file's bytes: the toolkit's own reader caches files by
    // size and time, which misses a rewrite of the same size within its
    // clock's resolution.
    QVariant stored(const QString &key) const
    {
        QSettings::SettingsMap values;
        parse_ini(file_bytes(), values);
        return values.value(key);
    }

    void forget_file() { QFile::remove(ini()); }

    Toolbar &start()
    {
        overlay = std::make_unique<Overlay>(ini(), actions, [this] {
            return ScreenLayout{{screen}, available};
        });
        return *overlay->toolbar;
    }

    Canvas &canvas() { return *overlay->canvas; }

    // The tool button of a tool name; null for a name that has none.
    QAbstractButton *tool_button(const QString &name) const
    {
        const int row = tool_names().indexOf(name);
        return row < 0 ? nullptr : overlay->toolbar->tool_group->buttons().value(row);
    }

    // The preset button of a slot, counted from 0.
    PaletteButton *preset(int slot) const
    {
        return qobject_cast<PaletteButton *>(overlay->toolbar->color_group->buttons().value(slot));
    }
};

// Counts the events of one type that reach the watched object.
struct EventCounter : QObject
{
    explicit EventCounter(QEvent::Type counted_type)
        : type(counted_type)
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == type;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};
