#pragma once

#include <QDBusContext>
#include <QObject>

class Actions;
class QDBusConnection;

constexpr const char *BUS_NAME = "org.vellimark.Vellimark";
constexpr const char *BUS_OBJECT_PATH = "/org/vellimark/Vellimark";
constexpr const char *BUS_INSTANCE_INTERFACE = "org.vellimark.Vellimark.Instance";

// The object that the program exports on the session bus. Its interface
// org.vellimark.Vellimark holds the eleven hotkey actions as methods: each emits
// the signal of the actions that its hotkey emits, so a call does exactly
// what the key does, settings file included.
// Arguments outside the hotkeys' range are refused with an error and change
// nothing. A second interface, org.vellimark.Vellimark.Instance, takes the
// request of a second start to show the overlay.
class BusService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vellimark.Vellimark")

public:
    explicit BusService(Actions &actions, QObject *parent = nullptr);

    // Registers the object at BUS_OBJECT_PATH; false when the path is taken.
    bool export_on(QDBusConnection &bus);

public slots:
    // A name of the tool table: "freehand", "rect", "circle", "arrow", "laser",
    // "highlighter", "line", "text".
    void SelectTool(const QString &tool);
    // 1 to 5, as the digit of the hotkey.
    void SelectColorSlot(int slot);
    void Undo();
    void Redo();
    void Clear();
    void WidthIncrease();
    void WidthDecrease();
    void ToggleClickThrough();
    void ToggleVisibility();
    void ToggleFade();
    void Quit();

private:
    Actions &actions;
};
