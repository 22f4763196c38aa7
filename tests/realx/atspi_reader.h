#pragma once
// A screen reader's side of the accessibility bus, as much of it as the tests need: it finds a
// program's objects by their names and reads their text, caret, units and attributes through the
// same calls a reader makes. Every call waits a limited time, so a program that never answers
// shows as a call that failed.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "x_session.h"

namespace realx {

// Gathers the texts a program says it put into an object.
class TextChanges : public QObject {
    Q_OBJECT
  public:
    QStringList inserted;
  public slots:
    void heard(const QDBusMessage &m) {
        if (m.arguments().value(0).toString() == QLatin1String("insert"))
            inserted << m.arguments().value(3).value<QDBusVariant>().variant().toString();
    }
};

class AtSpiReader {
  public:
    // An object of a program on the bus.
    struct Node {
        QString service;
        QString path;
        bool isNull() const { return service.isEmpty(); }
    };
    // The boundary types a reader asks by.
    enum Boundary : uint { Char = 0, WordStart = 1, SentenceStart = 3, LineStart = 5 };
    struct Unit {
        bool answered = false;
        QString text;
        int start = -1, end = -1;
    };

    explicit AtSpiReader(QString name) : name_(std::move(name)) {}
    ~AtSpiReader() {
        if (connected_)
            QDBusConnection::disconnectFromBus(name_);
    }

    // Joins the accessibility bus that the session bus at `sessionAddress` tells of.
    bool connect(const QString &sessionAddress) {
        QDBusConnection session = QDBusConnection::connectToBus(sessionAddress, name_ + "-session");
        QDBusMessage ask =
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        const QDBusMessage reply = session.call(ask, QDBus::Block, 5000);
        QDBusConnection::disconnectFromBus(name_ + "-session");
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        bus_ = QDBusConnection::connectToBus(reply.arguments().at(0).toString(), name_);
        connected_ = bus_.isConnected();
        return connected_;
    }

    // The application object of the program whose name is `appName` (waits for it to register).
    Node application(const QString &appName, int ms = 20000) {
        Node found;
        waitFor(
            [&] {
                const QDBusMessage names = call({"org.freedesktop.DBus", "/org/freedesktop/DBus"},
                                                "org.freedesktop.DBus", "ListNames", {}, 2000);
                for (const QString &service : names.arguments().value(0).toStringList()) {
                    const Node root{service, "/org/a11y/atspi/accessible/root"};
                    if (service.startsWith(u':') && name(root, 500) == appName) {
                        found = root;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }

    // The first object named `wanted` under `from`, depth first.
    Node find(const Node &from, const QString &wanted) {
        return findWhere(from, [&](const Node &n) { return name(n) == wanted; });
    }

    // The first object under `from` that offers a text and holds `wanted`, depth first.
    Node findText(const Node &from, const QString &wanted) {
        return findWhere(from, [&](const Node &n) {
            return interfaces(n).contains("org.a11y.atspi.Text") && text(n) == wanted;
        });
    }

    // The first object under `from` that is `wanted`, depth first.
    Node findWhere(const Node &from, const std::function<bool(const Node &)> &wanted, int depth = 16) {
        if (wanted(from))
            return from;
        if (depth == 0)
            return {};
        for (const Node &child : children(from))
            if (Node n = findWhere(child, wanted, depth - 1); !n.isNull())
                return n;
        return {};
    }

    QString name(const Node &n, int ms = 3000) {
        const QDBusMessage r =
            call(n, "org.freedesktop.DBus.Properties", "Get",
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")}, ms);
        return r.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    Node parent(const Node &n) {
        const QDBusMessage r = call(n, "org.freedesktop.DBus.Properties", "Get",
                                    {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Parent")});
        const QDBusArgument arg =
            r.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
        return node(arg);
    }
    std::vector<Node> children(const Node &n) {
        std::vector<Node> out;
        const QDBusMessage r = call(n, "org.a11y.atspi.Accessible", "GetChildren");
        if (r.arguments().isEmpty())
            return out;
        const QDBusArgument arg = r.arguments().at(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd())
            out.push_back(node(arg));
        arg.endArray();
        return out;
    }
    QStringList interfaces(const Node &n) {
        return call(n, "org.a11y.atspi.Accessible", "GetInterfaces").arguments().value(0).toStringList();
    }
    // The object beside `n` (a child of the same parent) that offers a text, other than `n`.
    Node textBeside(const Node &n) {
        for (const Node &sibling : children(parent(n)))
            if (sibling.path != n.path && interfaces(sibling).contains("org.a11y.atspi.Text"))
                return sibling;
        return {};
    }

    // ---- the text interface ----
    QString text(const Node &n) {
        return call(n, "org.a11y.atspi.Text", "GetText", {0, -1}).arguments().value(0).toString();
    }
    int characterCount(const Node &n) { return intProperty(n, "CharacterCount"); }
    int caret(const Node &n) { return intProperty(n, "CaretOffset"); }
    Unit textAtOffset(const Node &n, int offset, Boundary type, int ms = 10000) {
        const QDBusMessage r = call(n, "org.a11y.atspi.Text", "GetTextAtOffset", {offset, uint(type)}, ms);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().size() < 3)
            return {};
        return {true, r.arguments().at(0).toString(), r.arguments().at(1).toInt(),
                r.arguments().at(2).toInt()};
    }
    // The attributes of the run that holds `offset`, by name.
    std::map<QString, QString> attributes(const Node &n, int offset) {
        std::map<QString, QString> out;
        const QDBusMessage r = call(n, "org.a11y.atspi.Text", "GetAttributes", {offset});
        if (r.arguments().isEmpty())
            return out;
        const QDBusArgument arg = r.arguments().at(0).value<QDBusArgument>();
        arg.beginMap();
        while (!arg.atEnd()) {
            QString key, value;
            arg.beginMapEntry();
            arg >> key >> value;
            arg.endMapEntry();
            out[key] = value;
        }
        arg.endMap();
        return out;
    }

    // ---- what the program tells of changes ----
    // Asks the program, through the registry, to tell of text changes, and gathers the texts it
    // says were put into the object at `n`.
    bool listenToTextChanges(const Node &n) {
        const QDBusMessage r =
            call({"org.a11y.atspi.Registry", "/org/a11y/atspi/registry"}, "org.a11y.atspi.Registry",
                 "RegisterEvent", {QStringLiteral("object:text-changed")});
        if (r.type() != QDBusMessage::ReplyMessage)
            return false;
        return bus_.connect(QString(), n.path, "org.a11y.atspi.Event.Object", "TextChanged", &changes_,
                            SLOT(heard(QDBusMessage)));
    }
    // Stops listening. While a reader listens to anything, the program hands each key to the
    // registry first and takes it back from there, which changes its order against the mouse: a
    // test listens only while it needs to.
    void stopListening(const Node &n) {
        call({"org.a11y.atspi.Registry", "/org/a11y/atspi/registry"}, "org.a11y.atspi.Registry",
             "DeregisterEvent", {QStringLiteral("object:text-changed")});
        bus_.disconnect(QString(), n.path, "org.a11y.atspi.Event.Object", "TextChanged", &changes_,
                        SLOT(heard(QDBusMessage)));
    }
    // The texts told as put in since the last call, waiting `ms` for them to arrive.
    QStringList insertedTexts(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return std::exchange(changes_.inserted, {});
    }

  private:
    static Node node(const QDBusArgument &arg) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        return {service, path.path()};
    }
    QDBusMessage call(const Node &n, const QString &interface, const QString &method,
                      const QVariantList &args = {}, int ms = 10000) {
        QDBusMessage m = QDBusMessage::createMethodCall(n.service, n.path, interface, method);
        m.setArguments(args);
        return bus_.call(m, QDBus::Block, ms);
    }
    int intProperty(const Node &n, const char *property) {
        const QDBusMessage r = call(n, "org.freedesktop.DBus.Properties", "Get",
                                    {QStringLiteral("org.a11y.atspi.Text"), QString::fromLatin1(property)});
        return r.type() == QDBusMessage::ReplyMessage
                   ? r.arguments().value(0).value<QDBusVariant>().variant().toInt()
                   : -1;
    }

    QString name_;
    TextChanges changes_;
    QDBusConnection bus_{QString()};
    bool connected_ = false;
};

} // namespace realx
