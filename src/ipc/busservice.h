#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <functional>

class Actions;
enum class ActionId;

constexpr const char *BUS_NAME = "org.vellimark.Vellimark";
constexpr const char *BUS_OBJECT_PATH = "/org/vellimark/Vellimark";
constexpr const char *BUS_INSTANCE_INTERFACE = "org.vellimark.Vellimark.Instance";

// The object that the program exports on the session bus, as
// org.vellimark.Vellimark.xml describes it. Its interface
// org.vellimark.Vellimark holds the actions of the action table that have a
// method (ActionEntry::bus_method) under that name: each emits
// the signal of the actions that its hotkey emits, so a call does exactly
// what the key does, settings file included.
// Arguments outside the hotkeys' range are refused with an error and change
// nothing. Setters of the three switches take the wanted value, and
// read-only properties tell where the controls stand, announced through
// org.freedesktop.DBus.Properties.PropertiesChanged whatever changed them.
// A second interface, org.vellimark.Vellimark.Instance, takes the request of
// a second start to show the overlay.
class BusService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vellimark.Vellimark")
    Q_PROPERTY(QString Tool READ tool)
    Q_PROPERTY(int ColorSlot READ color_slot)
    Q_PROPERTY(int Width READ width)
    Q_PROPERTY(bool ClickThrough READ click_through)
    Q_PROPERTY(bool Visible READ visible)
    Q_PROPERTY(bool Fade READ fade)

public:
    explicit BusService(Actions &actions, QObject *parent = nullptr);

    // Registers the object at BUS_OBJECT_PATH; false when the path is taken.
    bool export_on(QDBusConnection &bus);

    QString tool() const;
    // 1 to 5, or 0 when the current colour is none of the presets.
    int color_slot() const;
    int width() const;
    bool click_through() const;
    bool visible() const;
    bool fade() const;

public slots:
    // A name of the tool table: "freehand", "rect", "circle", "arrow", "laser",
    // "highlighter", "line", "text", "marker".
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
    // A value the switch already has changes nothing.
    void SetClickThrough(bool on);
    void SetVisible(bool on);
    void SetFade(bool on);

    void ToggleWhiteboard();
    void ToggleBlackboard();
    // The path of the file written; a failed save is an error that says why.
    QString SavePicture();
    void CopyPicture();

private:
    // Does what the action's key does.
    void _act(ActionId action);
    // Every property of the interface by its name.
    QVariantMap _properties() const;
    // Sends PropertiesChanged with those that differ from the last ones sent.
    void _announce_changes();
    void _answer_save(quint64 request, const QString &path);
    void _refuse_save(quint64 request, const QString &reason);
    void _reply_to_save(quint64 request,
                        const std::function<QDBusMessage(const QDBusMessage &)> &reply);

    struct PendingSave
    {
        QString connection; // the name of the connection the call came on
        QDBusMessage call;
    };

    Actions &actions;
    QDBusConnection bus{QString()};
    QVariantMap announced;
    // The calls of SavePicture still waiting for their picture, by request.
    QHash<quint64, PendingSave> _pending_saves;
    quint64 _last_request = 0;
};
