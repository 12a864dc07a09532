#pragma once

#include "TestEnvironment.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// What the kit's widget tests stand on: fresh singletons on the virtual clock, and a key, active window
// whose root is a navigation stack showing one plain screen. Widgets under test go on view().
class KitScreen final
{
public:
    KitScreen()
        : m_env(TestEnvironment::Options { false, true })
    {
        m_window = std::make_unique<Window>();
        m_screen = std::make_shared<ViewController>();
        m_screen->setTitle(QStringLiteral("表单"));
        m_navigation = std::make_shared<NavigationController>(m_screen);
        m_window->setRootViewController(m_navigation);
        m_window->makeKeyAndVisible();
        QApplication::setActiveWindow(m_window.get());
    }
    ~KitScreen()
    {
        m_window.reset();
        m_navigation.reset();
        m_screen.reset();
    }

    Window* window() const { return m_window.get(); }
    QWidget* view() const { return m_screen->view(); }
    NavigationController* navigation() const { return m_navigation.get(); }
    // Drops the window, as when a test wants its host gone first.
    void dropWindow() { m_window.reset(); }

private:
    TestEnvironment m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<ViewController> m_screen;
    std::shared_ptr<NavigationController> m_navigation;
};

// Notifications of the given names as they are posted, each as "<name> <payload>".
class PostLog final : public QObject
{
public:
    explicit PostLog(const QStringList& names)
    {
        for (const QString& name : names) {
            NotificationCenter::shared().addObserver(name, this, [this, name](const QVariant& object) {
                posts << name;
                objects << object;
            });
        }
    }
    void clear()
    {
        posts.clear();
        objects.clear();
    }
    QStringList posts;
    QList<QVariant> objects;
};
