#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>
#include <typeinfo>

/**
 * What a window does when it is loaded and when the user moves to it. A window that wants either
 * derives from Form beside its widget class.
 */
class Form
{
public:
    virtual ~Form() = default;
    /** Runs once, right after the window was created by the registry (hidden). */
    virtual void formLoad() {}
    /** Runs when the user moves to this window from another of the program's windows. */
    virtual void formActivate() {}
};

/**
 * Single, lazily created windows with the old default-instance behaviour: the first get<T>()
 * creates the window hidden and runs its load; unload<T>() closes and deletes it, and the next
 * get<T>() creates a new one (a window that refuses to close stays loaded); ifLoaded<T>() never
 * creates. A window that closes itself for good
 * calls forget(this) so that the next touch creates it again.
 */
class WindowRegistry
{
public:
    template<class T>
    static T *get()
    {
        if (QWidget *w = find(typeid(T)))
            return static_cast<T *>(w);
        T *window = nullptr;
        if (auto factory = factoryFor(typeid(T)))
            window = static_cast<T *>(factory());
        else if constexpr (std::is_default_constructible_v<T>)
            window = new T();
        if (!window)
            return nullptr;
        add(typeid(T), window);
        if (Form *form = dynamic_cast<Form *>(window))
            form->formLoad();
        return find(typeid(T)) == window ? window : nullptr;
    }

    template<class T>
    static T *ifLoaded()
    {
        return static_cast<T *>(find(typeid(T)));
    }

    template<class T>
    static void unload()
    {
        unload(typeid(T));
    }

    /** How T is created (for windows that need a parent, such as the main window's children). */
    template<class T>
    static void setFactory(std::function<T *()> factory)
    {
        setFactory(typeid(T), factory ? std::function<QWidget *()>(std::move(factory))
                                      : std::function<QWidget *()>());
    }

    /** Takes a window the program created itself (the main window) into the registry. */
    template<class T>
    static void adopt(T *window)
    {
        add(typeid(T), window);
    }

    static void forget(QWidget *window);
    /** Closes and deletes every registered window (tests, shutdown). */
    static void unloadAll();

private:
    static QWidget *find(std::type_index type);
    static void add(std::type_index type, QWidget *window);
    static void unload(std::type_index type);
    static std::function<QWidget *()> factoryFor(std::type_index type);
    static void setFactory(std::type_index type, std::function<QWidget *()> factory);
};
